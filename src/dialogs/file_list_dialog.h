// The file list dialogs: the user picks entries of a sorted list box with several
// selected at once; OK hands them over in the SelectionList, the last selected in slot 1,
// the first in slot N, and slot N + 1 empty.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dialogs/dialog_procedure.h"

namespace win {
class Window;
}

namespace kofra {

class Kofra;

inline constexpr std::string_view kExeDateienWaehlen = "EXE_DATEIEN_WAEHLEN";
inline constexpr std::string_view kAndereDateienWaehlen = "ANDERE_DATEIEN_WAEHLEN";
inline constexpr std::string_view kAndereArchiveWaehlen = "ANDERE_ARCHIVE_WAEHLEN";

// Most names one selection can hold: the empty slot after them lies inside the list.
inline constexpr int kMaxSelectedNames = 999;
// Longest mask of a directory listing.
inline constexpr std::size_t kListMaskLength = 15;

// What every file list dialog does on OK. Derived procedures fill list box 101 in OnInit.
class FileListProcedure : public DialogProcedure {
  public:
    using DialogProcedure::DialogProcedure;

  protected:
    // Stores the selection in the SelectionList and ends with 1, also with nothing
    // selected (slot 1 then empty). More than 999 selected entries are refused with a
    // message box; the dialog stays open and the SelectionList is untouched.
    bool Accept(win::Dialog& dialog) override;
};

// A file list over the current directory: list box 101 of `templateName` gets the files
// (no directories, no drives) matching `listMask` (cut to 15 characters). Abbruch leaves
// the SelectionList untouched. Answers the end code.
int FileListDialog(Kofra& k, win::Window& owner, std::string_view templateName,
                   std::string_view listMask, std::uint16_t helpContext);

// EXE_DATEIEN_WAEHLEN over "*.EXE".
int ExeFilesDialog(Kofra& k, win::Window& owner, std::uint16_t helpContext);
// ANDERE_DATEIEN_WAEHLEN over "*.*".
int OtherFilesDialog(Kofra& k, win::Window& owner, std::uint16_t helpContext);
// ANDERE_ARCHIVE_WAEHLEN over the archive mask of the chosen format (for example "*.ZIP").
int OtherArchivesDialog(Kofra& k, win::Window& owner, std::string_view listMask,
                        std::uint16_t helpContext);

}  // namespace kofra
