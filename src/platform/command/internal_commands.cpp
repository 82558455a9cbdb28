// The interpreter's internal commands.
#include <unistd.h>

#include <cctype>
#include <cerrno>

#include "platform/command/batch_line.h"
#include "platform/command/console.h"
#include "platform/command/host_file.h"
#include "platform/command/interpreter.h"
#include "platform/command/messages.h"

namespace command {

namespace {

// "C:" passes, "C:\" and "C:X" do not. The cast is needed because isalpha is undefined for
// negative values, and a letter beyond ASCII may be negative as a plain char.
bool IsDriveOnly(std::string_view s) {
    return s.size() == 2 && s[1] == ':' && std::isalpha(static_cast<unsigned char>(s[0]));
}

// The first word of a command's arguments, switches ("/P") left out.
std::string FirstArgument(std::string_view tail) {
    // Only a word that begins with "/" counts as a switch: "/P A.TXT B.TXT" gives "A.TXT", and
    // words after the first match are ignored. front() relies on SplitBlanks giving no empty
    // words.
    for (auto& word : SplitBlanks(tail))
        if (word.front() != '/')
            return word;
    return {};
}

// "C:\DATEN\*.TXT" -> "C:\DATEN\"; "*.TXT" -> "".
std::string DirectoryOf(std::string_view path) {
    // The separator stays on the result, so that the directory and a bare file name can simply be
    // joined. A colon counts too: "C:*.TXT" gives "C:".
    auto pos = path.find_last_of("\\:");
    return pos == std::string_view::npos ? std::string() : std::string(path.substr(0, pos + 1));
}

// A path without a drive letter is never missing here, as it refers to the current drive.
bool IsDriveMissing(const dos::FileSystem& fs, std::string_view path) {
    return path.size() >= 2 && path[1] == ':' &&
           !fs.HasDrive(dos::UpperAscii(path.substr(0, 1))[0]);
}

}  // namespace

bool Interpreter::ChangeDrive(std::string_view word) {
    char drive = dos::UpperAscii(word.substr(0, 1))[0];
    if (!fs_.SetCurrentDrive(drive)) {
        ErrLine(kInvalidDrive);
        return false;
    }
    return true;
}

// Dispatch cuts the tail right behind the name, so its first character is the separator itself,
// and that character decides how the rest is read.
void Interpreter::Echo(std::string_view tail) {
    if (Trim(tail).empty()) {
        if (!tail.empty() && tail.front() != ' ' && tail.front() != '\t')
            OutLine("");  // "ECHO." writes an empty line
        else
            OutLine(echo_ ? kEchoOn : kEchoOff);
        return;
    }
    // Just one character goes; further blanks belong to the text, so three blanks before a word
    // print as two.
    std::string_view text = tail.substr(1);  // the separator after ECHO
    std::string word = dos::UpperAscii(Trim(text));
    // ON and OFF switch only after a blank: "ECHO.ON" prints ON.
    if (IsBlank(tail.front()) && word == "ON") {
        echo_ = true;
    } else if (IsBlank(tail.front()) && word == "OFF") {
        echo_ = false;
    } else {
        OutLine(text);
    }
}

void Interpreter::ChangeDir(std::string_view tail) {
    std::string path = Trim(tail);
    if (path.empty()) {
        OutLine(fs_.GetDir());
        return;
    }
    // A bare drive only asks: "CD D:" shows the directory of D: and changes nothing.
    if (IsDriveOnly(path)) {
        char drive = dos::UpperAscii(path.substr(0, 1))[0];
        if (fs_.HasDrive(drive))
            OutLine(fs_.GetDir(drive));
        else
            ErrLine(kInvalidDrive);
        return;
    }
    // Tested ahead of SetDriveDir, so that a missing drive gets its own message instead of the one
    // for a bad directory.
    if (IsDriveMissing(fs_, path)) {
        ErrLine(kInvalidDrive);
        return;
    }
    if (!fs_.SetDriveDir(path))
        ErrLine(kInvalidDirectory);
}

void Interpreter::MakeDir(std::string_view tail) {
    std::string path = FirstArgument(tail);
    if (path.empty()) {
        ErrLine(kParameterMissing);
        return;
    }
    if (!fs_.MkDir(path))
        ErrLine(kCannotMakeDirectory);
}

void Interpreter::RemoveDir(std::string_view tail) {
    std::string path = FirstArgument(tail);
    if (path.empty()) {
        ErrLine(kParameterMissing);
        return;
    }
    // The current directory of its drive cannot go.
    auto full = fs_.FullPath(path);
    // The order matters: full is read only once it is known to hold a value, and RmDir is reached
    // only when the path is not the current directory of its own drive, whose letter is the first
    // character of the full path.
    if (!full || *full == fs_.GetDir((*full)[0]) || !fs_.RmDir(path))
        ErrLine(kCannotRemoveDirectory);
}

void Interpreter::DeleteFiles(std::string_view tail) {
    std::string fileSpec = FirstArgument(tail);
    if (fileSpec.empty()) {
        ErrLine(kParameterMissing);
        return;
    }
    // A directory stands for all its files: "C:\DATEN" becomes "C:\DATEN\*.*". After a colon no
    // backslash is added, so "C:" becomes "C:*.*" and keeps meaning the current directory of that
    // drive.
    if (IsDriveOnly(fileSpec) || fs_.IsDirectory(fileSpec))
        fileSpec += (fileSpec.back() == '\\' || fileSpec.back() == ':') ? "*.*" : "\\*.*";
    std::string dir = DirectoryOf(fileSpec);
    std::string mask = fileSpec.substr(dir.size());
    // The mask is tried on three unlike names rather than compared with "*.*", so other spellings
    // that match everything also lead to the question. "A*.*" matches the first two but fails on
    // the third and is carried out unasked.
    if (dos::WildcardMatch(mask, "ALLES") && dos::WildcardMatch(mask, "A.B") &&
        dos::WildcardMatch(mask, "XYZXYZXY.XYZ")) {
        // Every file of the directory: ask first, as DOS does.
        OutLine(kDeleteAll);
        Out(kAreYouSure + " ");
        auto key = WaitKey();
        if (key)
            OutOem(std::string(1, *key));  // the key as typed, a code page 850 byte
        Out(kLineEnd);
        // Anything but J, and also the end of the input, leaves the files alone.
        if (!key || (*key != 'J' && *key != 'j'))
            return;
    }
    // Read-only files are asked for so that they can be reported as denied below instead of
    // passing unnoticed. The list is complete before the first deletion.
    auto entries = fs_.Find(fileSpec, dos::kReadOnly | dos::kArchive);
    bool any = false;
    for (const auto& entry : entries) {
        if (entry.attr & (dos::kDirectory | dos::kVolumeLabel))
            continue;
        // Set before the deletion is tried: a file that was found but refused gives the access
        // message only, not "file not found" as well.
        any = true;
        // For a read-only file the left side already decides, so Delete is not called. A refusal
        // does not end the loop; the remaining files still get their turn.
        if ((entry.attr & dos::kReadOnly) || !fs_.Delete(dir + entry.name))
            ErrLine(kAccessDenied);
    }
    if (!any)
        ErrLine(kFileNotFound);
}

void Interpreter::SetVariable(std::string_view tail) {
    std::size_t i = 0;
    while (i < tail.size() && IsBlank(tail[i]))
        ++i;
    // Only leading blanks are dropped. Those around "=" and at the end count: "SET A= b" stores "
    // b" with its blank.
    std::string_view text = tail.substr(i);
    if (Trim(text).empty()) {
        for (const auto& [name, value] : env_.Entries())
            OutLine(name + "=" + value);
        return;
    }
    auto eq = text.find('=');
    if (eq == std::string_view::npos || eq == 0) {
        ErrLine(kSyntaxError);
        return;
    }
    // The first "=" splits, so "SET A=B=C" gives A the value "B=C". With nothing after it, Set
    // removes the variable.
    env_.Set(text.substr(0, eq), text.substr(eq + 1));
}

void Interpreter::Path(std::string_view tail) {
    std::string value = Trim(tail);
    // Dispatch ends the command word at "=", so "PATH=C:\DOS" arrives here as "=C:\DOS".
    if (!value.empty() && value.front() == '=')
        value = Trim(value.substr(1));
    if (value.empty()) {
        auto path = env_.Get("PATH");
        OutLine(path ? "PATH=" + *path : kNoPath);
        return;
    }
    // "PATH ;" clears the path: the empty value makes Set remove the entry, and a later PATH finds
    // none.
    env_.Set("PATH", value == ";" ? std::string() : dos::UpperDos(value));
}

void Interpreter::Pause(std::string_view) {
    Out(kPause);
    WaitKey();  // at the end of the input the batch goes on
    Out(kLineEnd);
}

void Interpreter::Call(std::string_view tail) {
    std::string inner = Trim(tail);
    std::size_t w = 0;
    while (w < inner.size() && !IsBlank(inner[w]))
        ++w;
    if (inner.empty())
        return;
    // Internal commands are not looked up here, only programs and batches. The last argument of
    // RunProgram makes StartBatch stack the new batch on the caller instead of replacing it.
    auto program = FindProgram(inner.substr(0, w));
    if (!program)
        ErrLine(kBadCommand);
    else
        RunProgram(*program, std::string_view(inner).substr(w), true);
}

void Interpreter::Exit(std::string_view) {
    // This ends the whole run, not just the current batch: the loops in Run and Execute test the
    // flag, so callers waiting in frames_ do not resume.
    exit_ = true;
}

void Interpreter::ClearScreen(std::string_view) {
    // ExecuteSide has already put a redirection in place on handle 1, so "CLS > X" leaves no
    // escape sequence in the file.
    if (::isatty(1))
        Out("\x1b[2J\x1b[H");
}

void Interpreter::Nothing(std::string_view) {}

namespace {

// Copies what `fd` holds to standard output as it is, up to a Ctrl-Z or the end, piece by
// piece: a large file never sits in memory as a whole.
void CopyUntilEof(int fd) {
    char buf[8192];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        // A read error ends the copy just as the end of the file does.
        if (n <= 0)
            break;
        std::string_view piece(buf, static_cast<std::size_t>(n));
        auto eof = piece.find('\x1A');
        // Without a Ctrl-Z eof is npos, and substr then gives the whole piece; with "AB", Ctrl-Z,
        // "C" only "AB" is written.
        OutOem(piece.substr(0, eof));
        if (eof != std::string_view::npos)
            break;
    }
}

}  // namespace

