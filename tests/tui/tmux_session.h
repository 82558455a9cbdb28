// A program in a real terminal: a detached tmux session on a socket of its own; keys go in
// with send-keys, the screen comes back with capture-pane.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tmux_test {

namespace fs = std::filesystem;

inline std::string Shell(const std::string& command, int* status = nullptr) {
    std::string out;
    FILE* p = ::popen(command.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    std::size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int rc = ::pclose(p);
    if (status)
        *status = WIFEXITED(rc) ? WEXITSTATUS(rc) : -1;
    return out;
}

inline std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

inline bool HaveTmux() {
    int status = 0;
    Shell("command -v tmux >/dev/null 2>&1", &status);
    return status == 0;
}

class TmuxSession {
  public:
    // The program runs under sh, which notes its process id and then its exit status in
    // files beside the drive. A `held` program starts only at Release().
    TmuxSession(const std::string& program, const fs::path& drive, int width = 120, int height = 40,
                const std::string& env = "", bool held = false) {
        socket_ = "kofra-tui-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++);
        conf_ = drive.parent_path() / (socket_ + ".conf");
        std::ofstream(conf_) << "set -g remain-on-exit on\nset -g default-terminal screen\n";
        pidFile_ = drive.parent_path() / "pid";
        statusFile_ = drive.parent_path() / "status";
        std::string run = "LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=screen " + env + " " + Quote(program) +
                          " --drive C=" + Quote(drive.string()) + " --free-memory 600000";
        std::string hold;
        if (held) {
            gate_ = drive.parent_path() / (socket_ + ".gate");
            ::mkfifo(gate_.c_str(), 0600);
            hold = "read _ < " + Quote(gate_.string()) + "; ";
        }
        // No core file is left behind when a test ends the program with SIGQUIT.
        std::string cmd = "sh -c " + Quote(hold + "sh -c " +
                                           Quote("ulimit -c 0; echo $$ > " +
                                                 Quote(pidFile_.string()) + "; exec env " + run) +
                                           "; echo $? > " + Quote(statusFile_.string()));
        Tmux("-f " + Quote(conf_.string()) + " new-session -d -s main -x " + std::to_string(width) +
             " -y " + std::to_string(height) + " " + Quote(cmd));
    }
    ~TmuxSession() {
        Tmux("kill-server");
        std::error_code ec;
        fs::remove(conf_, ec);
        if (!gate_.empty())
            fs::remove(gate_, ec);
    }
    // A held program starts.
    void Release() { std::ofstream(gate_) << "\n"; }
    // Everything the program writes to the terminal from now on is appended to `file`.
    void PipeOutput(const fs::path& file) {
        Tmux("pipe-pane -t main " + Quote("cat >> " + Quote(file.string())));
    }
    std::string Tmux(const std::string& args, int* status = nullptr) {
        return Shell("tmux -L " + socket_ + " " + args + " 2>&1", status);
    }
    std::string Screen() { return Tmux("capture-pane -p -t main"); }
    void Keys(const std::string& keys) { Tmux("send-keys -t main " + keys); }
    // Waits until the screen holds (or no longer holds) a text and has settled (two captures
    // in a row alike, so a half-drawn screen is not taken); answers the last screen.
    std::string WaitFor(const std::string& text, bool present = true, int ms = 8000) {
        auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        std::string screen;
        std::string previous;
        do {
            screen = Screen();
            if ((screen.find(text) != std::string::npos) == present && screen == previous)
                return screen;
            previous = screen;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        } while (std::chrono::steady_clock::now() < until);
        ADD_FAILURE() << (present ? "never shown: " : "still shown: ") << text << "\n" << screen;
        return screen;
    }
    bool Dead() { return Tmux("display -p -t main '#{pane_dead}'").find('1') == 0; }
    // The program's exit status as the shell saw it (128 + N for signal N).
    std::string DeadStatus() {
        std::string s;
        std::getline(std::ifstream(statusFile_) >> std::ws, s);
        return s;
    }
    std::string Pid() {
        std::string s;
        std::getline(std::ifstream(pidFile_) >> std::ws, s);
        return s;
    }

  private:
    static inline int counter_ = 0;
    std::string socket_;
    fs::path conf_;
    fs::path pidFile_;
    fs::path statusFile_;
    fs::path gate_;  // a held program waits for a line from this FIFO
};

// The line of the screen that holds a text, or "".
inline std::string LineWith(const std::string& screen, const std::string& text) {
    std::size_t at = screen.find(text);
    if (at == std::string::npos)
        return "";
    std::size_t b = screen.rfind('\n', at);
    std::size_t e = screen.find('\n', at);
    return screen.substr(
        b == std::string::npos ? 0 : b + 1,
        (e == std::string::npos ? screen.size() : e) - (b == std::string::npos ? 0 : b + 1));
}

// A fresh drive C: for a run of the program: its directory with two archivers for the
// discovery to find (they are never run) and a help file; answers the drive's directory.
inline fs::path MakeTestDrive(const fs::path& dir, const std::string& helpFile) {
    fs::remove_all(dir);
    fs::path drive = dir / "c";
    fs::create_directories(drive / "KOFRA");
    fs::create_directories(drive / "PACKER");
    std::ofstream(drive / "PACKER" / "PKZIP.EXE") << "";
    std::ofstream(drive / "PACKER" / "PKUNZIP.EXE") << "";
    std::ofstream(drive / "KOFRA" / "KOFRAGUI.HLP") << helpFile;
    return drive;
}

// Where a text first stands on a screen: its column (in characters) and row.
inline std::optional<std::pair<int, int>> Locate(const std::string& screen,
                                                 const std::string& text) {
    int row = 0;
    std::size_t start = 0;
    while (start <= screen.size()) {
        std::size_t end = screen.find('\n', start);
        std::string line = screen.substr(start, end == std::string::npos ? end : end - start);
        if (std::size_t at = line.find(text); at != std::string::npos) {
            int col = 0;
            for (std::size_t i = 0; i < at; ++i)
                col += (static_cast<unsigned char>(line[i]) & 0xC0) != 0x80;
            return std::make_pair(col, row);
        }
        if (end == std::string::npos)
            break;
        start = end + 1;
        ++row;
    }
    return std::nullopt;
}

// The screen's rows.
inline std::vector<std::string> Rows(const std::string& screen) {
    std::vector<std::string> rows;
    std::size_t start = 0;
    while (start < screen.size()) {
        std::size_t end = screen.find('\n', start);
        rows.push_back(screen.substr(start, end == std::string::npos ? end : end - start));
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return rows;
}

// A click of the left button at a cell, as an SGR mouse report (press and release).
inline void Click(TmuxSession& t, int x, int y) {
    for (char final : {'M', 'm'}) {
        std::string report = "\033[<0;" + std::to_string(x + 1) + ";" + std::to_string(y + 1);
        report += final;
        std::string hex;
        for (unsigned char c : report) {
            char b[4];
            std::snprintf(b, sizeof b, "%02x ", c);
            hex += b;
        }
        t.Keys("-H " + hex);
    }
}

}  // namespace tmux_test
