/*
 * Builds a throwaway directory tree that stands for drives C: and D:, runs the interpreter in it
 * as a child process and collects what it wrote. Tests fill the tree with files and batches first,
 * then call Run, which hands the tree over in KOFRA_ environment variables and connects the
 * standard streams to files in the same tree. The effects of a batch are then read from the
 * RunResult, the report file or the drives. All paths hang on root_, which is deleted with the
 * object, so look at the files while it lives.
 */
#include "batch_run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <thread>

#include "platform/dos/codepage.h"

extern char** environ;

namespace testing_command {

namespace fs = std::filesystem;

std::string ReadHost(const fs::path& path) {
    // A file that cannot be opened gives an empty string, just like an empty file.
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

DosWorld::DosWorld() {
    std::string tmpl = (fs::temp_directory_path() / "kofracom-XXXXXX").string();
    root_ = ::mkdtemp(tmpl.data());
    fs::create_directories(C() / "KOFRA");
    fs::create_directories(D());
    fs::create_directories(Temp());
}

DosWorld::~DosWorld() {
    // The error_code overloads keep the destructor from throwing.
    std::error_code ec;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
}

void DosWorld::WriteFile(const fs::path& host, const std::string& bytes) const {
    fs::create_directories(host.parent_path());
    std::ofstream out(host, std::ios::binary | std::ios::trunc);
    out << bytes;
}

void DosWorld::WriteBatch(const fs::path& host, const std::vector<std::string>& lines) const {
    std::string text;
    for (auto& l : lines)
        text += l + "\r\n";
    WriteFile(host, text);
}

void DosWorld::InstallChild(const fs::path& host) const {
    fs::create_directories(host.parent_path());
    fs::copy_file(TEST_CHILD_BINARY, host, fs::copy_options::overwrite_existing);
    fs::permissions(host, fs::perms::owner_all);
}

std::string DosWorld::ReadReport() const {
    return ReadHost(Report());
}

RunResult DosWorld::Run(const std::string& batch, const std::string& cwd,
                        const std::map<std::string, std::string>& dosEnv, const std::string& input,
                        const std::map<std::string, std::string>& hostEnv) const {
    fs::path in = root_ / "stdin.txt", out = root_ / "stdout.txt";
    WriteFile(in, input);
    std::vector<std::string> env;
    // KOFRA_ variables of the host are dropped so that they cannot steer the run. Names in hostEnv
    // are dropped to avoid a second entry: "TMPDIR=/tmp" is compared as "TMPDIR".
    for (char** e = environ; *e; ++e) {
        std::string entry(*e);
        if (entry.rfind("KOFRA_", 0) != 0 && !hostEnv.count(entry.substr(0, entry.find('='))))
            env.push_back(entry);
    }
    for (auto& [k, v] : hostEnv)
        env.push_back(k + "=" + v);
    // The world's own drives and directory, unless the run gives them otherwise.
    for (const auto& [name, value] : std::map<std::string, std::string>{
             {"KOFRA_DRIVE_C", C().string()}, {"KOFRA_DRIVE_D", D().string()}, {"KOFRA_CWD", cwd}})
        if (!hostEnv.count(name))
            env.push_back(name + "=" + value);
    env.push_back("KOFRA_TEST_REPORT=" + Report().string());
    for (auto& [k, v] : dosEnv)
        env.push_back("KOFRA_ENV_" + k + "=" + v);
    std::vector<std::string> args = {KOFRACOM_BINARY, batch};
    // These pointers reach into the strings of args and env, so neither vector may change before
    // execve.
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    pid_t pid = ::fork();
    if (pid == 0) {
        ::setpgid(0, 0);  // so that a hung run ends with all it started
        int i = ::open(in.c_str(), O_RDONLY);
        int o = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        ::dup2(i, 0);
        ::dup2(o, 1);
        ::dup2(o, 2);
        ::chdir(root_.c_str());
        ::execve(argv[0], argv.data(), envp.data());
        // Reached only if execve fails; _exit skips the exit handlers and stream buffers copied
        // from the test process.
        _exit(126);
    }
    RunResult r;
    int status = 0;
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(kRunLimitSeconds);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() > end) {
            // The negative pid below addresses the child's whole process group; the blocking
            // waitpid then reaps the child.
            r.timedOut = true;
            ::kill(-pid, SIGKILL);
            ::waitpid(pid, &status, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    // An end by signal, a timeout included, gives -1.
    r.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    r.raw = ReadHost(out);
    // CR LF as one line end, as the window and the task log show it.
    std::string folded;
    // Only a CR directly before LF goes: "a\r\r\nb" becomes "a\r\nb".
    for (std::size_t i = 0; i < r.raw.size(); ++i)
        if (!(r.raw[i] == '\r' && i + 1 < r.raw.size() && r.raw[i + 1] == '\n'))
            folded += r.raw[i];
    r.output = dos::OemToUtf8(folded);
    return r;
}

}  // namespace testing_command
