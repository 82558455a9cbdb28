// The two conversion batches: one archive unpacked into the scratch directory C:\TEMP{KF}
// and packed anew in another format, or one archive made self-extracting.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace win {
class Window;
}

namespace kofra {

class Kofra;

inline constexpr std::string_view kScratchDir = "C:\\TEMP{KF}";
// The names of the SelectionList are spread over extraction lines whose head and names
// stay below this length.
inline constexpr std::size_t kExtractLineBudget = 106;

// The extraction lines for `head` and the names of the SelectionList from slot 1: as many
// names per line as the budget admits, and at least one, so a long head never gives a line
// without a name. Names that may not stand in a batch line are reported and left out.
std::vector<std::string> ExtractLines(Kofra& k, std::string_view head);

// The pack line: packer, switch, the archive's directory with a backslash, the archive's
// name before its first dot (empty when it has none) and " *.* ".
std::string PackLine(std::string_view packerPath, std::string_view packSwitch,
                     std::string_view archiveDir, std::string_view archiveName);

// Writes and starts the batch that converts `archiveName` in ConvertSourceDir; `firstLine`
// is written first unless it is empty. Ends without "PAUSE". `owner` is the main window.
// An archive name that may not stand in a batch line is reported, and nothing is written.
// Without ZAPTREE in ProgramDir, or with C:\TEMP{KF} already there, it says so, writes
// nothing and answers false: no later archive can be converted either. True otherwise.
bool ConvertToFormat(Kofra& k, win::Window& owner, std::string_view unpackerPath,
                     std::string_view archiveName, std::string_view extractSwitch,
                     std::string_view firstLine, std::string_view packerPath,
                     std::string_view packSwitch);

// Writes and starts the one-line batch that makes `archiveName` self-extracting, in the
// current directory. Without a program path (ZIP2EXE not found) it writes no batch, says
// so in the message window and answers false. An archive name that may not stand in a
// batch line is reported, and nothing is written for it.
bool ConvertToSfx(Kofra& k, win::Window& owner, std::string_view programPath,
                  std::string_view sfxSwitch, std::string_view archiveName);

}  // namespace kofra
