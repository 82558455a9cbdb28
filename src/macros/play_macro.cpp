#include <memory>
#include <string>

#include "batch/batch_runner.h"
#include "batch/batch_script.h"
#include "dialogs/macro_list_dialog.h"
#include "macros/macro_commands.h"
#include "macros/macro_texts.h"
#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/win/application.h"
#include "platform/win/window.h"
#include "settings/kofra.h"
#include "settings/protocol_log.h"

namespace kofra {

namespace {

using namespace macro_texts;

const std::string kNestedText = "Verschachtelte Makros sind nicht gestattet!";
const std::string kDeleteRefusedText =
    "Während der Definition eines Makros können keine\rMakros gelöscht werden"_ansi;
const std::string kReallyDeleteText = "Makro wirklich löschen?"_ansi;
const std::string kCannotDeleteText = "Makro läßt sich nicht löschen!"_ansi;

// Runs a macro list dialog; true when a macro was chosen.
bool ChooseMacro(Kofra& k, win::Window& owner, std::string_view templateName,
                 std::uint16_t helpContext) {
    k.State.ChosenMacroPath.clear();
    return MacroListDialog(k, owner, templateName, helpContext) == 1 &&
           !k.State.ChosenMacroPath.empty();
}

}  // namespace

void PlayMacroCommand(Kofra& k, win::Window& owner) {
    AppState& s = k.State;
    if (s.MacroRecording) {
        owner.App().MessageBox(&owner, kNestedText, kCaption, win::MB_ICONSTOP);
        return;
    }
    if (!ChooseMacro(k, owner, kMakrosZumAusfuehrenWaehlen, kPlayMacroHelp))
        return;
    LogLine(k, "**** Makro \"" + s.ChosenMacroName + "\" aufgerufen.");

    // The batch is the macro body as recorded: no echo, no "PAUSE". A macro that can no
    // longer be read leaves the batch empty.
    BatchScript script(k);
    script.Open();
    if (std::unique_ptr<dos::File> macro = k.Fs.Open(s.ChosenMacroPath, dos::OpenMode::kRead)) {
        std::string line;
        if (macro->ReadLine(line, kMaxLineLength)) {
            while (macro->ReadLine(line, kMaxLineLength))
                script.WriteRaw(line);
        }
    }
    RunWrittenBatch(k, owner.App(), script);
}

void DeleteMacroCommand(Kofra& k, win::Window& owner) {
    AppState& s = k.State;
    if (s.MacroRecording) {
        owner.App().MessageBox(&owner, kDeleteRefusedText, kCaption, win::MB_ICONSTOP);
        return;
    }
    if (!ChooseMacro(k, owner, kMakrosZumLoeschenWaehlen, kDeleteMacroHelp))
        return;
    if (owner.App().MessageBox(&owner, kReallyDeleteText, kCaption,
                               win::MB_YESNO | win::MB_ICONQUESTION) != win::IDYES)
        return;
    // A macro already gone is not reported; one that stays (read-only) is.
    if (!k.Fs.Delete(s.ChosenMacroPath) && k.Fs.Exists(s.ChosenMacroPath))
        owner.App().MessageBox(&owner, kCannotDeleteText, kCaption, win::MB_ICONSTOP);
}

}  // namespace kofra
