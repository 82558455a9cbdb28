/*
 * Fills a list box with the lines of a data file that may still be in the making when the dialog
 * is created. The wait therefore runs inside OnInit, before the file is opened, and its failure
 * ends the dialog before anything is listed. Storing the selection on OK is left to
 * FileListProcedure.
 */
#include "dialogs/archive_member_dialog.h"

#include <memory>
#include <string>

#include "dialogs/file_list_dialog.h"
#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/win/dialog.h"
#include "settings/kofra.h"

namespace kofra {

namespace {

constexpr std::string_view kNameListFile = "{TEMP}TP.DAT";
constexpr std::size_t kDataLineLength = 255;

const std::string kListFull =
    "Liste kann wegen Speicherplatzmangel nicht vollständig erstellt werden!"_ansi;

// What the message window says of a name list longer than the list box holds: the
// archive's member count, and that unpacking it whole still takes every member.
void ReportFullList(crt::CrtWindow& window, long members, long shown) {
    window.WriteLine(kListFull);
    window.WriteLine("Das Archiv enthält "_ansi + std::to_string(members) + " Einträge, "_ansi +
                     std::to_string(members - shown) + " werden nicht angezeigt."_ansi);
    window.WriteLine("Das ganze Archiv läßt sich trotzdem entpacken."_ansi);
}

class ArchiveMemberProcedure : public FileListProcedure {
  public:
    ArchiveMemberProcedure(Kofra& k, std::uint16_t helpContext, const DataFileWait& wait)
        : FileListProcedure(k, helpContext), wait_(wait) {}

    bool OnInit(win::Dialog& dialog) override {
        dialog.SetHorizontalExtent(kListBox, kArchiveListExtent);
        // An empty std::function would throw when called, so it is tested first and counts as
        // giving up.
        if (!wait_ || !wait_(dialog)) {
            dialog.EndDialog(kDialogCancel);
            return true;
        }
        // Every line becomes an item; a failed read just leaves the list shorter.
        std::unique_ptr<dos::File> file = context_.Fs.Open(
            context_.ProgramDir + std::string(kNameListFile), dos::OpenMode::kRead);
        // Without the file the list stays empty but the dialog still opens; OK then ends with 1
        // and slot 1 empty.
        if (file) {
            std::string line;
            long shown = 0;
            while (file->ReadLine(line, kDataLineLength)) {
                if (dialog.AddString(kListBox, line) != win::LB_ERRSPACE) {
                    ++shown;
                    continue;
                }
                // The refused line has already been read, hence the 1. With 500 lines shown out of
                // 620, the count starts at 501, the loop below adds 119, and 120 are reported as
                // not displayed.
                long members = shown + 1;
                while (file->ReadLine(line, kDataLineLength))
                    ++members;
                ReportFullList(context_.MessageWindow, members, shown);
                break;
            }
        }
        return true;
    }

  private:
    // Held by reference: the caller's function must outlive the procedure, which it does because
    // RunDialog is modal.
    const DataFileWait& wait_;
};

}  // namespace

int ArchiveMemberDialog(Kofra& k, win::Window& owner, std::uint16_t helpContext,
                        const DataFileWait& waitForDataFile) {
    ArchiveMemberProcedure procedure(k, helpContext, waitForDataFile);
    return RunDialog(owner, kDateienAusArchivWaehlen, procedure);
}

}  // namespace kofra
