// The DOS tasks of the program: each one a kofracom process in a console of its own.
#include "platform/task/task_manager.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <utility>

#include "platform/task/console_text.h"
#include "platform/task/task_spawn.h"

namespace task {

struct TaskManager::Task {
    int pid = -1;
    int console = -1;  // what the task writes (terminal or pipe), read non-blocking
    int pidfd = -1;    // readable once the process has ended
    int logFd = -1;    // the task log (log mode, or a terminal console's copy)
    bool ended = false;
    bool reported = false;  // onEnded fired
    int exitCode = 0;
    std::filesystem::path log;
    KeyboardText keyboard;  // typed UTF-8 on its way to code page 850
    std::string heldCr;     // CRs at the end of a read, until what follows them is known
    bool terminal = false;  // a pseudo-terminal: its window gets CR LF, the log LF
};

namespace {

// WinExec's codes for a start that failed.
constexpr int kErrorOutOfMemory = 0;
constexpr int kErrorFileNotFound = 2;
constexpr int kErrorPathNotFound = 3;

int ExitCodeOf(int status) {
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return 255;
}

void CloseFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Reads what the console holds; false once the terminal is gone (all its writers ended).
bool DrainConsole(int fd, std::string& out) {
    char buf[4096];
    for (;;) {
        ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            out.append(buf, static_cast<std::size_t>(n));
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        return false;  // EIO after hang-up, or end of file
    }
}

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0)
            bytes.remove_prefix(static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return;
    }
}

// Removes the oldest logs of a directory until `room` more fit within `keep`.
void PruneLogs(const std::filesystem::path& dir, std::size_t keep, std::size_t room) {
    std::error_code ec;
    std::vector<std::pair<std::filesystem::file_time_type, std::filesystem::path>> logs;
    for (const auto& e : std::filesystem::directory_iterator(dir, ec))
        if (e.is_regular_file(ec) && e.path().extension() == ".log")
            logs.emplace_back(e.last_write_time(ec), e.path());
    std::sort(logs.begin(), logs.end());
    for (std::size_t i = 0; i < logs.size() && logs.size() - i + room > keep; ++i)
        std::filesystem::remove(logs[i].second, ec);
}

// How long a task's processes get to end after SIGTERM before SIGKILL follows. The
// interpreter gives its programs a shorter grace of its own and is gone before this ends.
constexpr auto kGrace = std::chrono::milliseconds(1000);

// Sends SIGKILL to what is left of a task's group right after its leader has been reaped by
// us: only when the interpreter itself was killed can anything be left.
void KillStragglers(int pid) {
    ::kill(-pid, SIGKILL);
}

// Ends the process groups led by `pids`, all at once: SIGTERM, the grace, then SIGKILL.
// Answers each leader's exit status.
std::vector<int> EndProcessGroups(const std::vector<int>& pids) {
    std::vector<int> status(pids.size(), 0);
    std::vector<bool> done(pids.size(), false);
    for (int pid : pids)
        ::kill(-pid, SIGTERM);
    auto end = std::chrono::steady_clock::now() + kGrace;
    for (;;) {
        bool all = true;
        for (std::size_t i = 0; i < pids.size(); ++i) {
            if (done[i])
                continue;
            pid_t r = ::waitpid(pids[i], &status[i], WNOHANG);
            if (r == pids[i] || (r < 0 && errno == ECHILD)) {
                done[i] = true;
                if (r == pids[i])
                    KillStragglers(pids[i]);
            } else {
                all = false;
            }
        }
        if (all || std::chrono::steady_clock::now() >= end)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    for (std::size_t i = 0; i < pids.size(); ++i) {
        if (done[i])
            continue;
        ::kill(-pids[i], SIGKILL);
        while (::waitpid(pids[i], &status[i], 0) < 0 && errno == EINTR) {
        }
    }
    return status;
}

// The managers alive in this process: a program that ends through exit() (a fatal stop)
// never runs their destructors, so they are ended from an exit hook.
std::vector<TaskManager*>& LiveManagers() {
    static auto* live = new std::vector<TaskManager*>;  // outlives every exit hook
    return *live;
}

void Register(TaskManager* manager) {
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        std::atexit([] {
            for (TaskManager* m : std::vector<TaskManager*>(LiveManagers()))
                m->EndAll();
        });
    }
    LiveManagers().push_back(manager);
}

void Unregister(TaskManager* manager) {
    auto& live = LiveManagers();
    live.erase(std::remove(live.begin(), live.end(), manager), live.end());
}

}  // namespace