// The file's bytes as they are: a DOS console shows them in its own code page.
void Interpreter::Type(std::string_view tail) {
    std::string path = FirstArgument(tail);
    if (path.empty()) {
        ErrLine(kParameterMissing);
        return;
    }
    std::string device = dos::UpperAscii(path);
    if (device == "CON" || device == "CON:") {
        CopyUntilEof(0);  // the console, until Ctrl-Z or the end of the input
        return;
    }
    // Device names are settled before HostPath, so they are not looked for as files.
    if (device == "NUL" || device == "NUL:")
        return;
    auto host = fs_.HostPath(path);
    // A path with no host counterpart is treated like a missing file, so one test of fd covers
    // both.
    HostFile file = host ? OpenHostFileForReading(*host) : HostFile{-1, HostFileError::kMissing};
    if (file.fd < 0) {
        ErrLine(file.error == HostFileError::kNotAFile ? kNotAFile + path : kFileNotFound);
        return;
    }
    CopyUntilEof(file.fd);
    ::close(file.fd);
}

// PROMPT text sets the prompt; PROMPT alone gives back the default ($P$G).
void Interpreter::SetPrompt(std::string_view tail) {
    std::size_t i = 0;
    // "=" is dropped only as the very first character: "PROMPT=$P" and "PROMPT $P" both store
    // "$P". If nothing is left, Set removes PROMPT and Prompt falls back to its default.
    while (i < tail.size() && (IsBlank(tail[i]) || (i == 0 && tail[i] == '=')))
        ++i;
    env_.Set("PROMPT", tail.substr(i));
}

