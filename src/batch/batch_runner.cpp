// Starting the batch file.
#include "batch/batch_runner.h"

#include <array>
#include <utility>

#include "batch/batch_script.h"
#include "platform/dos/codepage.h"
#include "platform/win/application.h"
#include "settings/kofra.h"

namespace kofra {

namespace {

const std::string kErrorOccurred = "Fehler aufgetreten!"_ansi;

}  // namespace

std::optional<std::string> WinExecErrorText(unsigned code) {
    static const std::array<std::pair<unsigned, std::string>, 16> kTexts = {{
        {0, "Zuwenig freier Speicher oder beschädigte Datei"_ansi},
        {2, "Datei nicht gefunden"_ansi},
        {3, "Pfad nicht gefunden"_ansi},
        {5,
         "Unzulässiger Versuch einen Task dynamisch einzubinden (Fehler bei gemeinsamen "
         "Zugriff)."_ansi},
        {6, "Bibliothek erforder getrennte Datensegmente für jeden Task"_ansi},
        {8, "Zuwenig freier Speicher"_ansi},
        {10, "Falsche Windows-Version"_ansi},
        {11, "Ungültige \"EXE\"-Datei"_ansi},
        {12, "Anwendung wurde für anderes Betriebssystem entworfen"_ansi},
        {13, "DOS 4.0 Anwendung"_ansi},
        {14, "Unbekannter \"EXE\"-Dateityp"_ansi},
        {15,
         "Versuch im PROTECTED MODE eine für frühere Windows-Versionen erstellte Datei zu "
         "laden"_ansi},
        {16,
         "Es wurde versucht, eine zweite Instanz einer ausführenden Datei zu laden, die "
         "mehrfache Datensegmente enthält"_ansi},
        {19, "Es wurde versucht eine komprimierte ausführbare Datei zu laden"_ansi},
        {20, "Die \"DYNAMIC-LINK-LIBARY (DLL)\"-Datei war fehlerhaft"_ansi},
        {21, "Die Anwendung benötigt 32-BIT Erweiterungen"_ansi},
    }};
    for (const auto& [c, text] : kTexts)
        if (c == code)
            return text;
    return std::nullopt;
}

unsigned RunBatch(Kofra& k, win::Application& app) {
    // The batch file alone: the platform starts it in a DOS task by itself.
    const std::string cmdLine = BatchScriptPath(k);
    const unsigned result = app.WinExec(cmdLine, win::SW_SHOW);

    k.MessageWindow.WriteLine();
    k.MessageWindow.WriteLine(CutLine("Batchdatei \"" + cmdLine + "\" ausgeführt."_ansi));
    k.MessageWindow.WriteLine();

    if (result < 32) {
        k.MessageWindow.WriteLine();
        k.MessageWindow.WriteLine(kErrorOccurred);
        if (auto text = WinExecErrorText(result))
            k.MessageWindow.WriteLine(*text);
        return result;  // a batch that did not start is not recorded
    }
    if (k.State.MacroRecording && k.State.MacroFile) {
        bool copied = true;
        if (auto batch = k.Fs.Open(cmdLine, dos::OpenMode::kRead)) {
            std::string line;
            while (copied && batch->ReadLine(line, kMaxLineLength))
                copied = k.State.MacroFile->WriteLine(line);
        }
        // What is recorded survives a program that is killed or loses its terminal. A
        // recording that lost lines would replay another batch than the one that ran.
        if (!k.State.MacroFile->Flush() || !copied) {
            k.MessageWindow.WriteLine();
            k.MessageWindow.WriteLine(kErrorOccurred);
            k.MessageWindow.WriteLine(CutLine("Die Makrodatei \"" + k.State.MacroFileName +
                                              "\" ist unvollständig."_ansi));
        }
    }
    return result;
}

void ReportUnwrittenBatch(Kofra& k) {
    k.MessageWindow.WriteLine();
    k.MessageWindow.WriteLine(kErrorOccurred);
    k.MessageWindow.WriteLine(
        CutLine("Die Batchdatei \"" + BatchScriptPath(k) +
                "\" läßt sich nicht schreiben und wird nicht ausgeführt."_ansi));
}

std::optional<unsigned> StartWrittenBatch(Kofra& k, win::Application& app, BatchScript& script) {
    if (!script.Close()) {
        // A half batch is of no use to anyone; one that stays is not started either.
        (void)k.Fs.Delete(BatchScriptPath(k));
        ReportUnwrittenBatch(k);
        return std::nullopt;
    }
    return RunBatch(k, app);
}

bool RunWrittenBatch(Kofra& k, win::Application& app, BatchScript& script) {
    return StartWrittenBatch(k, app, script).has_value();
}

}  // namespace kofra