// DOS ends its lines with CR LF, a terminal adds a CR of its own: the CRs right before an LF
// become one (`keepCr`, for a terminal's window) or none, so that the window and the log see
// one line end. CRs at the end wait in `held` for what follows, unless the console has ended.
std::string FoldLineEnds(const std::string& text, bool keepCr, std::string& held, bool last) {
    std::string out;
    out.reserve(text.size());
    std::size_t crs = 0;
    for (char c : text) {
        if (c == '\r') {
            ++crs;
            continue;
        }
        if (c != '\n')
            out.append(crs, '\r');
        else if (keepCr && crs > 0)
            out += '\r';
        crs = 0;
        out += c;
    }
    held.assign(last ? 0 : crs, '\r');
    if (last)
        out.append(crs, '\r');
    return out;
}

// Reads what the task wrote since the last call, as UTF-8, into `out` and its log; closes
// the console once every writer has gone.
void ReadConsole(TaskManager::Task& t, std::string& out) {
    if (t.console < 0)
        return;
    std::string bytes;
    bool open = DrainConsole(t.console, bytes);
    if (!bytes.empty() || !open) {
        std::string text = t.heldCr + ConsoleToUtf8(bytes);
        std::string held;
        std::string shown = FoldLineEnds(text, t.terminal, held, !open);
        if (t.logFd >= 0)
            WriteAll(t.logFd, t.terminal ? FoldLineEnds(text, false, held, !open) : shown);
        t.heldCr = held;
        out += shown;
    }
    if (!open)
        CloseFd(t.console);
}

TaskManager::TaskManager(std::filesystem::path interpreter, ConsoleMode mode,
                         std::filesystem::path logDir)
    : interpreter_(std::move(interpreter)), mode_(mode), logDir_(std::move(logDir)) {
    Register(this);
}

TaskManager::~TaskManager() {
    Unregister(this);
    // The DOS windows belong to our desktop: they close with it.
    EndAll();
    for (auto& [id, t] : tasks_) {
        std::string rest;
        ReadConsole(*t, rest);  // the log gets what is left
        CloseFd(t->console);
        CloseFd(t->pidfd);
        CloseFd(t->logFd);
    }
}

void TaskManager::EndAll() {
    std::vector<int> pids;
    std::vector<Task*> running;
    for (auto& [id, t] : tasks_) {
        if (t->ended)
            continue;
        pids.push_back(t->pid);
        running.push_back(t.get());
    }
    if (pids.empty())
        return;
    std::vector<int> status = EndProcessGroups(pids);
    for (std::size_t i = 0; i < running.size(); ++i) {
        running[i]->exitCode = ExitCodeOf(status[i]);
        running[i]->ended = true;  // onEnded follows with the next Poll
        CloseFd(running[i]->pidfd);
        // The program may be ending (a fatal stop): the log gets what was written.
        if (running[i]->logFd >= 0) {
            std::string rest;
            ReadConsole(*running[i], rest);
        }
    }
}

StartResult TaskManager::Start(const dos::FileSystem& fs, std::string_view batchDosPath) {
    StartResult result;
    auto full = fs.FullPath(batchDosPath);
    auto host = fs.HostPath(batchDosPath);
    std::error_code ec;
    if (!full || !host || !std::filesystem::is_regular_file(*host, ec)) {
        result.error = kErrorFileNotFound;
        return result;
    }
    if (!std::filesystem::is_regular_file(interpreter_, ec)) {
        result.error = kErrorFileNotFound;
        return result;
    }
    auto cwd = fs.HostPath(fs.GetDir());
    if (!cwd) {
        result.error = kErrorPathNotFound;
        return result;
    }

    const int id = nextId_;
    SpawnRequest request;
    request.program = interpreter_;
    request.argv = {interpreter_.string(), *full};
    request.env = fs.EnvironmentForChild();
    if (!dosbox_.program.empty())
        request.env["KOFRA_DOSBOX"] = dosbox_.program;
    request.env["KOFRA_DOS_TIMEOUT"] = std::to_string(dosbox_.timeoutSeconds);
    request.cwd = *cwd;
    request.terminal = mode_ == ConsoleMode::kTerminal;
    // A later batch may replace the file at once: the task has read it when Start returns.
    request.readyVariable = "KOFRA_TASK_READY_FD";
    std::filesystem::path log;
    int logFd = -1;
    if (!request.terminal) {
        std::filesystem::create_directories(logDir_, ec);
        if (keepLogs_ > 0)
            PruneLogs(logDir_, keepLogs_, 1);
        log = logDir_ / (logPrefix_ + "task" + std::to_string(id) + ".log");
        logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (logFd < 0) {
            result.error = errno == ENOENT ? kErrorPathNotFound : kErrorOutOfMemory;
            return result;
        }
    } else if (keepLogs_ > 0) {
        // A terminal console is copied into a log as well; a log that cannot be made only
        // goes missing.
        std::filesystem::create_directories(logDir_, ec);
        PruneLogs(logDir_, keepLogs_, 1);
        log = logDir_ / (logPrefix_ + "task" + std::to_string(id) + ".log");
        logFd = ::open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (logFd < 0)
            log.clear();
    }
    SpawnResult spawned = Spawn(request);
    if (spawned.pid < 0) {
        CloseFd(logFd);
        result.error = spawned.error == ENOENT    ? kErrorFileNotFound
                       : spawned.error == ENOTDIR ? kErrorPathNotFound
                                                  : kErrorOutOfMemory;
        return result;
    }
    ++nextId_;
    auto t = std::make_unique<Task>();
    t->pid = spawned.pid;
    t->console = spawned.console;
    t->logFd = logFd;
    t->log = log;
    t->terminal = request.terminal;
    t->pidfd = static_cast<int>(::syscall(SYS_pidfd_open, spawned.pid, 0));
    tasks_[id] = std::move(t);
    result.id = id;
    return result;
}

