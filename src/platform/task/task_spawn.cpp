// fork and execve of the interpreter, with a log file or a pseudo-terminal as its console.
#include "platform/task/task_spawn.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/prctl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>

extern char** environ;

namespace task {

namespace {

// The descriptor becomes -1 once closed, so a second call on the same variable does nothing. Spawn
// relies on this where it closes an end early and a guard or a later call meets it again.
void CloseFd(int& fd) {
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

// Only async-signal-safe calls between fork and exec.
[[noreturn]] void ChildFail(int reportFd) {
    // errno is saved first, since write may change it. An int is far below PIPE_BUF, so the parent
    // reads either all of it or nothing.
    int err = errno;
    ssize_t n = ::write(reportFd, &err, sizeof err);
    (void)n;
    _exit(127);
}

}  // namespace

// An inherited entry is left out if its name is in `set` or starts with a dropped prefix. The new
// values come last and are not held against the prefixes: with the prefix KOFRA_CWD, an inherited
// KOFRA_CWD goes, while one given in `set` gets in.
std::vector<std::string> MergeEnvironment(const std::map<std::string, std::string>& set,
                                          const std::vector<std::string>& dropPrefixes) {
    std::vector<std::string> out;
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        std::string_view name = entry.substr(0, entry.find('='));
        bool drop = set.count(std::string(name)) > 0;
        for (const auto& prefix : dropPrefixes)
            if (name.substr(0, prefix.size()) == prefix)
                drop = true;
        if (!drop)
            out.emplace_back(entry);
    }
    for (const auto& [name, value] : set)
        out.push_back(name + "=" + value);
    return out;
}

SpawnResult Spawn(const SpawnRequest& request) {
    SpawnResult result;
    int ready[2] = {-1, -1};
    std::map<std::string, std::string> env = request.env;
    if (!request.readyVariable.empty()) {
        if (::pipe2(ready, O_CLOEXEC) != 0) {
            result.error = errno;
            return result;
        }
        // The child learns the descriptor as a decimal number. It holds there too, because fork
        // and exec keep descriptor numbers.
        env[request.readyVariable] = std::to_string(ready[1]);
    }
    std::vector<std::string> envStrings = MergeEnvironment(
        env, {"KOFRA_DRIVE_", "KOFRA_CWD", "KOFRA_CMDLINE", "KOFRA_TASK_", "KOFRA_DOS"});
    // Both arrays only point into request.argv and envStrings, which must stay unchanged until the
    // exec. They are built before the fork because allocating memory in the child could deadlock
    // on a lock that another thread held.
    std::vector<char*> argv, envp;
    for (const auto& a : request.argv)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    for (const auto& e : envStrings)
        envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    const std::string program = request.program.string();
    const std::string cwd = request.cwd.string();

    // Closes what is left of the ready pipe on every return below. With no readyVariable both ends
    // are -1 and nothing happens.
    struct PipeGuard {
        int* fds;
        ~PipeGuard() {
            CloseFd(fds[0]);
            CloseFd(fds[1]);
        }
    } readyGuard{ready};

    int console = -1;  // the terminal's master side, or the pipe's reading end
    int writer = -1;   // the pipe's writing end, the child's stdout and stderr
    std::string slaveName;
    if (request.terminal) {
        // O_NOCTTY keeps the terminal from becoming our own controlling terminal, and O_CLOEXEC
        // keeps the master side out of the interpreter.
        console = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
        if (console < 0 || ::grantpt(console) != 0 || ::unlockpt(console) != 0) {
            result.error = errno;
            CloseFd(console);
            return result;
        }
        char name[128];
        if (::ptsname_r(console, name, sizeof name) != 0) {
            result.error = errno;
            CloseFd(console);
            return result;
        }
        slaveName = name;
        struct winsize size {};
        size.ws_row = 25;  // a DOS screen
        size.ws_col = 80;
        ::ioctl(console, TIOCSWINSZ, &size);
        // The line discipline sees code page 850, one byte a character.
        termios mode{};
        if (::tcgetattr(console, &mode) == 0) {
            // With IUTF8 set, erasing a typed character would take bytes from 0x80 to 0xBF for
            // parts of a longer character and remove too much.
            mode.c_iflag &= ~tcflag_t(IUTF8);
            ::tcsetattr(console, TCSANOW, &mode);
        }
    } else {
        int pipeFds[2];
        if (::pipe2(pipeFds, O_CLOEXEC) != 0) {
            result.error = errno;
            return result;
        }
        console = pipeFds[0];
        writer = pipeFds[1];
        // Room for a burst of output while nobody polls.
        ::fcntl(console, F_SETPIPE_SZ, 1 << 20);
    }

    // Carries the child's errno back. A successful exec closes the writing end without a word, so
    // end of file means success.
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        result.error = errno;
        CloseFd(console);
        CloseFd(writer);
        return result;
    }

