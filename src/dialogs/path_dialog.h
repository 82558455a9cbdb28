// The directory choice: HOLEZUPACKPFAD, HOLENACHPACKPFAD, HOLEZUENTPACKPFAD and
// HOLENACHENTPACKPFAD. The dialog hands back no text: every move of the user makes the
// chosen directory the process's current directory (drive included), and on OK the
// current directory is the choice.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace win {
class Window;
}

namespace kofra {

class Kofra;
class HeldString;

// Template names of the four directory dialogs.
inline constexpr std::string_view kHoleZuPackPfad = "HOLEZUPACKPFAD";
inline constexpr std::string_view kHoleNachPackPfad = "HOLENACHPACKPFAD";
inline constexpr std::string_view kHoleZuEntpackPfad = "HOLEZUENTPACKPFAD";
inline constexpr std::string_view kHoleNachEntpackPfad = "HOLENACHENTPACKPFAD";

// Longest text of the path field, and of the file list's mask.
inline constexpr std::size_t kPathEntryLength = 79;
inline constexpr std::size_t kDirMaskLength = 15;

// Runs one of the four templates over `owner`, listing the files that match `dirMask` (cut
// to 15 characters). Answers true when it ended with OK; the chosen directory is then the
// current directory. On false the current directory is wherever the user's moves left it.
bool PathDialog(Kofra& k, win::Window& owner, std::string_view templateName,
                std::string_view dirMask, std::uint16_t helpContext);

// The mask "Suchen" searches the disk for: empty (the search then asks for one) when the
// file list shows everything ("*.*" exactly), otherwise the file list's mask.
std::string SearchMask(std::string_view dirMask);

// Makes a stored directory current before a directory dialog. When that fails and the
// text is not empty, its last character is dropped in the field itself (a stored
// C:\ARCHIV\ becomes C:\ARCHIV) and it is tried once more; a second failure is ignored.
void ChangeToStoredDir(Kofra& k, HeldString& storedDir);

}  // namespace kofra
