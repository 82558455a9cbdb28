#include <memory>
#include <string>

#include "dialogs/macro_list_dialog.h"
#include "dialogs/name_entry_dialog.h"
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

const std::string kSameNameText = "Gleicher Makroname existiert bereits!";
const std::string kCannotCreateText = "Makrodatei läßt sich nicht erzeugen!"_ansi;

// Whether a macro file already carries the name. A file that cannot be read beeps and
// does not count.
bool NameTaken(Kofra& k, win::Window& owner, const std::string& name) {
    for (const dos::FindEntry& e : k.Fs.Find(k.ProgramDir + kMacroFileMask, dos::kAnyFile)) {
        std::optional<std::string> header = ReadMacroHeader(k, k.ProgramDir + e.name);
        if (!header) {
            owner.App().MessageBeep(win::MB_BEEP_DEFAULT);
            continue;
        }
        if (IsMacroHeader(*header) && SameMacroName(*header, name))
            return true;
    }
    return false;
}

// A path of ProgramDir that no file holds yet.
std::string NewMacroFileName(Kofra& k) {
    std::string dir = k.ProgramDir;
    if (dir.empty() || dir.back() != '\\')
        dir += '\\';
    std::string path;
    do
        path = (dir + RandomMacroFileName(k.Random)).substr(0, kMacroPathLength);
    while (k.Fs.Exists(path));
    return path;
}

void StartRecording(Kofra& k, win::Window& owner) {
    AppState& s = k.State;
    s.MacroName = WithoutTrailingBlanks(s.MacroName.Str());
    if (NameEntryDialog(k, owner, "MAKRO_NAME_LESEN", kMacroNameHelp) != 1)
        return;
    const std::string entered = s.MacroName.Str();
    if (NameTaken(k, owner, entered)) {
        owner.App().MessageBox(&owner, kSameNameText, kCaption, win::MB_ICONSTOP);
        return;
    }

    // The generator was seeded from the clock at start (or with the seed the user gave).
    s.MacroFileName = NewMacroFileName(k);
    std::string padded = entered;
    if (padded.size() < kMacroNameLength)
        padded.resize(kMacroNameLength, ' ');
    // The header goes to the disk at once: a recording cut off by a kill or a lost
    // terminal still leaves a macro with its name. A file that cannot take it is removed.
    std::unique_ptr<dos::File> file = k.Fs.Open(s.MacroFileName, dos::OpenMode::kCreate);
    if (file && !(file->WriteLine(MacroHeaderLine(padded)) && file->Flush())) {
        // The file is given up: what it took does not matter, and a rest that stays is a
        // macro without steps.
        (void)file->Close();
        file.reset();
        (void)k.Fs.Delete(s.MacroFileName);
    }
    if (!file) {
        owner.App().MessageBox(&owner, kCannotCreateText, kCaption, win::MB_ICONSTOP);
        return;
    }
    s.MacroFile = std::move(file);
    s.MacroRecording = true;
    LogLine(k, "**** Makrodefinition \"" + entered + "\" begonnen.");
    s.MacroName = padded;

    auto& w = k.MessageWindow;
    w.WriteLine(kStarLineA);
    w.WriteLine("* Makrodefinition läuft!                                    *"_ansi);
    w.WriteLine("*  Bitte wählen Sie erneut MAKRO AUFZEICHNEN um die         *"_ansi);
    w.WriteLine("*  Aufzeichnung zu beenden.                                 *");
    w.WriteLine(kStarLineA);
    w.WriteLine();
}

void EndRecording(Kofra& k) {
    AppState& s = k.State;
    LogLine(k, kEndedLogLine);
    if (s.MacroFile) {
        // Every copy into the file was flushed and checked as it was made.
        (void)s.MacroFile->Close();
        s.MacroFile.reset();
    }
    s.MacroRecording = false;

    auto& w = k.MessageWindow;
    w.WriteLine(kStarLineA);
    w.WriteLine("* Makrodefinition abgeschlossen.                            *");
    w.WriteLine(kStarLineA);
    w.WriteLine();
}

}  // namespace

void RecordMacroCommand(Kofra& k, win::Window& owner) {
    if (k.State.MacroRecording)
        EndRecording(k);
    else
        StartRecording(k, owner);
}

}  // namespace kofra
