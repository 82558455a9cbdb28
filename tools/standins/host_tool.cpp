/*
 * Runs a host program as a child process under a deadline, and adds small helpers for finding
 * programs, temporary directories, whole files and modification times. RunTool sets up the
 * descriptors, forks, serves the pipes with poll until they are closed, then waits for the child
 * to exit and turns its status into a ToolResult. ToolBound supplies the deadline, Drain reads
 * what the pipes and the output file hold, and ToolFailure puts a result into words. Output sent
 * to an anonymous file has no pipe to serve, so such a run is mostly spent in the wait for the
 * exit.
 */
#include "host_tool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace standin {

namespace fs = std::filesystem;

namespace {

using Clock = std::chrono::steady_clock;

// Reads what is there; false at end of file or on an error.
bool Drain(int fd, std::string* into, const std::function<bool(std::string_view)>* sink,
           bool& stop) {
    char buf[65536];
    ssize_t r = read(fd, buf, sizeof buf);
    // An interrupted or not yet ready read is not the end: true keeps the descriptor open, and the
    // caller tries again.
    if (r < 0 && (errno == EINTR || errno == EAGAIN))
        return true;
    if (r <= 0)
        return false;
    if (sink && *sink) {
        // A sink that refuses sets `stop`, yet the result is still true because the descriptor is
        // not at its end; callers with a sink must check both.
        if (!(*sink)(std::string_view(buf, std::size_t(r))))
            stop = true;
    } else if (into) {
        into->append(buf, std::size_t(r));
    }
    return true;
}

}  // namespace

// A setting that is zero, negative or not a number leaves the base at 20. For 10 MB of work,
// 10485760 / 524288 adds 20 seconds, 40 in all. The cap of seven days is applied in 64 bits before
// the cast, so a huge `workBytes` cannot overflow the int.
int ToolBound(std::uint64_t workBytes) {
    int base = 20;
    if (const char* s = std::getenv("KOFRA_TOOL_SECONDS")) {
        int v = std::atoi(s);
        if (v > 0)
            base = v;
    }
    std::uint64_t extra = workBytes / (512 * 1024);
    return int(std::min<std::uint64_t>(std::uint64_t(base) + extra, 7 * 24 * 3600));
}

// The timeout must be tested first: such a run was killed and also carries 128 + 9 = 137, which
// would read as a signal. Codes above 128 are taken as signals, so 139 is reported as signal 11.
std::string ToolFailure(const std::string& tool, const ToolResult& result) {
    if (result.timedOut)
        return tool + " did not finish in time and was stopped";
    if (result.exitCode == 127)
        return tool + " could not be started";
    if (result.exitCode > 128)
        return tool + " was ended by signal " + std::to_string(result.exitCode - 128);
    if (result.exitCode != 0)
        return tool + " failed (exit code " + std::to_string(result.exitCode) + ")";
    return {};
}

void StartStandin() {
    signal(SIGXFSZ, SIG_IGN);
    // Writing to a pipe whose reader is gone then returns EPIPE instead of ending the process.
    signal(SIGPIPE, SIG_IGN);
}

