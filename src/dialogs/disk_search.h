// The disk search behind "Suchen": the whole drive of the current directory searched for
// files and directories whose names match a mask, every find listed with its full path in
// DATEIEN_SUCH_DIALOG, and the directory of the chosen find made current.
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

inline constexpr std::string_view kDateienSuchDialog = "DATEIEN_SUCH_DIALOG";
// Help topic of the mask entry inside the search.
inline constexpr std::uint16_t kSearchMaskHelp = 1001;
// Subdirectory names one level of the walk remembers.
inline constexpr std::size_t kMaxSubdirectories = 415;
// Levels below the root the walk descends; a subdirectory deeper, or whose path is longer
// than a DOS current directory holds, is reported once and not searched.
inline constexpr int kMaxSearchDepth = 32;

// Searches the drive over `owner` (the directory dialog that stays open). An empty mask is
// asked for in DATEI_MASKE_LESEN, offering SearchName; a typed mask becomes SearchName. A
// mask given here leaves SearchName as it was. The SelectionList's slot 1 and FileMask are
// as before afterwards. The effect is the current directory: that of the chosen find, or
// the root of the searched drive when none was chosen; unchanged when the mask entry was
// cancelled. `helpContext` is the search dialog's. No directory is walked twice: a link to
// one the walk has entered is a find by its name but is not walked.
void DiskSearch(Kofra& k, win::Window& owner, std::string_view mask, std::uint16_t helpContext);

// What a name must begin with: the mask split at its first dot, each part cut before its
// first asterisk. A mask without a dot takes every extension, as DIR reads it.
struct NameFilter {
    std::string NamePrefix;
    std::string ExtensionPrefix;  // with its dot
    bool AnyExtension = false;
};

NameFilter MakeNameFilter(std::string_view searchName);

// Whether a directory entry's name matches: the name is split at its last dot, and the
// first characters of the base (up to 8) and of the extension with its dot (up to 4) are
// compared with the prefixes.
bool MatchesNameFilter(const NameFilter& filter, std::string_view name);

// The search mask as it is stored: a to z, ä, ö and ü in capitals, every other character
// as typed. Names are compared with it in DOS's capitals, so case never matters.
std::string UpperSearchName(std::string_view searchName);

}  // namespace kofra
