// The batch loop: lines, echo, variables, redirections, and the choice of command.
#include "platform/command/interpreter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/command/batch_line.h"
#include "platform/command/console.h"
#include "platform/command/dosbox_run.h"
#include "platform/command/host_file.h"
#include "platform/command/messages.h"
#include "platform/command/task_end.h"

namespace command {

// Gives a copy, or nullopt for an unset name. Set stores no empty values, so a result is never an
// empty string.
std::optional<std::string> DosEnvironment::Get(std::string_view name) const {
    std::string key = dos::UpperAscii(name);
    for (const auto& [n, v] : entries_)
        if (n == key)
            return v;
    return std::nullopt;
}

void DosEnvironment::Set(std::string_view name, std::string_view value) {
    std::string key = dos::UpperAscii(name);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->first != key)
            continue;
        // Erasing invalidates the iterator, which is why the function returns right after it. A
        // changed value stays in its old place, so the order of first setting is kept.
        if (value.empty())
            entries_.erase(it);
        else
            it->second = std::string(value);
        return;
    }
    // Removing a name that is not set does nothing.
    if (!value.empty())
        entries_.emplace_back(key, std::string(value));
}

Interpreter::Interpreter(dos::FileSystem fs, DosEnvironment env)
    : fs_(std::move(fs)), env_(std::move(env)) {}

// Defined here and not in the header, where DosBoxSession is only declared: unique_ptr needs the
// full type to delete it.
Interpreter::~Interpreter() = default;

int Interpreter::Run(std::string_view batchDosPath, const std::function<void()>& loaded) {
    Frame first;
    bool ok = LoadBatch(batchDosPath, "", first);
    // Called on failure too, and before the first line runs, so whoever waits for the batch to be
    // read is told in either case.
    if (loaded)
        loaded();
    if (!ok)
        return 2;
    frames_.push_back(std::move(first));
    while (!frames_.empty() && !exit_) {
        Frame& top = frames_.back();
        // A finished batch is dropped and the one below goes on at its own next line; this is how
        // CALL comes back.
        if (top.next >= top.lines.size()) {
            frames_.pop_back();
            continue;
        }
        // The line is copied and next moved on before anything runs. The line may push or replace
        // frames, after which top and its lines may be gone, and GOTO writes next itself.
        std::string raw = top.lines[top.next++];
        ExecuteLine(raw);
    }
    if (dosbox_)
        dosbox_->End();  // DOSBox goes with the batch
    return lastExitCode_;
}

bool Interpreter::LoadBatch(std::string_view dosPath, std::string_view tail, Frame& frame) {
    auto host = fs_.HostPath(dosPath);
    // An unmapped path is handled as a missing file. The frame is left untouched on failure.
    HostFile file = host ? OpenHostFileForReading(*host) : HostFile{-1, HostFileError::kMissing};
    if (file.fd < 0) {
        ErrLine(file.error == HostFileError::kNotAFile ? kNotAFile + std::string(dosPath)
                                                       : kBatchMissing);
        return false;
    }
    std::string text;
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(file.fd, buf, sizeof buf);
        if (n > 0)
            text.append(buf, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            break;
    }
    ::close(file.fd);
    frame.lines = SplitBatchLines(text);
    frame.next = 0;
    // The batch's own path is %0, and the words of the tail follow as %1 and up.
    frame.params = {std::string(dosPath)};
    for (auto& word : SplitBlanks(tail))
        frame.params.push_back(word);
    return true;
}

// A batch named as a command takes over from the running one (DOS does not return to the
// caller); CALL comes back after its end.
void Interpreter::StartBatch(std::string_view dosPath, std::string_view tail, bool call) {
    Frame frame;
    // Loaded into a frame of its own first: if the file cannot be read, the running batch is still
    // whole and goes on with its next line.
    if (!LoadBatch(dosPath, tail, frame))
        return;
    if (call || frames_.empty())
        frames_.push_back(std::move(frame));
    else
        frames_.back() = std::move(frame);
}

