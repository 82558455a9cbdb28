#include "settings/finish_run.h"

#include "settings/kofra.h"
#include "settings/options_file.h"
#include "settings/protocol_log.h"

namespace kofra {

void FinishRun(Kofra& k) {
    AppState& s = k.State;
    if (s.MacroFile) {
        // Every copy into the file was flushed and checked as it was made.
        (void)s.MacroFile->Close();
        s.MacroFile.reset();
        LogLine(k, "**** Makrodefinition beendet.");
    }
    s.MacroRecording = false;
    LogLine(k, ExitLineText(k));
    LogLine(k, "");
    if (s.SaveChoice.SavePaths() == 0)
        ClearPaths(s);
    if (s.SaveChoice.SavePackOptions() == 0)
        ResetPackOptions(s);
    if (s.SaveChoice.SaveNames() == 0)
        ClearNames(s);
    SaveOptions(k);
}

}  // namespace kofra
