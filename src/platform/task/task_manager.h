// DOS tasks: the DOS command interpreter started on a batch file, in a console of its own.
//
// A task runs `kofracom <batch>` with the DOS world passed on in the environment. The
// manager never blocks: a frontend polls the descriptors of WaitFds() and calls Poll(),
// which reads the consoles, reaps ended tasks and fires the callbacks.
//
// A DOS task's console speaks code page 850, as on DOS. What a task writes reaches onOutput
// and the task log as UTF-8; what SendInput types in UTF-8 reaches the task in code page 850.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace task {

enum class ConsoleMode {
    kLog,      // output into a log file (and onOutput), stdin /dev/null: PAUSE does not wait
    kTerminal  // a pseudo-terminal per task (the DOS window): PAUSE waits for a key
};

struct StartResult {
    int id = 0;
    int error = 0;
};  // id > 0 on success; otherwise error is a WinExec code below 32 (2: batch file missing)

// How the tasks run real DOS programs: under the DOSBox binary `program` (empty: `dosbox`
// along the host's PATH; "none": DOS programs are refused), each for at most
// `timeoutSeconds`.
struct DosBoxSettings {
    std::string program;
    int timeoutSeconds = 600;
};

class TaskManager {
  public:
    TaskManager(std::filesystem::path interpreter, ConsoleMode mode, std::filesystem::path logDir);
    ~TaskManager();
    TaskManager(const TaskManager&) = delete;
    TaskManager& operator=(const TaskManager&) = delete;

    // Starts the DOS command interpreter on the batch (a DOS path) in the DOS world's current
    // directory, with the drive map and current directories in the environment (dos.h convention).
    // Does not wait.
    StartResult Start(const dos::FileSystem& fs, std::string_view batchDosPath);
    void Poll();  // non-blocking: reads output, reaps ended tasks, fires the callbacks
    // Running, ExitCode and AnyRunning tell the state as of the last Poll (or Close).
    bool Running(int id) const;
    std::optional<int> ExitCode(int id) const;  // once ended
    bool AnyRunning() const;
    std::vector<int> WaitFds() const;  // descriptors a frontend may poll() on (output, child ended)
    void SendInput(int id, std::string_view utf8);  // typed keys, for a terminal console
    void Close(int id);  // the user closed the DOS window: ends the task if it still runs
    // Ends every task still running, as closing their windows does: SIGTERM to each task's
    // process group, then SIGKILL after a short grace. Done when the manager goes, and when
    // the process ends through exit() (a fatal stop). If the process dies without either
    // (a signal), each interpreter hears of it and ends its own group.
    void EndAll();
    std::filesystem::path LogPath(int id) const;  // the task's log, empty when not logged
    void SetDosBox(DosBoxSettings settings);      // for the tasks started from now on
    // Names the logs "<prefix>task<N>.log" and keeps only the newest `count` logs of the log
    // directory; a terminal task's console is then logged as well, as it comes.
    void KeepLogs(std::string prefix, std::size_t count);
    std::function<void(int id, std::string_view bytes)> onOutput;
    std::function<void(int id, int exitCode)> onEnded;

    struct Task;

  private:
    std::filesystem::path interpreter_;
    ConsoleMode mode_;
    std::filesystem::path logDir_;
    DosBoxSettings dosbox_;
    int nextId_ = 1;
    std::map<int, std::unique_ptr<Task>> tasks_;
    std::string logPrefix_;
    std::size_t keepLogs_ = 0;  // 0: every log stays, and terminal consoles are not logged
};

}  // namespace task