void TaskManager::Poll() {
    // Collect first, fire afterwards: a callback may start or close tasks.
    std::vector<std::pair<int, std::string>> output;
    std::vector<std::pair<int, int>> ended;
    for (auto& [id, t] : tasks_) {
        std::string text;
        ReadConsole(*t, text);
        if (!t->ended) {
            int status = 0;
            pid_t r = ::waitpid(t->pid, &status, WNOHANG);
            if (r == t->pid || (r < 0 && errno == ECHILD)) {
                t->ended = true;
                t->exitCode = r == t->pid ? ExitCodeOf(status) : 255;
                if (r == t->pid)
                    KillStragglers(t->pid);
                CloseFd(t->pidfd);
                // What the batch wrote last comes before its end.
                ReadConsole(*t, text);
            }
        }
        if (!text.empty())
            output.emplace_back(id, std::move(text));
        if (t->ended && !t->reported) {
            t->reported = true;
            ended.emplace_back(id, t->exitCode);
        }
    }
    for (auto& [id, bytes] : output)
        if (onOutput)
            onOutput(id, bytes);
    for (auto& [id, code] : ended)
        if (onEnded)
            onEnded(id, code);
}

bool TaskManager::Running(int id) const {
    auto it = tasks_.find(id);
    return it != tasks_.end() && !it->second->ended;
}

std::optional<int> TaskManager::ExitCode(int id) const {
    auto it = tasks_.find(id);
    if (it == tasks_.end() || !it->second->ended)
        return std::nullopt;
    return it->second->exitCode;
}

bool TaskManager::AnyRunning() const {
    for (auto& [id, t] : tasks_)
        if (!t->ended)
            return true;
    return false;
}

std::vector<int> TaskManager::WaitFds() const {
    std::vector<int> fds;
    for (auto& [id, t] : tasks_) {
        if (t->console >= 0)
            fds.push_back(t->console);
        if (t->pidfd >= 0)
            fds.push_back(t->pidfd);
    }
    return fds;
}

void TaskManager::SendInput(int id, std::string_view bytes) {
    auto it = tasks_.find(id);
    if (it == tasks_.end() || it->second->console < 0 || mode_ != ConsoleMode::kTerminal)
        return;
    int fd = it->second->console;
    std::string oem = it->second->keyboard.Take(bytes);
    bytes = oem;
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0) {
            bytes.remove_prefix(static_cast<std::size_t>(n));
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{fd, POLLOUT, 0};
            ::poll(&p, 1, 100);
        } else {
            return;
        }
    }
}

void TaskManager::Close(int id) {
    auto it = tasks_.find(id);
    if (it == tasks_.end())
        return;
    Task& t = *it->second;
    if (!t.ended) {
        t.exitCode = ExitCodeOf(EndProcessGroups({t.pid})[0]);
        t.ended = true;  // onEnded follows with the next Poll
        CloseFd(t.pidfd);
    }
    std::string rest;
    ReadConsole(t, rest);  // the log gets what is left; the window is gone
    CloseFd(t.console);
    CloseFd(t.logFd);
}

void TaskManager::SetDosBox(DosBoxSettings settings) {
    dosbox_ = std::move(settings);
}

void TaskManager::KeepLogs(std::string prefix, std::size_t count) {
    logPrefix_ = std::move(prefix);
    keepLogs_ = count;
}

std::filesystem::path TaskManager::LogPath(int id) const {
    auto it = tasks_.find(id);
    if (it == tasks_.end())
        return {};
    return it->second->log;
}

}  // namespace task