    const pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid < 0) {
        result.error = errno;
        CloseFd(console);
        CloseFd(writer);
        CloseFd(report[0]);
        CloseFd(report[1]);
        return result;
    }
    if (pid == 0) {
        ::close(report[0]);
        if (ready[1] >= 0)
            ::fcntl(ready[1], F_SETFD, 0);  // inherited by the interpreter only
        // The new session has no controlling terminal yet, which is what lets the child take the
        // pseudo-terminal as its own below.
        if (::setsid() < 0)
            ChildFail(report[1]);
        // A task does not outlive its program, however that ends: the interpreter hears
        // of it as a hang-up and ends its process group.
        ::prctl(PR_SET_PDEATHSIG, SIGHUP);
        // Checked after prctl, because a parent that died before that call sends no signal; the
        // child then already has another parent process.
        if (::getppid() != parent)
            _exit(127);  // gone already
        int in, out;
        if (request.terminal) {
            int slave = ::open(slaveName.c_str(), O_RDWR);
            if (slave < 0)
                ChildFail(report[1]);
            ::ioctl(slave, TIOCSCTTY, 0);
            in = out = slave;
        } else {
            in = ::open("/dev/null", O_RDONLY);
            if (in < 0)
                ChildFail(report[1]);
            out = writer;
        }
        // stdout and stderr share one open descriptor, so their output arrives in the order
        // written. The copies made by dup2 survive the exec although the pipe's ends are
        // close-on-exec.
        if (::dup2(in, 0) < 0 || ::dup2(out, 1) < 0 || ::dup2(out, 2) < 0)
            ChildFail(report[1]);
        // An empty cwd keeps our current directory. A failed chdir is reported like a failed exec,
        // by errno alone.
        if (!cwd.empty() && ::chdir(cwd.c_str()) != 0)
            ChildFail(report[1]);
        ::execve(program.c_str(), argv.data(), envp.data());
        ChildFail(report[1]);
    }

    ::close(report[1]);
    // Our copy has to go, or the reading end would never see end of file after the task has ended.
    // For a terminal it is -1 already.
    CloseFd(writer);
    int childErr = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &childErr, sizeof childErr);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    // A full int means that the child failed before or at the exec and is exiting. It is reaped
    // here, since the caller gets no pid to wait for.
    if (n == sizeof childErr) {
        int status;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        result.error = childErr ? childErr : ENOEXEC;
        CloseFd(console);
        return result;
    }
    result.pid = pid;
    // Our writing end is closed first; while it stayed open, poll could not see the hang-up that
    // marks the child as ready. POLLHUP is reported without being asked for. The result is not
    // looked at: after 5000 ms without a sign the task counts as started all the same.
    if (ready[0] >= 0) {
        CloseFd(ready[1]);
        pollfd p{ready[0], POLLIN, 0};
        while (::poll(&p, 1, 5000) < 0 && errno == EINTR) {
        }
    }
    ::fcntl(console, F_SETFL, ::fcntl(console, F_GETFL) | O_NONBLOCK);
    // On success the caller takes over both the descriptor and the child, which is neither closed
    // nor reaped here.
    result.console = console;
    return result;
}

}  // namespace task
