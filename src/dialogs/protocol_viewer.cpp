#include "dialogs/protocol_viewer.h"

#include <cstring>
#include <string>

#include "dialogs/dialog_procedure.h"
#include "platform/dos/codepage.h"
#include "platform/win/application.h"
#include "settings/caption.h"
#include "settings/kofra.h"
#include "settings/protocol_log.h"

namespace kofra {

namespace {

constexpr int kViewerExtent = 1500;

// The lines from where `file` stands to its end (CR LF or LF ends a line; a last line may
// lack one), counted in blocks: the viewer keeps none of them.
long CountRemainingLines(dos::File& file) {
    // A block that stays in the cache between the copy and the count.
    std::string block(std::size_t(256) << 10, '\0');
    long lines = 0;
    char last = '\n';
    while (std::size_t n = file.ReadBlock(block.data(), block.size())) {
        const char* at = block.data();
        const char* end = at + n;
        while (const void* lf = std::memchr(at, '\n', std::size_t(end - at))) {
            ++lines;
            at = static_cast<const char*>(lf) + 1;
        }
        last = block[n - 1];
    }
    return lines + (last != '\n' ? 1 : 0);
}

class ProtocolViewerProcedure : public DialogProcedure {
  public:
    using DialogProcedure::DialogProcedure;

    bool OnInit(win::Dialog& dialog) override {
        dialog.SetHorizontalExtent(kListBox, kViewerExtent);
        auto file = context_.Fs.Open(context_.ProgramDir + kProtocolFileName, dos::OpenMode::kRead);
        if (!file) {
            dialog.App().MessageBox(&dialog, "Protokolldatei läßt sich nicht öffnen!"_ansi,
                                    kCaption, win::MB_ICONSTOP);
            dialog.EndDialog(kDialogCancel);
            return true;
        }
        std::string line;
        while (file->ReadLine(line, kMaxLogLine)) {
            if (dialog.AddString(kListBox, line) != win::LB_ERRSPACE)
                continue;
            // The refused line and every line after it stay unshown.
            const long missing = 1 + CountRemainingLines(*file);
            dialog.App().MessageBox(
                &dialog,
                "Liste kann wegen Speicherplatzmangel nicht vollständig erstellt werden!"_ansi +
                    "\r\r " + std::to_string(missing) + " Einträge werden nicht angezeigt."_ansi,
                kCaption, win::MB_ICONSTOP);
            break;
        }
        file.reset();
        const int count = dialog.GetCount(kListBox);
        if (count > 0)
            dialog.SetCurSel(kListBox, count - 1);
        return true;
    }
};

}  // namespace

int ProtocolViewer(Kofra& k, win::Window& owner, std::uint16_t helpContext) {
    ProtocolViewerProcedure procedure(k, helpContext);
    return RunDialog(owner, "Protokoll_Lesen", procedure);
}

}  // namespace kofra
