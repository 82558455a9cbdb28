// A temporary DOS world (C: and D: on temp directories) and runs of the built interpreter.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace testing_command {

struct RunResult {
    bool timedOut = false;  // still running after kRunLimit: ended by force
    int exitCode = -1;
    std::string raw;     // standard output and error as written: code page 850
    std::string output;  // the same as the DOS window shows it: UTF-8
};

// A run that takes longer has hung.
inline constexpr int kRunLimitSeconds = 10;

class DosWorld {
  public:
    DosWorld();
    ~DosWorld();
    std::filesystem::path C() const { return root_ / "c"; }
    std::filesystem::path D() const { return root_ / "d"; }
    std::filesystem::path Report() const { return root_ / "report.txt"; }

    // Writes a host file below a drive directory (creating its directories); `bytes` as given.
    void WriteFile(const std::filesystem::path& host, const std::string& bytes) const;
    // A batch with CR LF line ends.
    void WriteBatch(const std::filesystem::path& host, const std::vector<std::string>& lines) const;
    // Installs the test child at a host path (executable).
    void InstallChild(const std::filesystem::path& host) const;
    std::string ReadReport() const;

    // Runs kofracom on a batch with the DOS current directory `cwd`, the DOS variables
    // `dosEnv`, `input` as standard input and `hostEnv` set in its environment (which may
    // give KOFRA_DRIVE_C, KOFRA_DRIVE_D and KOFRA_CWD otherwise, or empty). A run that hangs
    // is ended after kRunLimitSeconds.
    RunResult Run(const std::string& batch, const std::string& cwd = "C:\\KOFRA",
                  const std::map<std::string, std::string>& dosEnv = {},
                  const std::string& input = "",
                  const std::map<std::string, std::string>& hostEnv = {}) const;
    // A directory of the world's own for the host's temporary files (TMPDIR).
    std::filesystem::path Temp() const { return root_ / "tmp"; }

  private:
    std::filesystem::path root_;
};

std::string ReadHost(const std::filesystem::path& path);

}  // namespace testing_command
