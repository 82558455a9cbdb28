/*
 * Lets the user pick archive members from the lines of a data file. ArchiveMemberDialog runs the
 * dialog modally; on opening, its procedure first waits through the caller's function and then
 * fills the list box. The other behaviour comes from FileListProcedure.
 */
#include "dialogs/archive_member_dialog.h"

#include <memory>
#include <string>

#include "dialogs/file_list_dialog.h"
#include "platform/dos/dos.h"
#include "platform/win/dialog.h"
#include "settings/kofra.h"

namespace kofra {

namespace {

constexpr std::string_view kNameListFile = "{TEMP}TP.DAT";
constexpr std::size_t kDataLineLength = 255;

class ArchiveMemberProcedure : public FileListProcedure {
  public:
    ArchiveMemberProcedure(Kofra& k, std::uint16_t helpContext, const DataFileWait& wait)
        : FileListProcedure(k, helpContext), wait_(wait) {}

    bool OnInit(win::Dialog& dialog) override {
        dialog.SetHorizontalExtent(kListBox, kArchiveListExtent);
        // An empty function counts as giving up. The wait has to come before the file is opened,
        // which may not be readable yet.
        if (!wait_ || !wait_(dialog)) {
            dialog.EndDialog(kDialogCancel);
            return true;
        }
        // Every line becomes an item; a failed read just leaves the list shorter.
        std::unique_ptr<dos::File> file = context_.Fs.Open(
            context_.ProgramDir + std::string(kNameListFile), dos::OpenMode::kRead);
        if (file) {
            std::string line;
            while (file->ReadLine(line, kDataLineLength))
                dialog.AddString(kListBox, line);
        }
        return true;
    }

  private:
    // Held by reference: the caller's function must outlive the procedure, which lives no longer
    // than the ArchiveMemberDialog call.
    const DataFileWait& wait_;
};

}  // namespace

int ArchiveMemberDialog(Kofra& k, win::Window& owner, std::uint16_t helpContext,
                        const DataFileWait& waitForDataFile) {
    ArchiveMemberProcedure procedure(k, helpContext, waitForDataFile);
    return RunDialog(owner, kDateienAusArchivWaehlen, procedure);
}

}  // namespace kofra