ToolResult RunTool(const ToolCall& call) {
    ToolResult result;
    if (call.argv.empty())
        return result;
    // With a sink, stdout needs a pipe of its own so that stderr can go to `output`; otherwise
    // both share one pipe or file and keep their order.
    bool split = call.capture && bool(call.onStdout);
    int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1}, errPipe[2] = {-1, -1};
    // If the anonymous file cannot be made, `outFile` stays -1 and the condition below creates a
    // pipe instead, so the output is still captured.
    int outFile =
        call.capture && !split && call.outputToFile ? memfd_create("tool-output", MFD_CLOEXEC) : -1;
    auto closeAll = [&] {
        for (int fd :
             {inPipe[0], inPipe[1], outPipe[0], outPipe[1], errPipe[0], errPipe[1], outFile})
            if (fd >= 0)
                close(fd);
    };
    // The descriptors are close-on-exec; only the copies dup2 makes as 0, 1 and 2 reach the
    // program. A failure here returns with `exitCode` still -1, which ToolFailure reports as a
    // failure.
    if ((call.input && pipe2(inPipe, O_CLOEXEC) != 0) ||
        (call.capture && outFile < 0 && pipe2(outPipe, O_CLOEXEC) != 0) ||
        (split && pipe2(errPipe, O_CLOEXEC) != 0)) {
        closeAll();
        return result;
    }
    // Text still in our buffers must go out first, or it would appear after the output of a child
    // that shares our stdout.
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) {
        closeAll();
        return result;
    }
    if (pid == 0) {
        // The tool ends with the stand-in, also when the stand-in is killed.
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // The parent may have died before prctl took effect, and then no death signal would come;
        // a changed parent id reveals that.
        if (getppid() != parent)
            _exit(127);
        // Ignored signals stay ignored across exec, so the default is restored for the program.
        signal(SIGPIPE, SIG_DFL);
        if (!call.cwd.empty() && chdir(call.cwd.c_str()) != 0)
            _exit(127);
        if (call.input) {
            dup2(inPipe[0], 0);
        } else {
            int devnull = open("/dev/null", O_RDONLY);
            if (devnull >= 0)
                dup2(devnull, 0);
        }
        if (outFile >= 0) {
            dup2(outFile, 1);
            dup2(outFile, 2);
        } else if (call.capture) {
            dup2(outPipe[1], 1);
            dup2(split ? errPipe[1] : outPipe[1], 2);
        }
        for (auto& [name, value] : call.env)
            setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        for (auto& a : call.argv)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. _exit skips the exit handlers and stdio buffers copied
        // from the parent, and 127 is the code ToolFailure reads as not started.
        _exit(127);
    }
    // The parent must drop the child's ends: while it held a write end itself, reading the output
    // would never reach end of file.
    for (int* end : {&inPipe[0], &outPipe[1], &errPipe[1]}) {
        if (*end >= 0)
            close(*end);
        *end = -1;
    }
    signal(SIGPIPE, SIG_IGN);
    auto deadline = Clock::now() + std::chrono::seconds(ToolBound(call.workBytes));
    std::size_t written = 0;
    int inFd = inPipe[1], outFd = outPipe[0], errFd = errPipe[0];
    inPipe[1] = outPipe[0] = errPipe[0] = -1;
    // Nothing to write, so closing at once gives the program its end of file on stdin.
    if (inFd >= 0 && call.input->empty()) {
        close(inFd);
        inFd = -1;
    }
    bool stop = false;
    while (!stop && (inFd >= 0 || outFd >= 0 || errFd >= 0)) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            result.timedOut = true;
            break;
        }
        pollfd fds[3];
        int n = 0;
        if (inFd >= 0)
            fds[n++] = {inFd, POLLOUT, 0};
        if (outFd >= 0)
            fds[n++] = {outFd, POLLIN, 0};
        if (errFd >= 0)
            fds[n++] = {errFd, POLLIN, 0};
        // Waiting at most a second at a time brings the loop back to the deadline check even when
        // nothing happens.
        int ready = poll(fds, nfds_t(n), int(std::min<long long>(left.count(), 1000)));
        if (ready < 0 && errno != EINTR)
            break;
        for (int i = 0; ready > 0 && i < n; ++i) {
            // A hang-up counts as an event too: Drain then reads 0 bytes and the descriptor is
            // closed, which lets the loop end.
            if (!fds[i].revents)
                continue;
            if (fds[i].fd == inFd) {
                ssize_t w = write(inFd, call.input->data() + written, call.input->size() - written);
                if (w > 0)
                    written += std::size_t(w);
                if ((w < 0 && errno != EINTR && errno != EAGAIN) || written >= call.input->size()) {
                    close(inFd);
                    inFd = -1;
                }
            } else if (fds[i].fd == outFd) {
                if (!Drain(outFd, &result.output, split ? &call.onStdout : nullptr, stop)) {
                    close(outFd);
                    outFd = -1;
                }
            } else if (fds[i].fd == errFd) {
                if (!Drain(errFd, &result.output, nullptr, stop)) {
                    close(errFd);
                    errFd = -1;
                }
            }
        }
    }
    for (int fd : {inFd, outFd, errFd})
        if (fd >= 0)
            close(fd);
    int status = 0;
    // A run stopped by its sink is killed like a late one but leaves `timedOut` false, so its exit
    // code is normally 137.
    if (result.timedOut || stop) {
        kill(pid, SIGKILL);
    } else {
        // Input given and output closed (or going to a file): the program may still be at
        // work. Its end wakes us through a process descriptor where the host has them.
        int exited = int(syscall(SYS_pidfd_open, pid, 0));
        const bool follow = outFile >= 0 && bool(call.whileRunning);
        off_t seen = 0;
        // The child writes through the same open file and so shares its offset. pread with a
        // separate `seen` leaves that offset alone; a plain read or lseek here would shift where
        // the child writes.
        auto readNew = [&] {
            char buf[65536];
            for (ssize_t n; (n = pread(outFile, buf, sizeof buf, seen)) > 0; seen += n)
                call.whileRunning(std::string_view(buf, std::size_t(n)));
        };
        while (true) {
            pid_t w = waitpid(pid, &status, WNOHANG);
            if (w == pid)
                break;
            if (w < 0 && errno != EINTR)
                break;
            auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (left.count() <= 0) {
                result.timedOut = true;
                kill(pid, SIGKILL);
                break;
            }
            if (exited >= 0) {
                pollfd end{exited, POLLIN, 0};
                poll(&end, 1, int(std::min<long long>(left.count(), follow ? 100 : 1000)));
            } else {
                // Without a process descriptor the exit is found by asking every 2 ms.
                usleep(2000);
            }
            if (follow)
                readNew();
        }
        if (exited >= 0)
            close(exited);
    }
    // The killed child has not been reaped yet; this blocking wait collects its status and leaves
    // no zombie.
    if (result.timedOut || stop) {
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    if (outFile >= 0 && call.handOutputFile) {
        // The child's writes left the shared offset at the end, so it is set back before the
        // caller, who now owns the descriptor, reads it.
        lseek(outFile, 0, SEEK_SET);
        result.outputFile = outFile;
    } else if (outFile >= 0) {
        bool ignored = false;
        lseek(outFile, 0, SEEK_SET);
        while (Drain(outFile, &result.output, nullptr, ignored)) {
        }
        close(outFile);
    }
    return result;
}

