// The macro list dialogs: the descriptive names of the macro files in ProgramDir in a
// sorted single-selection list; OK finds the file of the chosen name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace win {
class Window;
}

namespace kofra {

class Kofra;

inline constexpr std::string_view kMakrosZumAusfuehrenWaehlen = "MAKROS_ZUM_AUSFUEHREN_WAEHLEN";
inline constexpr std::string_view kMakrosZumLoeschenWaehlen = "MAKROS_ZUM_LOESCHEN_WAEHLEN";

// Macro files are ProgramDir + eight letters + ".KFM"; line 1 holds the descriptive name
// in its first 55 characters.
inline constexpr const char* kMacroFileMask = "*.KFM";
inline constexpr std::size_t kMacroNameLength = 55;
inline constexpr std::size_t kMacroPathLength = 128;

// The first line (up to 255 characters) of a macro file; an empty file gives an empty
// line. nullopt when the file cannot be opened.
std::optional<std::string> ReadMacroHeader(Kofra& k, std::string_view path);

// Whether a first line is a macro header: the name in 55 characters, then "@ECHO OFF". A
// file without one (empty, cut off, or not a macro) blocks no name when a recording
// starts; the macro lists show it all the same.
bool IsMacroHeader(std::string_view line);

// `text` without its trailing blanks.
std::string WithoutTrailingBlanks(std::string_view text);

// Runs MAKROS_ZUM_AUSFUEHREN_WAEHLEN or MAKROS_ZUM_LOESCHEN_WAEHLEN, which list every
// *.KFM file by its first line cut to 55 characters (a file that cannot be opened beeps
// and gives an empty entry). OK with a non-empty name sets ChosenMacroName (trailing
// blanks removed) and ChosenMacroPath (the last file found whose name matches); OK without
// one and Abbruch change nothing. Answers the end code.
int MacroListDialog(Kofra& k, win::Window& owner, std::string_view templateName,
                    std::uint16_t helpContext);

}  // namespace kofra
