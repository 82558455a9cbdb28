// Flags dialogs: check boxes (or radio buttons used as flags) 101 upwards for the words of
// a four-word record: the pack options of an archiver, the save choices, the protocol
// choices.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace win {
class Window;
}

namespace kofra {

class Kofra;

using FlagWords = std::array<std::uint16_t, 4>;

// Box 101 + i shows word i (nonzero: checked); a template with fewer boxes leaves the
// other words as they are. A click toggles its word (0 -> 1, anything else -> 0), then
// the template's exclusions clear further words. On 1 (OK, always accepted) the four
// words are written back. Answers the end code.
int FlagsDialog(Kofra& k, win::Window& owner, std::string_view templateName, FlagWords& flags,
                std::uint16_t helpContext);

// The boxes (101 to 104) a click on `box` clears in a template, as a bit set: bit i for
// box 101 + i. 0 for a template without exclusions.
unsigned FlagsExclusion(std::string_view templateName, int box);

}  // namespace kofra
