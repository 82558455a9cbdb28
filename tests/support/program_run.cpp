/*
 * Starts host programs as child processes and collects their exit code and output. A headless run
 * writes the script file, passes its path and the transcript's on the command line, waits for the
 * program to end and only then reads the transcript back. The run over a temporary world adds that
 * world's drive options and goes the same way.
 */
#include "support/program_run.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>

#include "support/byte_files.h"

extern char** environ;

namespace kofra_test {

namespace fs = std::filesystem;

int Spawn(const std::vector<std::string>& args, const SpawnOptions& options) {
    if (args.empty())
        return 127;
    std::vector<std::string> argText = args;
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e)
        envText.emplace_back(*e);
    for (const auto& [name, value] : options.Env)
        envText.push_back(name + "=" + value);
    // The exec calls want null-terminated arrays of writable char pointers. The pointers are taken
    // only once argText and envText are complete, because a later push_back could move the strings
    // and leave them dangling.
    std::vector<char*> argv, envp;
    for (auto& a : argText)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : envText)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The directory changes first, so relative redirection paths, and a relative program path,
        // are resolved against Cwd.
        if (!options.Cwd.empty() && ::chdir(options.Cwd.c_str()) != 0)
            ::_exit(126);
        if (!options.Stdout.empty() && !std::freopen(options.Stdout.c_str(), "w", stdout))
            ::_exit(126);
        if (!options.Stderr.empty() && !std::freopen(options.Stderr.c_str(), "w", stderr))
            ::_exit(126);
        // execvpe searches the PATH of the calling process, not the one in envp, so a PATH given
        // in Env does not steer the lookup.
        if (options.SearchPath)
            ::execvpe(argv[0], argv.data(), envp.data());
        else
            ::execve(argv[0], argv.data(), envp.data());
        ::_exit(127);
    }
    if (pid < 0)
        return -1;
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::vector<std::string> SplitArgs(const std::string& line) {
    std::vector<std::string> args;
    std::string arg;
    bool inArg = false, quoted = false;
    for (char c : line) {
        // Quotes are dropped and only switch the mode, so A "B C"D gives A and B CD. Setting inArg
        // here lets "" yield an empty argument.
        if (c == '"') {
            quoted = !quoted;
            inArg = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inArg)
                args.push_back(arg);
            arg.clear();
            inArg = false;
        } else {
            arg += c;
            inArg = true;
        }
    }
    if (inArg)
        args.push_back(arg);
    return args;
}

std::string Capture(const std::string& command) {
    std::string out;
    if (FILE* p = ::popen(command.c_str(), "r")) {
        char buf[4096];
        for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, p)) > 0;)
            out.append(buf, n);
        ::pclose(p);
    }
    return out;
}

std::vector<std::string> HeadlessRun::Lines() const {
    return TextLines(Transcript);
}

HeadlessRun RunHeadless(const fs::path& program, const std::string& script,
                        const std::vector<std::string>& args, const fs::path& workDir,
                        const std::string& scriptName, const std::string& transcriptName,
                        const SpawnOptions& options) {
    const fs::path scriptPath = workDir / scriptName;
    const fs::path transcriptPath = workDir / transcriptName;
    WriteBytes(scriptPath, script);
    std::error_code ec;
    // Without this a program that fails before writing would seem to have produced the transcript
    // of the run before. A file that does not exist is no error here.
    fs::remove(transcriptPath, ec);
    std::vector<std::string> argv = {
        program.string(),       "--ui", "script", "--script", scriptPath.string(), "--transcript",
        transcriptPath.string()};
    argv.insert(argv.end(), args.begin(), args.end());
    HeadlessRun run;
    run.ExitCode = Spawn(argv, options);
    run.Transcript = ReadBytes(transcriptPath);
    return run;
}

HeadlessRun RunWithTasks(const fs::path& program, const std::string& script,
                         const TempWorld& world) {
    std::vector<std::string> args = world.DriveArgs();
    args.insert(args.end(), {"--winexec", "run", "--free-memory", "600000"});
    SpawnOptions quiet;
    quiet.Cwd = world.Root();
    quiet.Stdout = "/dev/null";
    return RunHeadless(program, script, args, world.Root(), "script.txt", "transcript.txt", quiet);
}

}  // namespace kofra_test
