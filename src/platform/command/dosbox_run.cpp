// fork and execve of DOSBox on a generated configuration, and what it leaves behind.
#include "platform/command/dosbox_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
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

#include "platform/command/task_end.h"

extern char** environ;

namespace command {

namespace fs = std::filesystem;

namespace {

constexpr int kDefaultTimeoutSeconds = 600;
// DOSBox ends cleanly on SIGTERM (its files are flushed); this long it gets.
constexpr auto kQuitGrace = std::chrono::milliseconds(1000);

// stat follows symbolic links, so a link to a program counts. The regular file test matters
// because a directory usually has its execute bit set too.
bool IsExecutableFile(const fs::path& p) {
    struct stat st {};
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
}

// A host directory DOSBox's shell can be given: absolute, without quotes, percent signs or
// control characters.
bool UsableTempDir(const std::string& dir) {
    if (dir.empty() || dir.front() != '/')
        return false;
    // The cast keeps bytes from 0x80 up out of the control character test where char is signed, so
    // a path with UTF-8 umlauts passes.
    for (char c : dir)
        if (c == '"' || c == '%' || static_cast<unsigned char>(c) < 0x20)
            return false;
    std::error_code ec;
    return fs::is_directory(dir, ec);
}

bool WriteFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
    // The flush pushes the buffered bytes out before the state is read, so a full disk shows here
    // as well as a failed open.
    return static_cast<bool>(out.flush());
}

// A file that cannot be opened reads as an empty string, so callers need no check that DOSBox
// created it.
std::string ReadFile(const fs::path& path) {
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
        // One write may take fewer bytes than offered; done marks where the next one goes on.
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
    // A pidfd turns readable when the process ends, so poll wakes at once. Where the call fails,
    // the loop falls back to looking every 10 ms.
    int pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    for (;;) {
        pid_t r = ::waitpid(pid, &status, WNOHANG);
        // An error other than EINTR, such as no such child, also counts as ended, since waiting
        // longer could not succeed; status then keeps the caller's value.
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
        // The remaining time is worked out anew each round. With 600 s left and a pidfd, one poll
        // lasts at most 60 s; with 4 ms left, either way of waiting gets 4 ms. The cap also makes
        // the cast to int fit.
        int step = static_cast<int>(std::min<long long>(left, pidfd >= 0 ? 60000 : 10));
        if (pidfd >= 0) {
            pollfd p{pidfd, POLLIN, 0};
            ::poll(&p, 1, step);
        } else {
            ::usleep(static_cast<useconds_t>(step) * 1000);
        }
    }
}

// Returns only after the child is reaped. SIGKILL cannot be caught, so the wait after it may block
// without a deadline.
void Quit(pid_t pid) {
    int status = 0;
    ::kill(pid, SIGTERM);
    if (!WaitUntil(pid, std::chrono::steady_clock::now() + kQuitGrace, status)) {
        ::kill(pid, SIGKILL);
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

}  // namespace

// An empty path with refused unset means that nothing was found, which the caller reports
// differently from "none". A name with a slash is tried as it stands and PATH is not searched.
DosBoxChoice FindDosBox(const char* setting) {
    DosBoxChoice choice;
    std::string name = setting ? setting : "";
    if (name == "none") {
        choice.refused = true;
        return choice;
    }
    if (name.empty())
        name = "dosbox";
    if (name.find('/') != std::string::npos) {
        if (IsExecutableFile(name))
            choice.path = fs::path(name);
        return choice;
    }
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    // For "/a:/b" start takes 0, 3 and then 6, which is past the size of 5 and ends the loop.
    // Empty entries, as in "/a::/b", are skipped and do not stand for the current directory.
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

// The whole string must be a positive number: "90" gives 90, while "90s", "0", "-5" and a value
// too large for int give the default.
int DosTimeoutSeconds(const char* setting) {
    if (!setting || !*setting)
        return kDefaultTimeoutSeconds;
    int seconds = 0;
    const char* end = setting + std::strlen(setting);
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
    // mkdtemp replaces the X characters in place, so from here on pattern holds the real directory
    // name.
    if (!::mkdtemp(pattern.data()))
        return std::nullopt;
    BeginDosRun(pattern.c_str());
    return DosRunScratch(pattern);
}

// The source is emptied explicitly because its destructor still runs; with a path left in it, the
// directory would be removed while the new owner uses it.
DosRunScratch::DosRunScratch(DosRunScratch&& other) noexcept : path_(std::move(other.path_)) {
    other.path_.clear();
}

DosRunScratch::~DosRunScratch() {
    if (path_.empty())
        return;
    // The error_code form keeps a failed removal from throwing out of the destructor. EndDosRun
    // follows the removal, so the run stays registered while files are still being deleted.
    std::error_code ec;
    fs::remove_all(path_, ec);
    EndDosRun();
}

// The outcome is read from files on the scratch drive, not from the exit status of DOSBox. Each
// early return hands back the result as constructed. The caller owns the scratch directory and
// must keep it until this returns.
DosBoxResult RunDosBox(const fs::path& dosbox, const DosBoxCall& call, int inputFd,
                       int timeoutSeconds) {
    DosBoxResult result;
    const fs::path drive = ScratchDriveDir(call.scratch);
    const fs::path home = call.scratch / "home";
    const fs::path config = call.scratch / "dosbox.conf";
    std::error_code ec;
    fs::create_directories(drive / kResultDir, ec);
    fs::create_directories(home, ec);
    if (ec || !WriteFile(config, DosBoxConfiguration(call)) ||
        !WriteFile(drive / kRunBatch, DosBoxBatch(call)))
        return result;
    // The input is copied to its end before DOSBox starts, so the DOS program reads a file; DOSBox
    // itself gets /dev/null as standard input.
    if (call.input && !CopyInput(inputFd, drive / kInputFile))
        return result;

    // DOSBox's own: HOME in the scratch directory, so that no configuration of the user's is
    // read or written; no window, no sound.
    std::vector<std::string> env;
    // HOME and SDL_ entries are left out before the new ones are added, as a lookup would find the
    // first of two equal names.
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
    // These pointers refer into the strings of args and env, so neither vector may change between
    // here and execve.
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    // Built before the fork so that the child need not allocate memory, which could hang on a lock
    // held by another thread at that moment.
    const std::string program = dosbox.string();
    const std::string cwd = call.scratch.string();
    const std::string logFile = (call.scratch / "dosbox.log").string();

    pid_t pid;
    {
        ScopedEndSignals hold;  // the signal path learns of DOSBox before it can miss it
        pid = ::fork();
        if (pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGTERM);
            int in = ::open("/dev/null", O_RDONLY);
            int out = ::open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (in < 0 || out < 0 || ::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 ||
                ::dup2(out, 2) < 0 || ::chdir(cwd.c_str()) != 0)
                _exit(127);
            // A signal mask survives execve. With SIGTERM still blocked, DOSBox could not end
            // cleanly and Quit would have to kill it after the grace period.
            sigset_t none;
            sigemptyset(&none);
            ::sigprocmask(SIG_SETMASK, &none, nullptr);
            ::execve(program.c_str(), argv.data(), envp.data());
            // _exit leaves out the exit handlers and stream buffers the child copied from its
            // parent, which would otherwise run or be written twice.
            _exit(127);
        }
        if (pid > 0)
            SetDosRunProcess(pid);
    }
    if (pid < 0)
        return result;

    int status = 0;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeoutSeconds);
    bool ended = WaitUntil(pid, deadline, status);
    if (!ended)
        Quit(pid);
    // The child is reaped by now and its number may be given to another process, so the signal
    // path must forget it.
    SetDosRunProcess(0);

    // Read before the timeout is looked at, so what a stopped program had written so far still
    // reaches the console.
    result.output = ReadFile(drive / kOutputFile);
    if (!ended) {
        result.end = DosBoxResult::End::kTimedOut;
        return result;
    }
    if (fs::exists(drive / kNoDirectory, ec)) {
        result.end = DosBoxResult::End::kNoDirectory;
        return result;
    }
    if (fs::exists(drive / kNoProgram, ec)) {
        result.end = DosBoxResult::End::kNoProgram;
        return result;
    }
    // An emulator that stopped (a damaged program can stop it) says why in its log.
    std::string log = ReadFile(call.scratch / "dosbox.log");
    // The last such message counts, cut at its line end. It does not decide the outcome: a result
    // file found below still gives kDone.
    if (auto at = log.rfind("Exit to error: "); at != std::string::npos) {
        auto end = log.find_first_of("\r\n", at);
        result.error = log.substr(at, end == std::string::npos ? std::string::npos : end - at);
    }
    for (const auto& entry : fs::directory_iterator(drive / kResultDir, ec)) {
        std::string name = entry.path().filename().string();
        int code = -1;
        auto [at, err] = std::from_chars(name.data(), name.data() + name.size(), code);
        // The file name is the exit code: "3" gives 3, while "256" and "3.TXT" are passed over.
        // Comparing at with the end of the name rejects trailing characters.
        if (err == std::errc() && at == name.data() + name.size() && code >= 0 && code <= 255) {
            result.end = DosBoxResult::End::kDone;
            result.exitCode = code;
            return result;
        }
    }
    return result;
}

}  // namespace command
