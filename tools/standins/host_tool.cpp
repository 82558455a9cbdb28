#include "host_tool.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace standin {

namespace fs = std::filesystem;

ToolResult RunTool(const ToolCall& call) {
    ToolResult result;
    if (call.argv.empty())
        return result;
    int inPipe[2] = {-1, -1}, outPipe[2] = {-1, -1};
    if (call.input && pipe2(inPipe, O_CLOEXEC) != 0)
        return result;
    if (call.capture && pipe2(outPipe, O_CLOEXEC) != 0)
        return result;
    std::fflush(stdout);
    std::fflush(stderr);
    pid_t pid = fork();
    if (pid < 0)
        return result;
    if (pid == 0) {
        if (!call.cwd.empty() && chdir(call.cwd.c_str()) != 0)
            _exit(127);
        if (call.input) {
            dup2(inPipe[0], 0);
        } else {
            int devnull = open("/dev/null", O_RDONLY);
            if (devnull >= 0)
                dup2(devnull, 0);
        }
        if (call.capture) {
            dup2(outPipe[1], 1);
            dup2(outPipe[1], 2);
        }
        for (auto& [name, value] : call.env)
            setenv(name.c_str(), value.c_str(), 1);
        std::vector<char*> argv;
        for (auto& a : call.argv)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (call.input)
        close(inPipe[0]);
    if (call.capture)
        close(outPipe[1]);
    std::size_t written = 0;
    int inFd = call.input ? inPipe[1] : -1;
    int outFd = call.capture ? outPipe[0] : -1;
    if (inFd >= 0 && call.input->empty()) {
        close(inFd);
        inFd = -1;
    }
    signal(SIGPIPE, SIG_IGN);
    while (inFd >= 0 || outFd >= 0) {
        pollfd fds[2];
        int n = 0;
        if (inFd >= 0)
            fds[n++] = {inFd, POLLOUT, 0};
        if (outFd >= 0)
            fds[n++] = {outFd, POLLIN, 0};
        if (poll(fds, nfds_t(n), -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < n; ++i) {
            if (fds[i].fd == inFd && (fds[i].revents & (POLLOUT | POLLERR | POLLHUP))) {
                ssize_t w = write(inFd, call.input->data() + written, call.input->size() - written);
                if (w > 0)
                    written += std::size_t(w);
                if (w < 0 || written >= call.input->size()) {
                    close(inFd);
                    inFd = -1;
                }
            } else if (fds[i].fd == outFd && (fds[i].revents & (POLLIN | POLLERR | POLLHUP))) {
                char buf[4096];
                ssize_t r = read(outFd, buf, sizeof buf);
                if (r > 0) {
                    result.output.append(buf, std::size_t(r));
                } else if (r == 0 || errno != EINTR) {
                    close(outFd);
                    outFd = -1;
                }
            }
        }
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return result;
}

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

TempDir::TempDir(const fs::path& parent) {
    std::string templ = (parent / ".kofra-standin-XXXXXX").string();
    if (mkdtemp(templ.data()))
        path_ = templ;
}

TempDir::~TempDir() {
    if (!path_.empty()) {
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
}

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
    out.close();
    return bool(out);
}

std::int64_t HostMtime(const fs::path& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0)
        return 0;
    return std::int64_t(st.st_mtime);
}

void SetHostMtime(const fs::path& path, std::int64_t unixTime) {
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = time_t(unixTime);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    utimensat(AT_FDCWD, path.c_str(), times, 0);
}

bool MoveHostFile(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::rename(from, to, ec);
    if (!ec)
        return true;
    ec.clear();
    fs::copy_file(from, to, fs::copy_options::overwrite_existing, ec);
    if (ec)
        return false;
    SetHostMtime(to, HostMtime(from));
    fs::remove(from, ec);
    return true;
}

}  // namespace standin
