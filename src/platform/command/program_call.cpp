// Finding a program in the DOS world and running the host executable behind it.
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <map>

#include "platform/command/batch_line.h"
#include "platform/command/console.h"
#include "platform/command/host_file.h"
#include "platform/command/host_spawn.h"
#include "platform/command/interpreter.h"
#include "platform/command/messages.h"
#include "platform/dos/environment.h"

extern char** environ;

namespace command {

namespace {

// Executable extensions, in the order DOS tries them.
constexpr std::array<std::string_view, 3> kExtensions = {"COM", "EXE", "BAT"};

// The paths a program word may name, in the order DOS tries them: as given when it has an
// extension (one of the three), else with .COM, .EXE and .BAT in turn.
void AddCandidates(const std::string& path, std::vector<std::string>& out) {
    auto slash = path.find_last_of("\\:");
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty())
        return;
    if (auto dot = name.find('.'); dot != std::string::npos) {
        std::string ext = dos::UpperAscii(name.substr(dot + 1));
        for (auto e : kExtensions)
            if (ext == e)
                out.push_back(path);
        return;
    }
    for (auto e : kExtensions)
        out.push_back(path + "." + std::string(e));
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

std::optional<dos::FoundFile> Interpreter::FindProgram(std::string_view word) const {
    std::string name(word);
    if (name.find_first_of("*?") != std::string::npos)
        return std::nullopt;
    std::vector<std::string> candidates;
    AddCandidates(name, candidates);
    // A path with a drive or a directory is taken as it is; a bare name is looked for in
    // the current directory, then along PATH.
    if (name.find_first_of("\\:") == std::string::npos && !candidates.empty()) {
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
            AddCandidates(dir + name, candidates);
        }
    }
    // Each directory is looked up once for all three extensions.
    return fs_.FirstFile(candidates);
}

void Interpreter::CallProgram(const dos::FoundFile& program, std::string_view tail) {
    const std::string& dosPath = program.dos;
    // A program is a regular file; a FIFO or a device under a program's name is not run.
    if (!program.regular) {
        ErrLine(kNotAFile + dosPath);
        return;
    }
    HostFile file = OpenFoundFileForPeek(program.host);
    if (file.fd < 0 &&
        (file.error == HostFileError::kNotAFile || file.error == HostFileError::kDirectory)) {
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

    // The host's own variables (they stay as they are while the batch runs), then the DOS
    // world's as it is now.
    if (!hostEnvironment_) {
        hostEnvironment_.emplace();
        for (char** e = environ; e && *e; ++e) {
            std::string_view entry(*e);
            if (entry.rfind(dos::kEnvDrivePrefix, 0) == 0 || entry.rfind(dos::kEnvCwd, 0) == 0 ||
                entry.rfind(dos::kEnvDosPrefix, 0) == 0 || entry.rfind("KOFRA_CMDLINE=", 0) == 0)
                continue;
            hostEnvironment_->emplace_back(entry);
        }
    }
    std::map<std::string, std::string> vars = fs_.EnvironmentForChild();
    std::map<std::string, std::string> dosVars;
    for (const auto& [name, value] : env_.Entries())
        dosVars[name] = value;
    vars.merge(dos::DosEnvironmentForChild(dosVars));
    vars["KOFRA_CMDLINE"] = std::string(tail);
    std::vector<std::string> dosWorld;
    dosWorld.reserve(vars.size());
    for (const auto& [name, value] : vars)
        dosWorld.push_back(name + "=" + value);

    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    envp.reserve(hostEnvironment_->size() + dosWorld.size() + 1);
    for (auto& e : *hostEnvironment_)
        envp.push_back(e.data());
    for (auto& e : dosWorld)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    auto cwd = fs_.HostPath(fs_.GetDir());

    int err = 0;
    pid_t pid = SpawnHost(program.host.c_str(), argv.data(), envp.data(),
                          cwd ? cwd->c_str() : nullptr, err);
    if (pid < 0) {
        // No host program behind the name: a DOS binary such as a .COM file, or a file
        // we may not run.
        if (err == ENOEXEC)
            CallDosProgram(dosPath, tail);
        else if (err == EACCES)
            ErrLine(kAccessDenied);
        else
            ErrLine(kCannotStart + dosPath);
        return;
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        lastExitCode_ = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        lastExitCode_ = 128 + WTERMSIG(status);
}

}  // namespace command
