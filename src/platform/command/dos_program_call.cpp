// A real DOS program in a batch: run under DOSBox with the batch's drives, directory and
// environment; its output comes into the task's console, its exit code back as ERRORLEVEL.
#include <cstdlib>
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

// Writes the program's standard output; each marked name becomes a line of its own, on the
// console where it happened, or after the output on standard error when the output goes
// into a file or a pipe.
void WriteDosOutput(std::string_view out, bool redirected) {
    std::vector<std::string> later;
    bool lineOpen = false;
    for (;;) {
        auto at = out.find(kNameMark);
        std::string_view text = out.substr(0, at);
        OutOem(text);
        if (!text.empty())
            lineOpen = text.back() != '\n';
        if (at == std::string_view::npos)
            break;
        out.remove_prefix(at + kNameMark.size());
        if (out.size() < 2 || out[1] != '\xFF')
            break;
        char kind = out[0];
        out.remove_prefix(2);
        auto end = out.find('\0');
        std::string name = MarkedName(out.substr(0, end), kind);
        out.remove_prefix(end == std::string_view::npos ? out.size() : end + 1);
        std::string notice = (kind == 'S' ? kDosNameSkipped : kDosNameRefused) + name;
        if (redirected) {
            later.push_back(notice);
            continue;
        }
        if (lineOpen)
            Out(kLineEnd);
        OutLine(notice);
        lineOpen = false;
    }
    for (const auto& notice : later)
        ErrLine(notice);
}

// The scratch drive: a letter the drive map leaves free (Z: is DOSBox's own).
char FreeDriveLetter(const dos::FileSystem& fs) {
    for (char l = 'Y'; l >= 'A'; --l)
        if (!fs.HasDrive(l))
            return l;
    return 0;
}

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
    DosBoxResult result = dosbox_->Run(*dosbox.path, call, inputRedirected_ ? 0 : -1, timeout);
    WriteDosOutput(result.output, outputRedirected_);
    ErrOem(result.errorOutput);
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
