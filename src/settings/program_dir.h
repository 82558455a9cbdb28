// The program's own directory and the path of its help file, both from parameter 0.
#pragma once

#include <string>
#include <string_view>

namespace kofra {

class Kofra;

inline constexpr const char* kHelpFileName = "kofragui.hlp";

// ProgramDir := parameter 0 up to its last backslash; without one, the current directory
// of the current drive with a backslash.
void DetermineProgramDir(Kofra& k);
std::string ProgramDirOf(std::string_view exePath, std::string_view currentDir);

// The module path as a 128-byte buffer would hold it, with its file name replaced by
// "kofragui.hlp", or by "?" when that does not fit.
std::string HelpFilePathOf(std::string_view modulePath);
void BuildHelpFilePath(Kofra& k);

// Reads the program's own executable through once. Prints nothing and changes nothing;
// true when the file could be read to its end.
bool CheckOwnExecutable(Kofra& k);

}  // namespace kofra
