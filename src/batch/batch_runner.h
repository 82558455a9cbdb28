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

void RunBatch(Kofra& k, win::Application& app);

}  // namespace kofra