// The first match in PATH order wins. Empty entries are skipped rather than taken as the current
// directory.
std::optional<fs::path> FindHostTool(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::stringstream ss(dirs);
    std::string dir;
    while (std::getline(ss, dir, ':')) {
        if (dir.empty())
            continue;
        fs::path candidate = fs::path(dir) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::nullopt;
}

// mkdtemp replaces the X's in place. If it fails, `path_` stays empty, Ok() is false and the
// destructor removes nothing.
TempDir::TempDir(const fs::path& parent) {
    std::string templ = (parent / ".kofra-standin-XXXXXX").string();
    if (mkdtemp(templ.data()))
        path_ = templ;
}

TempDir::~TempDir() {
    if (!path_.empty()) {
        // The error_code overload reports failures without throwing a filesystem error out of the
        // destructor.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
}

// An empty file gives an empty string; nullopt is what a file that cannot be opened gives.
std::optional<std::string> ReadHostFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream ss;
    ss << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return ss.str();
}

bool WriteHostFile(const fs::path& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out)
        return false;
    out.write(bytes.data(), std::streamsize(bytes.size()));
    // Closing before the test flushes the buffer, so a full disk noticed only then still yields
    // false. The old content is already gone by that point.
    out.close();
    return bool(out);
}

// 0 stands for failure and cannot be told from a file dated at the epoch.
std::int64_t HostMtime(const fs::path& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return 0;
    return std::int64_t(st.st_mtime);
}

// Sets access and modification time alike, to whole seconds.
void SetHostMtime(const fs::path& path, std::int64_t unixTime) {
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = time_t(unixTime);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

}  // namespace standin
