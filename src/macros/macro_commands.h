// The macro commands: record (start and end), replay and delete a macro, and start Dupsel,
// which can take over a running recording.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace dos {
class Random;
}

namespace win {
class Window;
}

namespace kofra {

class Kofra;

inline constexpr std::uint16_t kMacroNameHelp = 1027;
inline constexpr std::uint16_t kPlayMacroHelp = 1028;
inline constexpr std::uint16_t kDeleteMacroHelp = 1029;

// 301: starts a recording, or ends the running one.
void RecordMacroCommand(Kofra& k, win::Window& owner);
// 302: runs the body of a chosen macro as one batch.
void PlayMacroCommand(Kofra& k, win::Window& owner);
// 303: deletes a chosen macro file after a question; one that stays is reported.
void DeleteMacroCommand(Kofra& k, win::Window& owner);
// 113: starts Dupsel, handing it a running recording when the user agrees.
void DupselCommand(Kofra& k, win::Window& owner);

// Eight letters, each drawn from A to Y, and ".KFM".
std::string RandomMacroFileName(dos::Random& random);
// Line 1 of a macro file: the name cut or padded to 55 characters, then "@ECHO OFF".
std::string MacroHeaderLine(std::string_view name);
// Whether the name in a header line (its first 55 characters) is `name`: trailing blanks
// are ignored, case is not.
bool SameMacroName(std::string_view headerLine, std::string_view name);

}  // namespace kofra