std::string Interpreter::Prompt() const {
    std::string prompt = env_.Get("PROMPT").value_or("$P$G");
    std::string out;
    for (std::size_t i = 0; i < prompt.size(); ++i) {
        // A "$" at the very end has no code letter after it and is printed as it is.
        if (prompt[i] != '$' || i + 1 >= prompt.size()) {
            out += prompt[i];
            continue;
        }
        // The increment also consumes the code letter. In C:\DATEN, "$P$G" becomes "C:\DATEN>".
        switch (dos::UpperAscii(std::string(1, prompt[++i]))[0]) {
            case 'P':
                out += fs_.GetDir();
                break;
            case 'N':
                out += fs_.CurrentDrive();
                break;
            case 'G':
                out += '>';
                break;
            case 'L':
                out += '<';
                break;
            case 'B':
                out += '|';
                break;
            case 'Q':
                out += '=';
                break;
            case '$':
                out += '$';
                break;
            case '_':
                out += kLineEnd;
                break;
            // An unknown code vanishes together with its "$".
            default:
                break;
        }
    }
    return out;
}

void Interpreter::ExecuteLine(const std::string& raw) {
    std::size_t i = 0;
    bool silent = false;
    // Blanks and "@" may come in any mix; one "@" among them is enough to hide the line.
    while (i < raw.size() && (IsBlank(raw[i]) || raw[i] == '@')) {
        silent = silent || raw[i] == '@';
        ++i;
    }
    std::string_view body = std::string_view(raw).substr(i);
    if (body.empty() || body.front() == ':')  // labels are not commands
        return;
    // Variables are filled in before the line is split, so a "|" or ">" that comes out of a value
    // acts like one typed in the batch.
    std::string line = ExpandVariables(
        body, [this](std::string_view name) { return env_.Get(name); }, frames_.back().params);
    // Decided before the command runs, so a plain "ECHO OFF" is itself still shown.
    if (echo_ && !silent) {
        Out(kLineEnd);
        OutLine(Prompt() + line);
    }
    Execute(line);
}

namespace {

// The fourth character must end the word: "REM x" and "REM." are remarks, "REMOVE" is not.
bool IsRemark(std::string_view line) {
    std::string t = dos::UpperAscii(Trim(line).substr(0, 4));
    return t.rfind("REM", 0) == 0 && (t.size() == 3 || IsBlank(t[3]) || t[3] == '.');
}

// DOS devices that may stand as a redirection target.
bool IsNulDevice(std::string_view path) {
    // The device is recognised in any directory and with any extension: "C:\DATEN\NUL" and
    // "NUL.TXT" both count.
    auto slash = path.find_last_of("\\:");
    std::string name =
        dos::UpperAscii(slash == std::string_view::npos ? path : path.substr(slash + 1));
    return name == "NUL" || name.rfind("NUL.", 0) == 0;
}

bool IsConDevice(std::string_view path) {
    return dos::UpperAscii(path) == "CON";
}

// Puts `fd` in place of standard handle `target`, keeping the old one to restore.
int Replace(int target, int fd) {
    // The old handle is kept at 10 or above, clear of the standard ones, and closes on exec so
    // that a started program does not inherit it. dup2 leaves the target itself open across exec.
    // This function takes over fd and closes it, so the caller must not use it again.
    int saved = ::fcntl(target, F_DUPFD_CLOEXEC, 10);
    ::dup2(fd, target);
    ::close(fd);
    return saved;
}

void Restore(int target, int saved) {
    // -1 marks a handle that was not replaced, so callers may restore both without asking.
    if (saved < 0)
        return;
    ::dup2(saved, target);
    ::close(saved);
}

}  // namespace

// COMMAND.COM runs a pipe through temporary files: each side's output goes into a file
// that is the next side's input, in the directory TEMP names (else the host's temporary
// directory), removed once read.
Interpreter::PipeFile Interpreter::CreatePipeFile() const {
    ScopedEndSignals hold;  // known to the signal path from its first moment
    PipeFile file;
    if (auto temp = env_.Get("TEMP")) {
        auto dir = fs_.HostPath(*temp);
        std::error_code ec;
        if (dir && std::filesystem::is_directory(*dir, ec)) {
            for (int n = 1; n < 1000 && file.fd < 0; ++n) {
                auto path = *dir / ("%PIPE" + std::to_string(n) + ".$$$");
                // O_EXCL refuses a name already in use, so an existing file is never taken over;
                // the loop then tries the next number, from %PIPE1.$$$ up to %PIPE999.$$$. Any
                // other error would repeat for each number, so it goes straight to the fallback.
                file.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
                if (file.fd >= 0)
                    file.host = path;
                else if (errno != EEXIST)
                    break;
            }
        }
    }
    if (file.fd < 0) {
        const char* tmp = std::getenv("TMPDIR");
        // A relative TMPDIR is ignored in favour of /tmp.
        std::string pattern =
            std::string(tmp && *tmp == '/' ? tmp : "/tmp") + "/kofracom-pipe-XXXXXX";
        // mkostemp writes the name it chose over the X's, so afterwards pattern holds the real
        // path.
        file.fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (file.fd >= 0)
            file.host = pattern;
    }
    if (file.fd >= 0)
        BeginPipeFile(file.host.c_str());
    // When both places fail, fd is still -1, which Execute reports as a pipe error.
    return file;
}

