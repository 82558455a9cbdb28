// DATEIEN_AUS_ARCHIV_WAEHLEN: the user picks members of an archive from the name list in
// ProgramDir + "{TEMP}TP.DAT". The list box is sorted and takes several entries at once;
// OK hands them over in the SelectionList as every file list dialog does.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace win {
class Window;
}

namespace kofra {

class Kofra;

inline constexpr std::string_view kDateienAusArchivWaehlen = "DATEIEN_AUS_ARCHIV_WAEHLEN";
// Listing lines are long: the list box scrolls sideways over this many pixels.
inline constexpr int kArchiveListExtent = 1500;

// Waits until the data file can be read; the dialog being created is the owner of any
// question it asks. False when the user gave up.
using DataFileWait = std::function<bool(win::Window& owner)>;

// Runs the dialog over `owner`. At its creation it waits through `waitForDataFile`; when
// that gives up, the dialog ends at once with 0. Answers the end code.
int ArchiveMemberDialog(Kofra& k, win::Window& owner, std::uint16_t helpContext,
                        const DataFileWait& waitForDataFile);

}  // namespace kofra
