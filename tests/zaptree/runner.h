// Runs the built zaptree in a temporary directory tree, through pipes or a pseudo-terminal.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace zaptree_test {

namespace fs = std::filesystem;

// A fresh directory below the system's temporary directory, removed with everything in it at
// the end (links are removed, never followed).
class TempTree {
  public:
    TempTree();
    ~TempTree();
    const fs::path& Root() const { return root_; }
    // Whether path lies strictly inside the tree.
    bool Contains(const fs::path& path) const;

  private:
    fs::path root_;
};

struct RunOptions {
    fs::path cwd;                            // must lie inside a TempTree
    std::vector<std::string> args;           // after the program name
    std::map<std::string, std::string> env;  // besides LANG=C.UTF-8
    std::string input;                       // piped to standard input (pipe mode)
    std::optional<char> key;                 // pty mode: typed once the program waits for a key
    bool unprivileged = false;      // as root: run as nobody (the tree is handed to nobody)
    std::function<bool()> inChild;  // runs in the child before the program; false: skip
};

struct RunResult {
    bool started = false;  // false: inChild refused (the test skips)
    int exitCode = -1;
    std::string raw;     // standard output and error as written (pty: CR LF line ends)
    std::string output;  // as the user reads them: inside a DOS task (KOFRA_CWD given) the
                         // code page 850 of its console turned into UTF-8, as its window does
};

// Runs zaptree; the working directory is checked to lie inside `tree` before anything runs.
RunResult RunZaptree(const TempTree& tree, const RunOptions& options);
// Runs zaptree chrooted into `jail` (inside a TempTree), with the host's /usr (and /lib,
// /lib64) bound read-only inside it: there the program's "/" is the jail. Needs root.
RunResult RunZaptreeInJail(const TempTree& tree, const fs::path& jail, const std::string& input);

// Hands the tree to nobody (uid/gid 65534), so that an unprivileged run can work in it.
void HandToNobody(const fs::path& root);
bool IsRoot();

// Output with CR LF turned into LF, split into lines.
std::vector<std::string> Lines(const std::string& output);

}  // namespace zaptree_test