void Interpreter::PipeFile::Remove() {
    // May be called for an empty PipeFile or a second time; Execute relies on this for the first
    // side and after its loop.
    if (fd < 0)
        return;
    // Held over the whole sequence, so that an end signal does not come between deleting the file
    // and taking its name off the record.
    ScopedEndSignals hold;
    ::close(fd);
    fd = -1;
    std::error_code ec;
    std::filesystem::remove(host, ec);
    EndPipeFile(host.c_str());
}

void Interpreter::Execute(std::string_view line) {
    // Tested before the line is split, so "REM a | b > c" runs nothing and creates no file.
    if (IsRemark(line))
        return;
    std::vector<std::string_view> sides;
    for (std::size_t at = 0;;) {
        auto bar = line.find('|', at);
        // The last side has no bar after it and takes everything to the end: "A|B" gives "A" and
        // "B".
        sides.push_back(line.substr(at, bar == std::string_view::npos ? bar : bar - at));
        if (bar == std::string_view::npos)
            break;
        at = bar + 1;
    }
    if (sides.size() == 1) {
        ExecuteSide(line, -1, -1);
        return;
    }
    // All sides are checked before the first one runs, so "TYPE X |" has no effect beyond the
    // message.
    for (auto side : sides)
        if (Trim(side).empty()) {
            ErrLine(kSyntaxError);
            return;
        }
    PipeFile in;
    // The sides run one after the other, each to its end, with the whole output of one waiting in
    // a file for the next. An EXIT in one side keeps the later ones from starting.
    for (std::size_t i = 0; i < sides.size() && !exit_; ++i) {
        PipeFile out;
        // The last side gets no file: out.fd stays -1 and the output goes to the normal handle.
        if (i + 1 < sides.size()) {
            out = CreatePipeFile();
            if (out.fd < 0) {
                ErrLine(kPipeError);
                break;
            }
        }
        ExecuteSide(sides[i], in.fd, out.fd);
        in.Remove();
        in = std::move(out);
        // Moving a PipeFile only copies the number, so it is cleared here to leave in as the sole
        // owner.
        out.fd = -1;
        // The side wrote through a duplicate that shares its position with this descriptor, which
        // now stands at the end; without the rewind the next side would read nothing.
        if (in.fd >= 0)
            ::lseek(in.fd, 0, SEEK_SET);
    }
    // Removes the file still held when the loop stopped early.
    in.Remove();
}

void Interpreter::ExecuteSide(std::string_view line, int pipeIn, int pipeOut) {
    Redirection redirection;
    std::string rest;
    if (!TakeRedirections(line, rest, redirection)) {
        ErrLine(kSyntaxError);
        return;
    }
    // Only NUL, CON and regular files: anything else is refused before it is opened. A
    // redirection of the side's own goes before the pipe.
    int savedIn = -1, savedOut = -1;
    // CON leaves the handle as it is, and since the name is not empty the pipe is not used either.
    if (!redirection.input.empty() && !IsConDevice(redirection.input)) {
        HostFile file;
        if (IsNulDevice(redirection.input)) {
            file.fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        } else if (auto host = fs_.HostPath(redirection.input)) {
            file = OpenHostFileForReading(*host);
        }
        // Also reached when HostPath gave nothing: fd is then still -1 and the message is the one
        // for a missing file. Input comes before output, so a bad input file leaves the output
        // file neither created nor emptied.
        if (file.fd < 0) {
            ErrLine(file.error == HostFileError::kNotAFile ? kNotAFile + redirection.input
                                                           : kFileNotFound);
            return;
        }
        savedIn = Replace(0, file.fd);
    } else if (redirection.input.empty() && pipeIn >= 0) {
        // Replace closes what it is given, while Execute still needs the pipe's descriptor, so a
        // duplicate goes in.
        savedIn = Replace(0, ::fcntl(pipeIn, F_DUPFD_CLOEXEC, 3));
    }
    if (!redirection.output.empty() && !IsConDevice(redirection.output)) {
        HostFile file;
        if (IsNulDevice(redirection.output)) {
            file.fd = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
        } else if (auto host = fs_.HostPath(redirection.output)) {
            file = OpenHostFileForWriting(*host, redirection.append);
        }
        if (file.fd < 0) {
            ErrLine(file.error == HostFileError::kNotAFile ? kNotAFile + redirection.output
                                                           : kCreateError);
            // The input may already be replaced and must be put back before leaving.
            Restore(0, savedIn);
            return;
        }
        savedOut = Replace(1, file.fd);
    } else if (redirection.output.empty() && pipeOut >= 0) {
        savedOut = Replace(1, ::fcntl(pipeOut, F_DUPFD_CLOEXEC, 3));
    }
    // A pipe or NUL counts as redirected as well, since both replace the handle; CON does not.
    inputRedirected_ = savedIn >= 0;
    outputRedirected_ = savedOut >= 0;
    Dispatch(rest);
    inputRedirected_ = false;
    outputRedirected_ = false;
    // Every path after a replacement has to come through a restore, or the following lines of the
    // batch would keep using this line's files.
    Restore(1, savedOut);
    Restore(0, savedIn);
}

