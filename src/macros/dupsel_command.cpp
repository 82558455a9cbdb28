#include <string>

#include "batch/batch_runner.h"
#include "batch/batch_script.h"
#include "macros/macro_commands.h"
#include "macros/macro_texts.h"
#include "platform/dos/codepage.h"
#include "platform/win/application.h"
#include "platform/win/window.h"
#include "settings/kofra.h"
#include "settings/program_table.h"
#include "settings/protocol_log.h"

namespace kofra {

namespace {

using namespace macro_texts;

const std::string kNotFoundText =
    "Dupsel nicht gefunden, bitte lassen Sie ggf.\runter OPTIONEN neu initialisieren!";
const std::string kHandOverText =
    "Die Makrodefinition wird nach Aufruf von Dupsel beendet.\rSoll fortgefahren werden?";
const std::string kOwnProcessNotice =
    " Bitte beachten Sie, daß Dupsel als eigenständiger Prozess abläuft\r\n"
    " und u.U. nicht im Vordergrund erscheint."_ansi;

// The batch of the single line `line`, echoed as `echo`, then started; false when it
// could not be written and so did not start.
bool RunDupselBatch(Kofra& k, win::Window& owner, const std::string& line,
                    const std::string& echo) {
    BatchScript script(k);
    script.Open();
    if (script.WriteRaw(line)) {
        k.MessageWindow.WriteLine(CommandEcho(echo));
        k.MessageWindow.WriteLine();
        k.MessageWindow.WriteLine(kOwnProcessNotice);
    }
    return RunWrittenBatch(k, owner.App(), script);
}

}  // namespace

void DupselCommand(Kofra& k, win::Window& owner) {
    const std::uint8_t slot = k.Programs.FindProgram(kDupsel);
    if (slot == kNotAvailable) {
        owner.App().MessageBox(&owner, kNotFoundText, kCaption, win::MB_ICONSTOP);
        return;
    }
    const std::string dupsel = k.Programs.SlotPath(slot);
    AppState& s = k.State;

    if (!s.MacroRecording) {
        LogLine(k, kDupselLogLine);
        RunDupselBatch(k, owner, dupsel, dupsel);
        return;
    }

    if (owner.App().MessageBox(&owner, kHandOverText, kCaption,
                               win::MB_YESNO | win::MB_ICONQUESTION) != win::IDYES)
        return;
    LogLine(k, kDupselLogLine);
    LogLine(k, kEndedLogLine);
    if (s.MacroFile) {
        // Every copy into the file was flushed and checked as it was made.
        (void)s.MacroFile->Close();
        s.MacroFile.reset();
    }
    s.MacroRecording = false;
    // Dupsel completes the recording in the macro file; the program leaves it alone.
    if (!RunDupselBatch(k, owner, CutLine(dupsel + " MAKRO " + s.MacroFileName), dupsel))
        return;  // Dupsel does not come: the recording stays as it was closed

    auto& w = k.MessageWindow;
    w.WriteLine(kStarLineB);
    w.WriteLine("* Makrodefinition wird nach Beenden von Dupsel abgeschlossen. *");
    w.WriteLine(kStarLineB);
    w.WriteLine();
}

}  // namespace kofra
