// EXE compression: the user picks EXE files of the current directory (PackSourceDir) and
// each is compressed in place by DIET or LZEXE, one batch line per file.
#pragma once

#include <cstdint>

namespace win {
class Window;
}

namespace kofra {

class Kofra;

inline constexpr std::uint16_t kExePackerChoiceHelp = 1008;
inline constexpr std::uint16_t kExeFilesHelp = 1009;

// Called by the pack command after HOLEZUPACKPFAD. A batch file that can neither be
// appended to nor created ends the program (exit code 1) after a message box.
void ExeCompression(Kofra& k, win::Window& owner);

}  // namespace kofra
