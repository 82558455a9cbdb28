// Running host programs (Info-ZIP, arj, lhasa, the companion stand-ins) with an argument
// vector, never through a shell, and small host file helpers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace standin {

struct ToolResult {
    int exitCode = -1;      // 127 when the program could not be started
    std::string output;     // stdout and stderr, when captured (stderr only with `onStdout`)
    bool timedOut = false;  // ended because it outlived its time bound
    // With `handOutputFile`: the anonymous file of the output, at its start; the caller
    // reads and closes it. -1 otherwise.
    int outputFile = -1;
};

struct ToolCall {
    std::vector<std::string> argv;  // argv[0]: a name searched along the host PATH, or a path
    std::filesystem::path cwd;
    std::optional<std::string> input;        // fed to stdin; otherwise stdin is /dev/null
    bool capture = true;                     // otherwise output goes to our own stdout
    std::map<std::string, std::string> env;  // set (or replaced) in the child's environment
    // The bytes the program works through (archive and files); its time bound grows with them.
    std::uint64_t workBytes = 0;
    // Receives standard output as it comes; false stops the program. Needs `capture`.
    std::function<bool(std::string_view)> onStdout;
    // Captured output gathers in an anonymous file and is read at the end: a tool that
    // writes a line for each of many files then never waits for us, nor wakes us for each
    // line. Not for the stand-ins, which keep ANSI when their output is a file.
    bool outputToFile = false;
    // With `outputToFile`: the file is handed over (ToolResult::outputFile) instead of read
    // into `output`, so that a long output never lies in memory whole.
    bool handOutputFile = false;
    // With `outputToFile`: the output as it grows, read every tenth of a second while the
    // program runs (it is handed over or read whole at the end all the same).
    std::function<void(std::string_view)> whileRunning = nullptr;
};

// Runs the program and waits for it, at most its time bound (ToolBound); past that it is
// killed and `timedOut` set. The program dies with the stand-in.
ToolResult RunTool(const ToolCall& call);

// Seconds a program may take for `workBytes`: a base (KOFRA_TOOL_SECONDS, else 20) and one
// second for every 512 KB, far below what any of the tools needs.
int ToolBound(std::uint64_t workBytes);

// Says what went wrong with a run in the archiver's style ("arj did not finish in time and
// was stopped"), or "" when it ended normally with exit code 0.
std::string ToolFailure(const std::string& tool, const ToolResult& result);

// Sets up the process of a stand-in: a write past a file size limit fails with an error
// instead of killing the process, so the stand-in can report it and keep the old file.
void StartStandin();

// Full host path of a program on the host PATH.
std::optional<std::filesystem::path> FindHostTool(const std::string& name);

// A fresh directory below `parent`, removed with everything in it when destroyed.
class TempDir {
  public:
    explicit TempDir(const std::filesystem::path& parent);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    bool Ok() const { return !path_.empty(); }
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

std::optional<std::string> ReadHostFile(const std::filesystem::path& path);
bool WriteHostFile(const std::filesystem::path& path, const std::string& bytes);
std::int64_t HostMtime(const std::filesystem::path& path);
void SetHostMtime(const std::filesystem::path& path, std::int64_t unixTime);

}  // namespace standin
