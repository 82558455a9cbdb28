// PROTOKOLL_LESEN: the protocol file in a list, in file order, the last line selected.
#pragma once

#include <cstdint>

namespace win {
class Window;
}

namespace kofra {

class Kofra;

inline constexpr std::uint16_t kProtocolViewerHelp = 1025;

// Answers the end code: 1 for OK, 0 when the file cannot be opened or the user cancels.
int ProtocolViewer(Kofra& k, win::Window& owner, std::uint16_t helpContext = kProtocolViewerHelp);

}  // namespace kofra
