// Running host programs (Info-ZIP, arj, lhasa, the companion stand-ins) with an argument
// vector, never through a shell, and small host file helpers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace standin {

struct ToolResult {
    int exitCode = -1;   // 127 when the program could not be started
    std::string output;  // stdout and stderr, when captured
};

struct ToolCall {
    std::vector<std::string> argv;  // argv[0]: a name searched along the host PATH, or a path
    std::filesystem::path cwd;
    std::optional<std::string> input;        // fed to stdin; otherwise stdin is /dev/null
    bool capture = true;                     // otherwise output goes to our own stdout
    std::map<std::string, std::string> env;  // set (or replaced) in the child's environment
};

ToolResult RunTool(const ToolCall& call);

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
// Moves a file, copying when the two places lie on different file systems.
bool MoveHostFile(const std::filesystem::path& from, const std::filesystem::path& to);

}  // namespace standin
