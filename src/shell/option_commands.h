// The commands of the options menu and the protocol viewer command.
#pragma once

#include <cstdint>

namespace win {
class Window;
}

namespace kofra {

class Kofra;

inline constexpr std::uint16_t kSaveChoiceHelp = 1024;
inline constexpr std::uint16_t kProtocolChoiceHelp = 1026;

// 203: PFADE_OPTIONEN_NAMEN on SaveChoice.
void SaveChoiceCommand(Kofra& k, win::Window& owner);
// 204: PROTOKOLL_OPTIONEN on ProtocolChoice, then the protocol mode, whatever the end.
void ProtocolModeCommand(Kofra& k, win::Window& owner);
// 120: the protocol viewer.
void ProtocolViewCommand(Kofra& k, win::Window& owner);
// 202: searches the drive for the programs again; ends the program when none is found.
void ReinitializeCommand(Kofra& k, win::Window& owner);

}  // namespace kofra
