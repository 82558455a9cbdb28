// Picking members of an archive: a listing batch writes the archiver's listing into
// ProgramDir + "{TEMP}TP.DAT", a filter turns it into a name list, the user picks names
// from it in DATEIEN_AUS_ARCHIV_WAEHLEN, and the picked names are extracted.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "unpack/extract_builders.h"

namespace win {
class Window;
}

namespace kofra {

class Kofra;

// Help topic of DATEIEN_AUS_ARCHIV_WAEHLEN.
inline constexpr std::uint16_t kArchiveMembersHelp = 1003;

// The listing command line of a format, for the archiver at `programPath`.
std::string ListingCommand(const Kofra& k, ArchiveFormat format, std::string_view programPath,
                           std::string_view archive);

// Lists `archive` (a name in the current directory, UnpackSourceDir) and lets the user
// pick from its members. A listing task that ends with a code other than 0, or leaves no
// data file, is reported in the message window and offers no names. Answers true when
// names were picked (they stand in the SelectionList); false when the wait was given up,
// the dialog cancelled or nothing picked, and, with a line in the message window, when an
// earlier data file cannot be deleted or the name list cannot be written. The current
// directory is the one it started in.
bool ListingStep(Kofra& k, win::Window& owner, ArchiveFormat format, std::string_view archive,
                 std::string_view programPath);

// The ListingStep and, when names were picked, the PickedExtraction. `owner` is the main
// window.
void PickFromArchive(Kofra& k, win::Window& owner, ArchiveFormat format, std::string_view archive);

}  // namespace kofra
