// A real DOS program in a batch: run under DOSBox with the batch's drives, directory and
// environment; its output comes into the task's console, its exit code back as ERRORLEVEL.
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string_view>
#include <vector>

#include "platform/dos/codepage.h"

#include "platform/command/console.h"
#include "platform/command/dosbox_name.h"
#include "platform/command/dosbox_run.h"
#include "platform/command/interpreter.h"
#include "platform/command/messages.h"

namespace command {

namespace {

// What a DOS program gets after an end it did not choose.
constexpr int kFailedLevel = 255;

// KFSHELL marks a name DOSBox cannot take in the program's output, where it happened:
// 00 FF "KF" kind FF, the name, 00.
constexpr std::string_view kNameMark(
    "\0\xFF"
    "KF",
    4);

// The name as the user knows it, in ANSI: a name the program gave is code page 850, a name a
// search found is the host's UTF-8 as DOSBox lists it.
std::string MarkedName(std::string_view bytes, char kind) {
    if (kind == 'S')
        if (auto ansi = dos::Utf8ToAnsi(bytes))
            return dos::UpperDos(*ansi);
    if (auto ansi = dos::Utf8ToAnsi(dos::OemToUtf8(bytes)))
        return *ansi;
    return std::string(bytes);
}

// Writes the program's standard output as it comes; each marked name becomes a line of its
// own, on the console where it happened, or after the output on standard error when the
// output goes into a file or a pipe.
class DosOutput {
  public:
    explicit DosOutput(bool redirected) : redirected_(redirected) {}

    void Feed(std::string_view bytes) {
        pending_ += bytes;
        std::string_view out = pending_;
        for (;;) {
            auto at = out.find(kNameMark);
            if (at == std::string_view::npos) {
                // A mark may have begun at the end: that much waits for more.
                std::size_t keep = 0;
                for (std::size_t k = std::min(out.size(), kNameMark.size() - 1); k > 0; --k)
                    if (out.substr(out.size() - k) == kNameMark.substr(0, k)) {
                        keep = k;
                        break;
                    }
                Write(out.substr(0, out.size() - keep));
                out.remove_prefix(out.size() - keep);
                break;
            }
            std::string_view rest = out.substr(at + kNameMark.size());
            auto end = rest.size() >= 2 ? rest.find('\0', 2) : std::string_view::npos;
            if (end == std::string_view::npos) {
                Write(out.substr(0, at));
                out.remove_prefix(at);
                break;
            }
            Write(out.substr(0, at));
            Notice(rest[0], rest.substr(2, end - 2));
            out = rest.substr(end + 1);
        }
        pending_ = std::string(out);
    }

    void Finish() {
        Write(pending_);
        pending_.clear();
        for (const auto& notice : later_)
            ErrLine(notice);
        later_.clear();
    }

  private:
    void Write(std::string_view text) {
        OutOem(text);
        if (!text.empty())
            lineOpen_ = text.back() != '\n';
    }

    void Notice(char kind, std::string_view name) {
        std::string notice =
            (kind == 'S' ? kDosNameSkipped : kDosNameRefused) + MarkedName(name, kind);
        if (redirected_) {
            later_.push_back(notice);
            return;
        }
        if (lineOpen_)
            Out(kLineEnd);
        OutLine(notice);
        lineOpen_ = false;
    }

    bool redirected_;
    bool lineOpen_ = false;
    std::string pending_;
    std::vector<std::string> later_;
};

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
    DosOutput output(outputRedirected_);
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
