#include "dialogs/path_dialog.h"

#include <string>

#include "dialogs/dialog_procedure.h"
#include "dialogs/disk_search.h"
#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/win/dialog.h"
#include "platform/win/win_types.h"
#include "settings/held_string.h"
#include "settings/kofra.h"

namespace kofra {

namespace {

// DlgDirList attributes of the directory list: subdirectories and drives only.
constexpr unsigned kDirectoriesAndDrives =
    win::DDL_EXCLUSIVE | win::DDL_DRIVES | win::DDL_DIRECTORY;

class PathProcedure : public DialogProcedure {
  public:
    PathProcedure(Kofra& k, std::string_view dirMask, std::uint16_t helpContext)
        : DialogProcedure(k, helpContext), dirMask_(dirMask.substr(0, kDirMaskLength)) {}

    bool OnInit(win::Dialog& dialog) override {
        dialog.LimitText(kEditField, int(kPathEntryLength));
        Initialise(dialog);
        return false;
    }

  protected:
    bool Accept(win::Dialog& dialog) override {
        std::string entry = dialog.GetDlgItemText(kEditField).substr(0, kPathEntryLength);
        while (entry.size() > 1 && entry.back() == '\\')
            entry.pop_back();
        if (LastPart(entry).empty())
            return true;
        // A move: the directory named becomes current if it is one; the dialog stays.
        const std::string dir = entry + "\\";
        if (List(dialog, dir))
            return false;
        return context_.Fs.ChDir(dir);
    }

    void OnControl(win::Dialog& dialog, int control, int notification) override {
        switch (control) {
            case kDirectoryList:
                DirectoryListClicked(dialog, notification);
                return;
            case kFileList:
                FileListClicked(dialog, notification);
                return;
            case kSearchButton:
                Search(dialog);
                return;
            default:
                return;  // the edit field's notifications among them
        }
    }

  private:
    // What OK looks at: the text after the last backslash, else after the last colon, else
    // the whole entry; an entry shorter than four characters always counts whole.
    static std::string LastPart(const std::string& entry) {
        if (entry.size() < 4)
            return entry;
        std::size_t cut = entry.rfind('\\');
        if (cut == std::string::npos)
            cut = entry.rfind(':');
        return cut == std::string::npos ? entry : entry.substr(cut + 1);
    }

    // Lists `dir` (made current when it names a directory): the files matching the mask in
    // 102, the subdirectories, the parent and the drives in 103, the current directory in
    // label 101; the edit field empty and selected. Answers whether the current directory
    // could be listed with the mask.
    bool List(win::Dialog& dialog, const std::string& dir) {
        dos::FileSystem& fs = context_.Fs;
        std::string pathText = dir;
        win::DlgDirList(dialog, fs, pathText, kFileList, kCurrentPathLabel, win::DDL_READWRITE);
        pathText = dirMask_;
        const bool listed =
            win::DlgDirList(dialog, fs, pathText, kFileList, kCurrentPathLabel, win::DDL_READWRITE);
        pathText = dirMask_;
        win::DlgDirList(dialog, fs, pathText, kDirectoryList, kCurrentPathLabel,
                        kDirectoriesAndDrives);
        dialog.SetDlgItemText(kEditField, "");
        dialog.SetSel(kEditField, 0, -1);
        return listed;
    }

    // As at creation: the current directory listed, the field selected and focused.
    void Initialise(win::Dialog& dialog) {
        List(dialog, "");
        dialog.SetSel(kEditField, 0, -1);
        dialog.SetFocus(kEditField);
    }

    void DirectoryListClicked(win::Dialog& dialog, int notification) {
        if (notification != win::LBN_SELCHANGE && notification != win::LBN_DBLCLK)
            return;
        std::string entry;
        win::DlgDirSelect(dialog, entry, kDirectoryList);
        if (notification == win::LBN_DBLCLK) {
            List(dialog, entry);
            return;
        }
        dialog.SetDlgItemText(kEditField, dos::LowerAnsi(entry));
        dialog.SetSel(kEditField, 0, -1);
    }

    // A file never changes the chosen directory: its name only goes into the field, and a
    // double click acts as OK, which lists the current directory again.
    void FileListClicked(win::Dialog& dialog, int notification) {
        if (notification != win::LBN_SELCHANGE && notification != win::LBN_DBLCLK)
            return;
        std::string entry;
        win::DlgDirSelect(dialog, entry, kFileList);
        dialog.SetDlgItemText(kEditField, dos::LowerAnsi(entry));
        if (notification == win::LBN_DBLCLK)
            OnCommand(dialog, kOkButton, 0);
    }

    // "Suchen": the disk search over this dialog for `mask`, with its own HelpContext 1002,
    // then the dialog as at creation, showing the directory the search made current.
    void Search(win::Dialog& dialog) {
        const std::string mask = SearchMask(dirMask_);
        DiskSearch(context_, dialog, mask, 1002);
        Initialise(dialog);
    }

    std::string dirMask_;
};

}  // namespace

bool PathDialog(Kofra& k, win::Window& owner, std::string_view templateName,
                std::string_view dirMask, std::uint16_t helpContext) {
    PathProcedure procedure(k, dirMask, helpContext);
    return RunDialog(owner, templateName, procedure) == kDialogOk;
}

std::string SearchMask(std::string_view dirMask) {
    return dirMask == "*.*" ? std::string() : std::string(dirMask);
}

void ChangeToStoredDir(Kofra& k, HeldString& storedDir) {
    if (k.Fs.ChDir(storedDir.Str()) || storedDir.empty())
        return;
    const std::string text = storedDir.Str();
    storedDir = std::string_view(text).substr(0, text.size() - 1);
    (void)k.Fs.ChDir(storedDir.Str());  // a directory that is gone leaves the current one
}

}  // namespace kofra