// The internal commands by name. A name matches a word that is the name or goes on with one
// of . \ : [ ] after it, which no name holds: so at most one matches.
const Interpreter::InternalCommand Interpreter::kInternalCommands[] = {
    {"ECHO", &Interpreter::Echo},         {"CD", &Interpreter::ChangeDir},
    {"CHDIR", &Interpreter::ChangeDir},   {"MD", &Interpreter::MakeDir},
    {"MKDIR", &Interpreter::MakeDir},     {"RD", &Interpreter::RemoveDir},
    {"RMDIR", &Interpreter::RemoveDir},   {"DEL", &Interpreter::DeleteFiles},
    {"ERASE", &Interpreter::DeleteFiles}, {"SET", &Interpreter::SetVariable},
    {"PATH", &Interpreter::Path},         {"PROMPT", &Interpreter::SetPrompt},
    {"PAUSE", &Interpreter::Pause},       {"TYPE", &Interpreter::Type},
    {"GOTO", &Interpreter::Goto},         {"IF", &Interpreter::If},
    {"CALL", &Interpreter::Call},         {"EXIT", &Interpreter::Exit},
    {"CLS", &Interpreter::ClearScreen},   {"REM", &Interpreter::Nothing},
    {"VERIFY", &Interpreter::Nothing},
};

void Interpreter::Dispatch(std::string_view command) {
    std::size_t start = 0;
    while (start < command.size() && IsBlank(command[start]))
        ++start;
    std::size_t end = start;
    // Besides blanks these characters end the word, so a switch or "=" may follow without a gap
    // and stays at the front of the tail.
    while (end < command.size() && !IsBlank(command[end]) &&
           std::string_view("/,;=+").find(command[end]) == std::string_view::npos)
        ++end;
    if (end == start)
        return;
    std::string_view word = command.substr(start, end - start);
    std::string upper = dos::UpperAscii(word);

    // Only a bare drive counts; with anything more after it, the word is treated as a command.
    if (upper.size() == 2 && upper[1] == ':' && upper[0] >= 'A' && upper[0] <= 'Z' &&
        Trim(command.substr(end)).empty()) {
        ChangeDrive(upper);
        return;
    }

    // An internal command may be followed directly by a path or a dot: "CD..", "ECHO.".
    for (const InternalCommand& internal : kInternalCommands) {
        if (!upper.starts_with(internal.name))
            continue;
        // The name must be the whole word or be followed by one of these characters: "CD.." runs
        // CD with the tail "..", while "CDX" goes on to the program search. The tail is cut from
        // the original text, not from the upper-case copy, so its case survives.
        if (upper.size() > internal.name.size() &&
            std::string_view(".\\:[]").find(upper[internal.name.size()]) == std::string_view::npos)
            continue;
        (this->*internal.run)(command.substr(start + internal.name.size()));
        return;
    }

    // Reached only when no internal command matched, so a program file of the same name cannot
    // replace one.
    auto program = FindProgram(word);
    if (!program) {
        ErrLine(kBadCommand);
        return;
    }
    RunProgram(*program, command.substr(end), false);
}

void Interpreter::RunProgram(const dos::FoundFile& program, std::string_view tail, bool call) {
    // The comparison is case-sensitive and expects the DOS name in upper case. The call flag
    // matters for batches only; a program comes back to the batch either way.
    if (program.dos.ends_with(".BAT"))
        StartBatch(program.dos, tail, call);
    else
        CallProgram(program, tail);
}

}  // namespace command
