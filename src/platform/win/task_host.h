// The DOS tasks behind WinExec, as the window layer sees them. The platform entry plugs in
// the real task manager; tests may plug in their own.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {
class FileSystem;
}

namespace win {

class TaskHost {
  public:
    struct StartResult {
        int id = 0;     // > 0: started
        int error = 0;  // otherwise a WinExec error code below 32 (2: batch file missing)
    };
    virtual ~TaskHost() = default;
    // Starts the DOS command interpreter on a batch file (a DOS path) in the DOS world's
    // current directory; does not wait.
    virtual StartResult Start(const dos::FileSystem& fs, std::string_view batchDosPath) = 0;
    // Non-blocking: reads output, reaps ended tasks, fires the callbacks.
    virtual void Poll() = 0;
    virtual bool Running(int id) const = 0;
    virtual std::optional<int> ExitCode(int id) const = 0;
    virtual bool AnyRunning() const = 0;
    // Descriptors a frontend may poll() on (output, child ended).
    virtual std::vector<int> WaitFds() const = 0;
    // A key for a task waiting at PAUSE in a terminal console.
    virtual void SendInput(int id, std::string_view bytes) = 0;
    // The user closed the task's DOS window: ends the task if it still runs.
    virtual void Close(int id) = 0;
    // Where a task's console output is logged (headless), empty when not logged.
    virtual std::filesystem::path LogPath(int id) const = 0;

    std::function<void(int id, std::string_view bytes)> onOutput;
    std::function<void(int id, int exitCode)> onEnded;
};

// What WinExec does (--winexec): start the task, record the batch and answer 33, or start
// nothing and answer a fixed code.
struct ExecMode {
    enum Kind { kRun, kRecord, kFixed } kind = kRun;
    unsigned fixedResult = 0;  // kFixed: 0..31
};

}  // namespace win