void Interpreter::Goto(std::string_view tail) {
    std::string label = Trim(tail);
    if (!label.empty() && label.front() == ':')
        label.erase(0, 1);
    // Labels count by their first eight characters, without regard to case: "GOTO LONGLABEL1"
    // finds ":LONGLABEL2", as both shorten to LONGLABE.
    label = dos::UpperAscii(SplitBlanks(label).empty() ? "" : SplitBlanks(label)[0]).substr(0, 8);
    Frame& frame = frames_.back();
    // The search starts at the top of the running batch, so jumps go backwards as well as
    // forwards, and the first of several equal labels wins.
    for (std::size_t i = 0; i < frame.lines.size(); ++i) {
        std::string line = Trim(frame.lines[i]);
        if (line.empty() || line.front() != ':')
            continue;
        auto words = SplitBlanks(line.substr(1));
        std::string name = words.empty() ? "" : dos::UpperAscii(words[0]).substr(0, 8);
        if (name == label) {
            // Run has already moved next past the GOTO line; overwriting it makes the line below
            // the label the next one read.
            frame.next = i + 1;
            return;
        }
    }
    ErrLine(kLabelNotFound);
    // A missing label ends the callers too, not just this batch.
    exit_ = true;
}

void Interpreter::If(std::string_view tail) {
    std::string_view t = tail;
    // Takes the next word off the front of t, so that whatever is left in t at the end is the
    // command to run.
    auto nextWord = [&t]() {
        while (!t.empty() && IsBlank(t.front()))
            t.remove_prefix(1);
        std::size_t n = 0;
        while (n < t.size() && !IsBlank(t[n]))
            ++n;
        std::string word(t.substr(0, n));
        t.remove_prefix(n);
        return word;
    };
    // Remembered because the comparison form has no keyword: the word read to look for one is part
    // of its left side and must be read again.
    std::string_view before = t;
    std::string word = nextWord();
    bool negate = false;
    if (dos::UpperAscii(word) == "NOT") {
        negate = true;
        before = t;
        word = nextWord();
    }
    bool condition = false;
    std::string upper = dos::UpperAscii(word);
    if (upper == "ERRORLEVEL") {
        std::string number = nextWord();
        if (number.empty() || number.find_first_not_of("0123456789") != std::string::npos) {
            ErrLine(kSyntaxError);
            return;
        }
        // The test is "at least": with a last exit code of 3, ERRORLEVEL 2 holds. The digits were
        // checked above and five of them at most reach 99999, so stoi cannot throw.
        condition = lastExitCode_ >= std::stoi(number.substr(0, 5));
    } else if (upper == "EXIST") {
        std::string path = nextWord();
        if (path.empty()) {
            ErrLine(kSyntaxError);
            return;
        }
        condition = !fs_.Find(path, dos::kReadOnly | dos::kArchive).empty();
    } else {
        // string1==string2
        t = before;
        while (!t.empty() && IsBlank(t.front()))
            t.remove_prefix(1);
        auto eq = t.find("==");
        if (eq == std::string_view::npos) {
            ErrLine(kSyntaxError);
            return;
        }
        std::string left = Trim(t.substr(0, eq));
        t.remove_prefix(eq + 2);
        std::string right = nextWord();
        // Case counts here: "ja" and "JA" differ.
        condition = left == right;
    }
    // NOT turns the result round: the command runs when exactly one of the two flags is set.
    // Dispatch is enough because pipes and redirections were taken off the line before IF ran; a
    // further IF in t works the same way.
    if (condition != negate)
        Dispatch(t);
}

}  // namespace command
