// Running one DOS program under DOSBox: headless, with a configuration and a home of its own
// in a scratch directory outside the user's drives, bounded in time.
#pragma once

#include <sys/types.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/command/dosbox_script.h"

namespace command {

// Which DOSBox to use: KOFRA_DOSBOX names the binary ("none": DOS programs are refused);
// unset or empty, `dosbox` is looked for along the host's PATH.
struct DosBoxChoice {
    bool refused = false;                       // "none"
    std::optional<std::filesystem::path> path;  // unset: not installed
};
DosBoxChoice FindDosBox(const char* setting);

// The time a DOS program may take: KOFRA_DOS_TIMEOUT seconds, 600 when unset or malformed.
int DosTimeoutSeconds(const char* setting);

// The scratch directory of one run, below the host's temporary directory; it goes with the
// object, and with the task if that ends first.
class DosRunScratch {
  public:
    static std::optional<DosRunScratch> Create();
    DosRunScratch(DosRunScratch&& other) noexcept;
    DosRunScratch& operator=(DosRunScratch&&) = delete;
    ~DosRunScratch();
    const std::filesystem::path& Path() const { return path_; }

  private:
    explicit DosRunScratch(std::filesystem::path path) : path_(std::move(path)) {}
    std::filesystem::path path_;
};

struct DosBoxResult {
    enum class End {
        kDone,         // the program ran; exitCode holds its ERRORLEVEL
        kTimedOut,     // ended after the time limit
        kNoDirectory,  // DOSBox could not go to the current directory
        kNoProgram,    // DOSBox did not find the program
        kNoResult,     // DOSBox ended without running the program
        kNotStarted,   // the scratch directory or DOSBox could not be set up
    };
    End end = End::kNoResult;
    int exitCode = 0;
    std::string error;  // kNoResult: DOSBox's own last word, when it gave one (ASCII)
};

// What passes while a call runs: the keys typed (a descriptor to read them from, -1 for
// none), and the program's standard output and error as they come (code page 850).
struct DosBoxStreams {
    int keysFd = -1;
    std::function<void(std::string_view)> onOutput;
    std::function<void(std::string_view)> onError;
};

// One DOSBox for the DOS program calls of a batch run: started at the first call, kept while
// the batch runs, ended with the session (or with the task, however that ends). A call that
// stops DOSBox or runs out of time ends it; the next call starts another.
class DosBoxSession {
  public:
    DosBoxSession() = default;
    ~DosBoxSession();
    DosBoxSession(const DosBoxSession&) = delete;
    DosBoxSession& operator=(const DosBoxSession&) = delete;

    // Runs the call (call.scratch is the session's); with `call.input`, what `inputFd` holds
    // is copied into IN.TXT first. Waits at most `timeoutSeconds`, sleeping until KFSHELL
    // answers, DOSBox ends, output comes or a key is typed.
    DosBoxResult Run(const std::filesystem::path& dosbox, DosBoxCall call, int inputFd,
                     int timeoutSeconds, const DosBoxStreams& streams);
    // Tells KFSHELL to quit, ends DOSBox and removes the scratch directory.
    void End();

  private:
    bool Start(const std::filesystem::path& dosbox, const DosBoxCall& call);
    void Stop(bool ask);

    std::optional<DosRunScratch> scratch_;
    pid_t pid_ = -1;
    int inotify_ = -1;
    std::vector<std::pair<char, std::filesystem::path>> drives_;
    char scratchDrive_ = 0;
};

}  // namespace command
