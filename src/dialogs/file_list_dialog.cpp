/*
 * Fills a list box with the files of the current directory that match a mask and turns the entries
 * selected there into names in the SelectionList. The three named dialogs differ only in template
 * and mask and go through FileListDialog, which runs a DirectoryListProcedure. Its OnInit does the
 * listing, while the inherited Accept hands over the selection, so another procedure can fill the
 * box its own way and keep the same handling of OK.
 */
#include "dialogs/file_list_dialog.h"

#include <string>
#include <vector>

#include "platform/dos/codepage.h"
#include "platform/win/application.h"
#include "platform/win/dialog.h"
#include "platform/win/win_types.h"
#include "settings/caption.h"
#include "settings/kofra.h"

namespace kofra {

namespace {

const std::string kTooManyText =
    "Es können höchstens 999 Einträge auf einmal gewählt werden. Bitte wählen Sie weniger aus."_ansi;

// The files of the current directory matching the mask; no directories, no drives.
class DirectoryListProcedure : public FileListProcedure {
  public:
    DirectoryListProcedure(Kofra& k, std::string_view mask, std::uint16_t helpContext)
        : FileListProcedure(k, helpContext), mask_(mask.substr(0, kListMaskLength)) {}

    bool OnInit(win::Dialog& dialog) override {
        win::ListDir(dialog, context_.Fs, kListBox, win::DDL_READWRITE, mask_);
        return true;
    }

  private:
    // An own copy, so the text behind the view passed in need not outlive the constructor.
    std::string mask_;
};

}  // namespace

bool FileListProcedure::Accept(win::Dialog& dialog) {
    const std::vector<int> selected = dialog.GetSelItems(kListBox);
    const int n = int(selected.size());
    // Tested before the first write to the list, so a refusal cannot leave it half changed.
    if (n > kMaxSelectedNames) {
        dialog.App().MessageBox(&dialog, kTooManyText, kCaption,
                                win::MB_OK | win::MB_ICONEXCLAMATION);
        return false;
    }
    NameList& list = context_.SelectionList;
    // With A, B and C selected, slot 4 is emptied, then A goes to slot 3, B to 2 and C to 1.
    list.Empty(std::size_t(n) + 1);
    // The first selected entry goes to slot N, the last to slot 1.
    for (int i = 0; i < n; ++i)
        list.Set(std::size_t(n - i), dialog.GetText(kListBox, selected[i]).value_or(std::string()));
    return true;
}

int FileListDialog(Kofra& k, win::Window& owner, std::string_view templateName,
                   std::string_view listMask, std::uint16_t helpContext) {
    DirectoryListProcedure procedure(k, listMask, helpContext);
    return RunDialog(owner, templateName, procedure);
}

int ExeFilesDialog(Kofra& k, win::Window& owner, std::uint16_t helpContext) {
    return FileListDialog(k, owner, kExeDateienWaehlen, "*.EXE", helpContext);
}

int OtherFilesDialog(Kofra& k, win::Window& owner, std::uint16_t helpContext) {
    return FileListDialog(k, owner, kAndereDateienWaehlen, "*.*", helpContext);
}

int OtherArchivesDialog(Kofra& k, win::Window& owner, std::string_view listMask,
                        std::uint16_t helpContext) {
    return FileListDialog(k, owner, kAndereArchiveWaehlen, listMask, helpContext);
}

}  // namespace kofra
