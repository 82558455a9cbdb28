// A real DOS program in a batch: run under DOSBox with the batch's drives, directory and
// environment; its output comes into the task's console, its exit code back as ERRORLEVEL.
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>

#include "platform/command/console.h"
#include "platform/command/dos_output.h"
#include "platform/command/dosbox_name.h"
#include "platform/command/dosbox_run.h"
#include "platform/command/interpreter.h"
#include "platform/command/messages.h"

namespace command {

namespace {

// What a DOS program gets after an end it did not choose.
constexpr int kFailedLevel = 255;

// The scratch drive: a letter the drive map leaves free (Z: is DOSBox's own).
char FreeDriveLetter(const dos::FileSystem& fs) {
    for (char l = 'Y'; l >= 'A'; --l)
        if (!fs.HasDrive(l))
            return l;
    return 0;
}

// While a DOS program may read the keyboard, the console takes keys one by one and shows
// none itself: KFSHELL echoes what the program reads, as DOS does.
class RawConsole {
  public:
    RawConsole() {
        if (::isatty(0) && ::tcgetattr(0, &saved_) == 0) {
            termios raw = saved_;
            raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
            raw.c_iflag &= ~tcflag_t(ICRNL);
            raw.c_cc[VMIN] = 1;
            raw.c_cc[VTIME] = 0;
            active_ = ::tcsetattr(0, TCSANOW, &raw) == 0;
        }
    }
    ~RawConsole() {
        if (active_)
            ::tcsetattr(0, TCSANOW, &saved_);
    }
    RawConsole(const RawConsole&) = delete;
    RawConsole& operator=(const RawConsole&) = delete;

  private:
    termios saved_{};
    bool active_ = false;
};

}  // namespace

void Interpreter::CallDosProgram(const std::string& dosPath, std::string_view tail) {
    DosBoxChoice dosbox = FindDosBox(std::getenv("KOFRA_DOSBOX"));
    if (dosbox.refused || !dosbox.path) {
        ErrLine(kDosProgram + dosPath);
        if (!dosbox.refused)
            ErrLine(kDosBoxMissing);
        return;
    }

    DosBoxCall call;
    call.scratchDrive = FreeDriveLetter(fs_);
    if (!call.scratchDrive) {
        ErrLine(kDosNoDrive + dosPath);
        return;
    }
    for (const auto& [letter, host] : fs_.Drives())
        if (letter != 'Z')  // DOSBox keeps its own Z:
            call.drives.emplace_back(letter, host);
    call.environment = env_.Entries();
    call.directoryDos = fs_.GetDir();
    call.programDos = dosPath;
    call.tail = std::string(tail);
    call.input = inputRedirected_;
    auto directory = fs_.CurrentDrive() == 'Z' ? std::nullopt : DosBoxPath(fs_, fs_.GetDir());
    auto program = dosPath[0] == 'Z' ? std::nullopt : DosBoxPath(fs_, dosPath);
    if (!directory || !program) {
        ErrLine(kDosPathUnreachable + (directory ? dosPath : fs_.GetDir()));
        return;
    }
    call.directory = *directory;
    call.program = *program;
    if (auto refusal = CheckDosBoxCall(call)) {
        ErrLine(*refusal);
        return;
    }
    // The window says what runs until the program's output comes at its end: standard output,
    // then standard error.
    ErrLine(kDosRunning + dosPath);
    int timeout = DosTimeoutSeconds(std::getenv("KOFRA_DOS_TIMEOUT"));
    if (!dosbox_)
        dosbox_ = std::make_unique<DosBoxSession>();
    DosOutput output(outputRedirected_, OutOem, ErrOem);
    DosBoxStreams streams;
    streams.onOutput = [&output](std::string_view bytes) { output.Feed(bytes); };
    streams.onError = [](std::string_view bytes) { ErrOem(bytes); };
    DosBoxResult result;
    {
        // Without "<" the program's console input is the keys typed in the window.
        std::optional<RawConsole> raw;
        if (!inputRedirected_) {
            raw.emplace();
            streams.keysFd = 0;
        }
        result = dosbox_->Run(*dosbox.path, call, inputRedirected_ ? 0 : -1, timeout, streams);
    }
    output.Finish();
    switch (result.end) {
        case DosBoxResult::End::kDone:
            lastExitCode_ = result.exitCode;
            break;
        case DosBoxResult::End::kTimedOut:
            ErrLine(kDosTimeoutBefore + std::to_string(timeout) + kDosTimeoutAfter + dosPath);
            lastExitCode_ = kFailedLevel;
            break;
        case DosBoxResult::End::kNoDirectory:
            ErrLine(kDosPathUnreachable + fs_.GetDir());
            break;
        case DosBoxResult::End::kNoProgram:
            ErrLine(kDosPathUnreachable + dosPath);
            break;
        case DosBoxResult::End::kNotStarted:
            ErrLine(kDosNoScratch + dosPath);
            break;
        case DosBoxResult::End::kNoResult:
            ErrLine(kDosBoxFailed + dosPath);
            if (!result.error.empty())
                ErrLine("DOSBox: " + result.error);
            lastExitCode_ = kFailedLevel;
            break;
    }
}

}  // namespace command
