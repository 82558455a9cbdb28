// fork and execve of DOSBox on a generated configuration, and what it leaves behind.
#include "platform/command/dosbox_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "platform/command/kfshell.h"
#include "platform/command/task_end.h"

// Start copies this environment entry by entry, filtered, into the one DOSBox gets.
extern char** environ;

namespace command {

namespace fs = std::filesystem;

namespace {

constexpr int kDefaultTimeoutSeconds = 600;
// DOSBox ends cleanly on SIGTERM (its files are flushed); this long it gets.
constexpr auto kQuitGrace = std::chrono::milliseconds(1000);

// stat follows links, so a link to a binary passes. A directory is refused by S_ISREG even though
// its own execute bit would satisfy access.
bool IsExecutableFile(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

// A host directory DOSBox's shell can be given: absolute, without quotes, percent signs or
// control characters.
bool UsableTempDir(const std::string& dir) {
    // The directory becomes part of the scratch path, which DosBoxConfiguration writes between
    // quotes into a MOUNT line; a quote in it would end the argument early.
    if (dir.empty() || dir.front() != '/')
        return false;
    for (char c : dir)
        if (c == '"' || c == '%' || static_cast<unsigned char>(c) < 0x20)
            return false;
    std::error_code ec;
    return fs::is_directory(dir, ec);
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // The flush brings a failed write to light while it can still be reported; the destructor
    // would swallow it. A file that could not be opened gives false here too.
    return static_cast<bool>(out.flush());
}

std::string ReadFile(const fs::path& path) {
    // A missing file reads as an empty string, just like an empty one.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

bool CopyInput(int fd, const fs::path& to) {
    int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (out < 0)
        return false;
    char buf[8192];
    bool ok = true;
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        // write may take fewer bytes than it was given, so the rest is offered again: of 8192
        // bytes read, a write of 5000 is followed by one of 3192.
        for (ssize_t done = 0; done < n;) {
            ssize_t w = ::write(out, buf + done, static_cast<std::size_t>(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w <= 0) {
                ok = false;
                break;
            }
            done += w;
        }
    }
    ::close(out);
    return ok;
}

// Waits for the process, at most until `deadline`; true when it ended.
bool WaitUntil(pid_t pid, std::chrono::steady_clock::time_point deadline, int& status) {
    // A pidfd becomes readable when the process ends, so poll can sleep until then. Where the call
    // fails, pidfd is negative and the loop looks every 10 ms instead.
    int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        // An error other than EINTR, such as ECHILD, means there is no child left to wait for and
        // counts as ended; `status` then holds nothing new.
        if (r == pid || (r < 0 && errno != EINTR)) {
            if (pidfd >= 0)
                ::close(pidfd);
            return true;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0) {
            if (pidfd >= 0)
                ::close(pidfd);
            return false;
        }
        // The cap keeps the value within an int and costs nothing, because the time left is worked
        // out anew each round: 150000 ms would be slept as 60000, 60000 and 30000.
        int step = static_cast<int>(std::min<long long>(left, pidfd >= 0 ? 60000 : 10));
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            ::poll(&p, 1, step);
        } else {
            ::usleep(static_cast<useconds_t>(step) * 1000);
        }
    }
}

// Returns only after the process has been reaped, by WaitUntil or by the last waitpid. The pid may
// then belong to another process, so the caller must forget it.
void Quit(pid_t pid) {
    int status = 0;
    ::kill(pid, SIGTERM);
    if (!WaitUntil(pid, std::chrono::steady_clock::now() + kQuitGrace, status)) {
        ::kill(pid, SIGKILL);
        // SIGKILL cannot be caught or ignored, so this wait needs no deadline; it is only repeated
        // when a signal interrupts it.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

}  // namespace

// Three outcomes: `refused` for "none", a path when an executable was found, and neither when
// there is none. A null setting is treated like an empty one.
DosBoxChoice FindDosBox(const char* setting) {
    DosBoxChoice choice;
    std::string name = setting ? setting : "";
    if (name == "none") {
        choice.refused = true;
        return choice;
    }
    if (name.empty())
        name = "dosbox";
    // A name with a slash is taken as a path and never looked for along PATH, as a shell does it.
    if (name.find('/') != std::string::npos) {
        if (IsExecutableFile(name))
            choice.path = fs::path(name);
        return choice;
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // With "/a:/b" the rounds give "/a" (start 0, end 2) and "/b" (start 3, end 5); start is then
    // 6, past the size of 5, and the loop ends. Empty entries, which a shell reads as the current
    // directory, are skipped.
    while (start <= dirs.size()) {
        std::size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string dir = dirs.substr(start, end - start);
        start = end + 1;
        if (dir.empty())
            continue;
        fs::path candidate = fs::path(dir) / name;
        if (IsExecutableFile(candidate)) {
            choice.path = candidate;
            break;
        }
    }
    return choice;
}

int DosTimeoutSeconds(const char* setting) {
    if (!setting || !*setting)
        return kDefaultTimeoutSeconds;
    int seconds = 0;
    const char* end = setting + std::strlen(setting);
    // The whole setting must be a positive number: "90" gives 90, while "90s", " 90", "0", "-5"
    // and a number too large for an int fall back to 600.
    auto [at, ec] = std::from_chars(setting, end, seconds);
    if (ec != std::errc() || at != end || seconds <= 0)
        return kDefaultTimeoutSeconds;
    return seconds;
}

std::optional<DosRunScratch> DosRunScratch::Create() {
    std::string base = "/tmp";
    if (const char* tmp = std::getenv("TMPDIR"); tmp && UsableTempDir(tmp))
        base = tmp;
    std::string pattern = (fs::path(base) / "kofracom-dosbox-XXXXXX").string();
    // Known to the signal path before anything is in it.
    ScopedEndSignals hold;
    // mkdtemp replaces the six X in place, so from here on `pattern` holds the name of the
    // directory it made, which only this user can enter.
    if (!::mkdtemp(pattern.data()))
        return std::nullopt;
    BeginDosRun(pattern.c_str());
    return DosRunScratch(pattern);
}

// The empty path marks the moved-from object as owning nothing. Without the clear, its destructor
// could remove the directory under the new owner and call EndDosRun too early; a moved-from path
// is not certain to be empty.
DosRunScratch::DosRunScratch(DosRunScratch&& other) noexcept : path_(std::move(other.path_)) {
    other.path_.clear();
}

DosRunScratch::~DosRunScratch() {
    if (path_.empty())
        return;
    std::error_code ec;
    // The overload with an error code keeps a failed removal from throwing out of the destructor.
    // EndDosRun follows the removal, so the run stays registered while its files still exist.
    fs::remove_all(path_, ec);
    EndDosRun();
}

DosBoxSession::~DosBoxSession() {
    End();
}

// Expects that no DOSBox of this session is running. True means only that the fork succeeded: if
// the child cannot execute DOSBox it exits with 127, and Run notices that as a process that died.
bool DosBoxSession::Start(const fs::path& dosbox, const DosBoxCall& call) {
    auto scratch = DosRunScratch::Create();
    if (!scratch)
        return false;
    // emplace builds the member by a move construction; an assignment would not compile, since
    // DosRunScratch deletes its move assignment.
    scratch_.emplace(std::move(*scratch));
    DosBoxCall setup = call;
    setup.scratch = scratch_->Path();
    const fs::path drive = ScratchDriveDir(setup.scratch);
    const fs::path home = setup.scratch / "home";
    const fs::path config = setup.scratch / "dosbox.conf";
    std::error_code ec;
    fs::create_directories(drive, ec);
    fs::create_directories(home, ec);
    if (ec || !WriteFile(config, DosBoxConfiguration(setup)) ||
        !WriteFile(drive / kRunBatch, DosBoxBatch(setup)) ||
        !WriteFile(drive / kShellProgram,
                   std::string(reinterpret_cast<const char*>(kKfShell), sizeof kKfShell))) {
        scratch_.reset();
        return false;
    }
    // The watch is set before DOSBox exists, so no change to the drive goes unseen. Non-blocking
    // reads let Run empty the queue without getting stuck. If inotify cannot be had, Run looks
    // every 10 ms.
    inotify_ = ::inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    if (inotify_ >= 0)
        ::inotify_add_watch(inotify_, drive.c_str(), IN_MOVED_TO | IN_CLOSE_WRITE | IN_MODIFY);

    // DOSBox's own: HOME in the scratch directory, so that no configuration of the user's is
    // read or written; no window, no sound.
    std::vector<std::string> env;
    // HOME and the SDL_ variables are left out because own values are appended below; a name
    // listed twice could let the inherited one win. The KOFRA_ settings are not passed on.
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        if (entry.rfind("KOFRA_", 0) == 0 || entry.rfind("HOME=", 0) == 0 ||
            entry.rfind("SDL_", 0) == 0)
            continue;
        env.emplace_back(entry);
    }
    env.push_back("HOME=" + home.string());
    env.push_back("SDL_VIDEODRIVER=dummy");
    env.push_back("SDL_AUDIODRIVER=dummy");
    std::vector<std::string> args = {dosbox.string(), "-conf", config.string(), "-exit"};
    // These arrays point into the strings of `args` and `env`, so neither vector may change until
    // execve has run. Both end with the null pointer that execve requires.
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // The strings the child needs are made before the fork. Between fork and execve it then
    // allocates nothing, which could hang if another thread held the heap's lock at the fork.
    const std::string program = dosbox.string();
    const std::string cwd = setup.scratch.string();
    const std::string logFile = (setup.scratch / "dosbox.log").string();

    pid_t pid;
    {
        ScopedEndSignals hold;  // the signal path learns of DOSBox before it can miss it
        pid = ::fork();
        // In the child each failure leaves through _exit, so that neither the parent's exit
        // handlers nor its copied output buffers run a second time.
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            int in = ::open("/dev/null", O_RDONLY);
            int out = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
                ::dup2(out, 2) < 0 || ::chdir(cwd.c_str()) != 0)
                _exit(127);
            // The signal mask survives both fork and execve. A SIGTERM still blocked here would
            // stay blocked in DOSBox, and Quit would have to fall back on SIGKILL.
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::execve(program.c_str(), argv.data(), envp.data());
            _exit(127);
        }
        if (pid > 0)
            SetDosRunProcess(pid);
    }
    if (pid < 0) {
        Stop(false);
        return false;
    }
    pid_ = pid;
    // Run compares later calls with these: the drives are mounted once, by RUN.BAT, so another set
    // needs another DOSBox.
    drives_ = call.drives;
    scratchDrive_ = call.scratchDrive;
    return true;
}

// With `ask`, KFSHELL is told to quit and gets the grace time; if that fails or is not wanted,
// Quit uses signals. The process goes first and the scratch directory last, since DOSBox still
// writes there. With no process it merely tidies up, so it may be called repeatedly, and Start can
// follow.
void DosBoxSession::Stop(bool ask) {
    if (pid_ > 0) {
        int status = 0;
        bool ended = false;
        if (ask && scratch_) {
            const fs::path drive = ScratchDriveDir(scratch_->Path());
            // The rename puts the complete request in place in one step, so KFSHELL cannot read
            // half of it.
            if (WriteFile(drive / kRequestTemp, DosBoxQuitRequest()))
                ::rename((drive / kRequestTemp).c_str(), (drive / kRequestFile).c_str());
            ended = WaitUntil(pid_, std::chrono::steady_clock::now() + kQuitGrace, status);
        }
        if (!ended)
            Quit(pid_);
        SetDosRunProcess(0);
        pid_ = -1;
    }
    if (inotify_ >= 0)
        ::close(inotify_);
    inotify_ = -1;
    scratch_.reset();
}

void DosBoxSession::End() {
    Stop(true);
}

namespace {

// Passes on what a file of the scratch drive has gained since `at`.
void DrainFile(const fs::path& path, off_t& at, const std::function<void(std::string_view)>& to) {
    // The file is opened anew at each call, and one that does not exist yet is simply nothing to
    // pass on. `at` belongs to the caller and moves on even without a receiver, so no byte is
    // delivered twice.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char buf[16384];
    for (;;) {
        ssize_t n = ::pread(fd, buf, sizeof buf, at);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        at += n;
        if (to)
            to(std::string_view(buf, static_cast<std::size_t>(n)));
    }
    ::close(fd);
}

// The terminal's sequences of the cursor keys and their DOS scan codes.
struct CursorKey {
    std::string_view sequence;
    char scan;
};
constexpr CursorKey kCursorKeys[] = {
    {"\x1b[A", 0x48}, {"\x1b[B", 0x50},  {"\x1b[C", 0x4D},  {"\x1b[D", 0x4B},  {"\x1b[H", 0x47},
    {"\x1b[F", 0x4F}, {"\x1b[2~", 0x52}, {"\x1b[3~", 0x53}, {"\x1b[5~", 0x49}, {"\x1b[6~", 0x51},
};

// Typed keys as DOS takes them: Enter as CR, Backspace as BS, a cursor key as 0 and its
// scan code (a sequence cut between two reads arrives as its characters).
std::string DosKeys(std::string_view typed, bool& afterCr) {
    std::string keys;
    for (std::size_t i = 0; i < typed.size(); ++i) {
        char c = typed[i];
        if (c == '\x1b') {
            bool matched = false;
            for (const CursorKey& key : kCursorKeys)
                if (typed.substr(i).starts_with(key.sequence)) {
                    keys += '\0';
                    keys += key.scan;
                    // One less than the length, because the loop adds one itself: Page Up,
                    // "\x1b[5~", has four characters, so i moves by 3 here and by 1 there. An
                    // escape that matches nothing falls through and is passed on as a character.
                    i += key.sequence.size() - 1;
                    matched = true;
                    break;
                }
            if (matched) {
                afterCr = false;
                continue;
            }
        }
        // CR LF is one Enter: "a\r\nb" becomes "a\rb". The caller keeps `afterCr` from read to
        // read, so a pair cut between two reads still counts once.
        if (c == '\n' && afterCr) {
            afterCr = false;
            continue;
        }
        afterCr = c == '\r';
        keys += c == '\n' ? '\r' : c == '\x7F' ? '\b' : c;
    }
    return keys;
}

}  // namespace

// A result starts as kNoResult, which is what the early returns below give. After an answer DOSBox
// keeps running for the next call; after a timeout or its death the session is cleared, and the
// next call starts another.
DosBoxResult DosBoxSession::Run(const fs::path& dosbox, DosBoxCall call, int inputFd,
                                int timeoutSeconds, const DosBoxStreams& streams) {
    DosBoxResult result;
    // Within one batch run the drives stay as they are; should they not, DOSBox starts anew.
    if (pid_ > 0 && (call.drives != drives_ || call.scratchDrive != scratchDrive_))
        Stop(true);
    if (pid_ <= 0 && !Start(dosbox, call)) {
        result.end = DosBoxResult::End::kNotStarted;
        return result;
    }
    call.scratch = scratch_->Path();
    call.keys = streams.keysFd >= 0;
    const fs::path drive = ScratchDriveDir(call.scratch);
    std::error_code ec;
    // An old DONE would be taken for the answer to this call, and old output would be passed on
    // again, since both offsets start at zero.
    for (const char* stale : {kAnswerFile, kOutputFile, kErrorFile, kKeysFile})
        fs::remove(drive / stale, ec);
    // The input must be complete before the request appears, because KFSHELL may start the program
    // as soon as it sees REQ.
    if (call.input && !CopyInput(inputFd, drive / kInputFile))
        return result;
    if (!WriteFile(drive / kRequestTemp, DosBoxRequest(call)) ||
        ::rename((drive / kRequestTemp).c_str(), (drive / kRequestFile).c_str()) != 0)
        return result;

    // Sleeps until KFSHELL renames its answer into place, DOSBox ends, the program's output
    // grows, a key is typed, or the time is up.
    int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid_, 0));
    int keysFd = streams.keysFd;
    int keys = -1;
    bool afterCr = false;
    off_t outAt = 0, errAt = 0;
    auto drain = [&] {
        DrainFile(drive / kOutputFile, outAt, streams.onOutput);
        DrainFile(drive / kErrorFile, errAt, streams.onError);
    };
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    enum { kAnswered, kDied, kLate } how = kLate;
    for (;;) {
        drain();
        // Looked at before waitpid, so that a call answered just before DOSBox ended still counts
        // as answered.
        if (fs::exists(drive / kAnswerFile, ec)) {
            how = kAnswered;
            break;
        }
        int status = 0;
        if (::waitpid(pid_, &status, WNOHANG) == pid_) {
            how = kDied;
            SetDosRunProcess(0);
            // waitpid has reaped the process; with the pid forgotten, the Stop below cannot signal
            // a stranger that got the same number.
            pid_ = -1;
            break;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now())
                        .count();
        if (left <= 0)
            break;
        // poll skips entries with a negative descriptor and reports nothing for them, so a missing
        // inotify or pidfd needs no array of its own.
        pollfd p[3] = {{inotify_, POLLIN, 0}, {pidfd, POLLIN, 0}, {keysFd, POLLIN, 0}};
        // Without inotify or a pidfd, a look every 10 ms.
        int step = inotify_ >= 0 && pidfd >= 0 ? static_cast<int>(std::min<long long>(left, 60000))
                                               : static_cast<int>(std::min<long long>(left, 10));
        ::poll(p, keysFd >= 0 ? 3 : 2, step);
        if (inotify_ >= 0 && (p[0].revents & POLLIN)) {
            char events[4096];
            // The events only wake the loop and their content is dropped; the next round looks at
            // the files themselves. Left unread, they would make each poll return at once.
            while (::read(inotify_, events, sizeof events) > 0) {
            }
        }
        if (keysFd >= 0 && (p[2].revents & (POLLIN | POLLHUP | POLLERR))) {
            char typed[256];
            ssize_t n = ::read(keysFd, typed, sizeof typed);
            if (n > 0) {
                if (keys < 0)
                    keys = ::open((drive / kKeysFile).c_str(),
                                  O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
                std::string dosKeys =
                    DosKeys(std::string_view(typed, static_cast<std::size_t>(n)), afterCr);
                if (keys >= 0 && ::write(keys, dosKeys.data(), dosKeys.size()) < 0) {
                }
            } else if (n == 0 || (errno != EINTR && errno != EAGAIN)) {
                // Without this, poll would report the closed end again and again, and the loop
                // would spin until the program ended.
                keysFd = -1;  // the end of the input: no more keys
            }
        }
    }
    if (pidfd >= 0)
        ::close(pidfd);
    if (keys >= 0)
        ::close(keys);

    if (how == kLate)
        Quit(pid_);  // DOSBox flushes its files as it ends: the output so far comes too
    // Takes what was written after the last look in the loop. It must come before Stop, which
    // removes the files with the scratch directory.
    drain();
    if (how == kLate) {
        result.end = DosBoxResult::End::kTimedOut;
        SetDosRunProcess(0);
        pid_ = -1;
        Stop(false);
        return result;
    }
    if (how == kDied) {
        // An emulator that stopped (a damaged program can stop it) says why in its log.
        std::string log = ReadFile(call.scratch / "dosbox.log");
        // The last such message counts, cut at the end of its line. The log lies in the scratch
        // directory too, so it is read before Stop.
        if (auto at = log.rfind("Exit to error: "); at != std::string::npos) {
            auto end = log.find_first_of("\r\n", at);
            result.error = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
        }
        Stop(false);
        return result;
    }
    std::string answer = ReadFile(drive / kAnswerFile);
    for (const char* done : {kAnswerFile, kOutputFile, kErrorFile, kInputFile, kKeysFile})
        fs::remove(drive / done, ec);
    // The answer is a letter, possibly with a number: "X5" gives 5 and "E2" gives 2. No number, or
    // one with other characters after it, leaves -1, which the range check for "X" turns down.
    int code = -1;
    if (answer.size() > 1) {
        auto [at, err] = std::from_chars(answer.data() + 1, answer.data() + answer.size(), code);
        if (err != std::errc() || at != answer.data() + answer.size())
            code = -1;
    }
    if (answer == "D") {
        result.end = DosBoxResult::End::kNoDirectory;
    } else if (answer.starts_with("E") && (code == 2 || code == 3)) {
        // DOS errors 2 and 3 are file not found and path not found. Another number is reported as
        // text under kNoResult: "E8" becomes "EXEC: DOS-Fehler 8".
        result.end = DosBoxResult::End::kNoProgram;
    } else if (answer.starts_with("X") && code >= 0 && code <= 255) {
        result.end = DosBoxResult::End::kDone;
        result.exitCode = code;
    } else if (answer.starts_with("E")) {
        result.error = "EXEC: DOS-Fehler " + std::to_string(code);
    }
    return result;
}

}  // namespace command
