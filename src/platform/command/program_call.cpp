// Finding a program in the DOS world and running the host executable behind it.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>

#include "platform/command/batch_line.h"
#include "platform/command/console.h"
#include "platform/command/host_file.h"
#include "platform/command/interpreter.h"
#include "platform/command/messages.h"
#include "platform/dos/environment.h"

extern char** environ;

namespace command {

namespace {

// Executable extensions, in the order DOS tries them.
constexpr std::array<std::string_view, 3> kExtensions = {"COM", "EXE", "BAT"};

// The first existing program of a name: as given when it has an extension, else with
// .COM, .EXE and .BAT tried in turn.
std::optional<std::string> Probe(const dos::FileSystem& fs, const std::string& path) {
    auto slash = path.find_last_of("\\:");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty())
        return std::nullopt;
    auto isFile = [&fs](const std::string& p) { return fs.Exists(p) && !fs.IsDirectory(p); };
    if (auto dot = name.find('.'); dot != std::string::npos) {
        std::string ext = dos::UpperAscii(name.substr(dot + 1));
        bool executable = false;
        for (auto e : kExtensions)
            executable = executable || ext == e;
        if (!executable || !isFile(path))
            return std::nullopt;
        return fs.FullPath(path);
    }
    for (auto e : kExtensions) {
        std::string candidate = path + "." + std::string(e);
        if (isFile(candidate))
            return fs.FullPath(candidate);
    }
    return std::nullopt;
}

// A real DOS program: an "MZ" executable, or a .COM file that is no host program (neither
// an ELF file nor a script).
bool IsDosExecutable(int fd, std::string_view dosPath) {
    char head[4] = {0, 0, 0, 0};
    ssize_t n;
    do {
        n = ::pread(fd, head, sizeof head, 0);
    } while (n < 0 && errno == EINTR);
    std::string_view h(head, n > 0 ? static_cast<std::size_t>(n) : 0);
    if (h.substr(0, 2) == "MZ" || h.substr(0, 2) == "ZM")
        return true;
    bool com = dosPath.size() > 4 && dos::UpperAscii(dosPath.substr(dosPath.size() - 4)) == ".COM";
    return com &&
           h != "\x7F"
                "ELF" &&
           h.substr(0, 2) != "#!";
}

}  // namespace

std::optional<std::string> Interpreter::FindProgram(std::string_view word) const {
    std::string name(word);
    if (name.find_first_of("*?") != std::string::npos)
        return std::nullopt;
    // A path with a drive or a directory is taken as it is.
    if (name.find_first_of("\\:") != std::string::npos)
        return Probe(fs_, name);
    if (auto found = Probe(fs_, name))
        return found;
    std::string path = env_.Get("PATH").value_or("");
    std::size_t start = 0;
    while (start <= path.size()) {
        std::size_t end = path.find(';', start);
        if (end == std::string::npos)
            end = path.size();
        std::string dir = Trim(std::string_view(path).substr(start, end - start));
        start = end + 1;
        if (dir.empty())
            continue;
        if (dir.back() != '\\' && dir.back() != ':')
            dir += '\\';
        if (auto found = Probe(fs_, dir + name))
            return found;
    }
    return std::nullopt;
}

void Interpreter::CallProgram(const std::string& dosPath, std::string_view tail) {
    auto host = fs_.HostPath(dosPath);
    if (!host) {
        ErrLine(kBadCommand);
        return;
    }
    // A program is a regular file; a FIFO or a device under a program's name is not run.
    HostFile file = OpenHostFileForReading(*host);
    if (file.fd < 0 && file.error == HostFileError::kNotAFile) {
        ErrLine(kNotAFile + dosPath);
        return;
    }
    bool dosProgram = file.fd >= 0 && IsDosExecutable(file.fd, dosPath);
    if (file.fd >= 0)
        ::close(file.fd);
    if (dosProgram) {
        CallDosProgram(dosPath, tail);
        return;
    }

    // Arguments as the program's runtime would split its tail; the tail itself beside them.
    std::vector<std::string> args = {dosPath};
    for (auto& word : SplitBlanks(tail))
        args.push_back(word);

    std::map<std::string, std::string> vars = fs_.EnvironmentForChild();
    std::map<std::string, std::string> dosVars;
    for (const auto& [name, value] : env_.Entries())
        dosVars[name] = value;
    vars.merge(dos::DosEnvironmentForChild(dosVars));
    vars["KOFRA_CMDLINE"] = std::string(tail);
    std::vector<std::string> envStrings;
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        if (entry.rfind(dos::kEnvDrivePrefix, 0) == 0 || entry.rfind(dos::kEnvCwd, 0) == 0 ||
            entry.rfind(dos::kEnvDosPrefix, 0) == 0 || entry.rfind("KOFRA_CMDLINE=", 0) == 0)
            continue;
        envStrings.emplace_back(entry);
    }
    for (const auto& [name, value] : vars)
        envStrings.push_back(name + "=" + value);

    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envStrings)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    std::string hostProgram = host->string();
    auto cwd = fs_.HostPath(fs_.GetDir());
    std::string hostCwd = cwd ? cwd->string() : std::string();

    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        ErrLine(kCannotStart + dosPath);
        return;
    }
    pid_t pid = ::fork();
    if (pid < 0) {
        ::close(report[0]);
        ::close(report[1]);
        ErrLine(kCannotStart + dosPath);
        return;
    }
    if (pid == 0) {
        ::close(report[0]);
        if (hostCwd.empty() || ::chdir(hostCwd.c_str()) == 0)
            ::execve(hostProgram.c_str(), argv.data(), envp.data());
        int err = errno;
        ssize_t n = ::write(report[1], &err, sizeof err);
        (void)n;
        _exit(127);
    }
    ::close(report[1]);
    int childErr = 0;
    ssize_t n;
    do {
        n = ::read(report[0], &childErr, sizeof childErr);
    } while (n < 0 && errno == EINTR);
    ::close(report[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (n == sizeof childErr) {
        // No host program behind the name: a DOS binary such as a .COM file, or a file
        // we may not run.
        if (childErr == ENOEXEC)
            CallDosProgram(dosPath, tail);
        else if (childErr == EACCES)
            ErrLine(kAccessDenied);
        else
            ErrLine(kCannotStart + dosPath);
        return;
    }
    if (WIFEXITED(status))
        lastExitCode_ = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        lastExitCode_ = 128 + WTERMSIG(status);
}

}  // namespace command
