// The BatchRunner: hands {TEMP}TP.BAT to WinExec, reports the outcome in the message window
// and, while a macro is recorded, copies the started batch into the macro file.
#pragma once

#include <optional>
#include <string>

namespace win {
class Application;
}

namespace kofra {

class Kofra;

// The message-window text of a WinExec error code, when the code has one.
std::optional<std::string> WinExecErrorText(unsigned code);

// Starts the batch file; answers WinExec's result (32 or more: started).
unsigned RunBatch(Kofra& k, win::Application& app);

class BatchScript;

// Says in the message window that the batch could not be written and is not started.
void ReportUnwrittenBatch(Kofra& k);

// Closes the batch and starts it when every line reached the file. A batch that could not
// be written is not started, so that neither half of it nor the batch before it runs: the
// message window says so, and a partly written file is taken away. True when started.
bool RunWrittenBatch(Kofra& k, win::Application& app, BatchScript& script);
// The same, answering WinExec's result, or nothing when the batch was not written.
std::optional<unsigned> StartWrittenBatch(Kofra& k, win::Application& app, BatchScript& script);

}  // namespace kofra
