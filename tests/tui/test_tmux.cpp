// The terminal frontend in a real terminal: the program runs in a detached tmux session,
// keys go in with send-keys, and the screen is read back with capture-pane.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Shell(const std::string& command, int* status = nullptr) {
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

std::string Quote(const std::string& s) {
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

bool HaveTmux() {
    int status = 0;
    Shell("command -v tmux >/dev/null 2>&1", &status);
    return status == 0;
}

class TmuxSession {
  public:
    // The program runs under sh, which notes its process id and then its exit status in
    // files beside the drive.
    TmuxSession(const std::string& program, const fs::path& drive) {
        socket_ = "kofra-tui-" + std::to_string(::getpid()) + "-" + std::to_string(counter_++);
        conf_ = drive.parent_path() / (socket_ + ".conf");
        std::ofstream(conf_) << "set -g remain-on-exit on\nset -g default-terminal screen\n";
        pidFile_ = drive.parent_path() / "pid";
        statusFile_ = drive.parent_path() / "status";
        std::string run = "LANG=C.UTF-8 LC_ALL=C.UTF-8 TERM=screen " + Quote(program) +
                          " --drive C=" + Quote(drive.string()) + " --free-memory 600000";
        std::string cmd =
            "sh -c " +
            Quote("sh -c " + Quote("echo $$ > " + Quote(pidFile_.string()) + "; exec env " + run) +
                  "; echo $? > " + Quote(statusFile_.string()));
        Tmux("-f " + Quote(conf_.string()) + " new-session -d -s main -x 120 -y 40 " + Quote(cmd));
    }
    ~TmuxSession() {
        Tmux("kill-server");
        std::error_code ec;
        fs::remove(conf_, ec);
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
};

// The line of the screen that holds a text, or "".
std::string LineWith(const std::string& screen, const std::string& text) {
    std::size_t at = screen.find(text);
    if (at == std::string::npos)
        return "";
    std::size_t b = screen.rfind('\n', at);
    std::size_t e = screen.find('\n', at);
    return screen.substr(
        b == std::string::npos ? 0 : b + 1,
        (e == std::string::npos ? screen.size() : e) - (b == std::string::npos ? 0 : b + 1));
}

class TmuxDesktop : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (!HaveTmux())
            GTEST_SKIP() << "tmux is not installed";
        static int run = 0;
        dir_ = fs::temp_directory_path() /
               ("kofra-tui-test-" + std::to_string(::getpid()) + "-" + std::to_string(run++));
        fs::remove_all(dir_);
        drive_ = dir_ / "c";
        fs::create_directories(drive_ / "KOFRA");
        // Two archivers for the program's discovery to find (they are never run here).
        fs::create_directories(drive_ / "PACKER");
        std::ofstream(drive_ / "PACKER" / "PKZIP.EXE") << "";
        std::ofstream(drive_ / "PACKER" / "PKUNZIP.EXE") << "";
        // A help file with an index and one linked topic.
        std::ofstream(drive_ / "KOFRA" / "KOFRAGUI.HLP")
            << "@index Inhaltsverzeichnis\nKofra für Windows\n[[300|Das Hauptfenster]]\n"
               "@topic 999 Inhaltsverzeichnis\nKofra für Windows\n[[300|Das Hauptfenster]]\n"
               "@topic 300 Das Hauptfenster\nDas Hauptfenster trägt das Menü.\n"
               "@topic 1024 Speicheroptionen\nWas gespeichert wird.\n";
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
    fs::path drive_;
};

TEST_P(TmuxDesktop, MenuDialogAboutHelpAndExit) {
    TmuxSession t(GetParam(), drive_);
    std::string s = t.WaitFor("Botschaftsfenster von Kofra");
    EXPECT_NE(s.find("Kofra für Windows, V6.0"), std::string::npos) << s;
    EXPECT_NE(s.find("Packen"), std::string::npos) << s;
    EXPECT_NE(s.find("Optionen"), std::string::npos) << s;

    // Alt+O opens "&Optionen"; its popup lists the three entries.
    t.Keys("M-o");
    s = t.WaitFor("Speicheroptionen");
    EXPECT_NE(s.find("Protokollführung"), std::string::npos) << s;
    EXPECT_NE(s.find("Neu Initialisieren"), std::string::npos) << s;

    // "s" chooses "&Speicheroptionen": the dialog with its check boxes.
    t.Keys("s");
    s = t.WaitFor("Was soll gespeichert werden?");
    std::string before = LineWith(s, "Pfade speichern");
    ASSERT_FALSE(before.empty()) << s;
    // The focused box is marked without colours too.
    bool wasChecked = before.find("[X]►Pfade speichern") != std::string::npos;
    EXPECT_TRUE(wasChecked || before.find("[ ]►Pfade speichern") != std::string::npos) << before;
    EXPECT_NE(s.find("Abbruch"), std::string::npos) << s;

    // Space toggles the focused box.
    t.Keys("Space");
    s = t.WaitFor(wasChecked ? "[ ]►Pfade speichern" : "[X]►Pfade speichern");

    // Escape cancels.
    t.Keys("Escape");
    s = t.WaitFor("Was soll gespeichert werden?", false);

    // Alt+H opens "&Hilfe" with "Autoreninfo" highlighted; Enter shows the about box.
    t.Keys("M-h");
    t.WaitFor("Zeige-und-Helfe");
    t.Keys("Enter");
    s = t.WaitFor("Autoreninfo");
    EXPECT_GE(std::count(s.begin(), s.end(), '\n'), 1);
    std::size_t first = s.find("Kofra für Windows, V6.0");
    EXPECT_NE(s.find("Kofra für Windows, V6.0", first + 1), std::string::npos)
        << "the about box shows the program's name\n"
        << s;
    t.Keys("Enter");
    t.WaitFor("Autoreninfo", false);

    // F1 opens the help window on the index.
    t.Keys("F1");
    s = t.WaitFor("Hilfe - KOFRAGUI.HLP");
    EXPECT_NE(s.find("Inhaltsverzeichnis"), std::string::npos) << s;
    EXPECT_NE(s.find("Das Hauptfenster"), std::string::npos) << s;
    // Tab focuses the link, Enter follows it.
    t.Keys("Tab");
    t.Keys("Enter");
    s = t.WaitFor("Das Hauptfenster trägt das Menü.");
    t.Keys("Escape");
    t.WaitFor("Hilfe - KOFRAGUI.HLP", false);

    // Alt+F4 closes the main window; the program ends and the terminal is given back.
    t.Keys("M-F4");
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!t.Dead() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(t.Dead()) << t.Screen();
    EXPECT_EQ(t.DeadStatus(), "0");
    s = t.Screen();
    EXPECT_EQ(s.find("Botschaftsfenster"), std::string::npos) << s;
}

TEST_P(TmuxDesktop, MouseOpensMenuAndSignalRestoresTerminal) {
    TmuxSession t(GetParam(), drive_);
    std::string s = t.WaitFor("Botschaftsfenster von Kofra");
    // Click on "Optionen" in the menu bar (X10 mouse report: button, column, row, 1-based).
    std::size_t lineStart = 0;
    int row = 0, col = -1;
    for (std::size_t i = 0; i <= s.size(); ++i) {
        if (i == s.size() || s[i] == '\n') {
            std::string line = s.substr(lineStart, i - lineStart);
            std::size_t at = line.find("Optionen");
            if (at != std::string::npos) {
                // Columns count characters, not bytes.
                std::string head = line.substr(0, at);
                col = 0;
                for (unsigned char c : head)
                    col += (c & 0xC0) != 0x80;
                break;
            }
            ++row;
            lineStart = i + 1;
        }
    }
    ASSERT_GE(col, 0) << s;
    auto report = [&](int button, int x, int y) {
        char hex[64];
        std::snprintf(hex, sizeof hex, "1b 5b 4d %02x %02x %02x", 32 + button, 33 + x, 33 + y);
        t.Keys("-H " + std::string(hex));
    };
    report(0, col + 1, row);
    report(3, col + 1, row);
    s = t.WaitFor("Speicheroptionen");

    // SIGTERM ends the program; the terminal comes back from the alternate screen.
    std::string pid = t.Pid();
    ASSERT_FALSE(pid.empty());
    Shell("kill -TERM " + pid);
    auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
    while (!t.Dead() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_TRUE(t.Dead());
    s = t.Screen();
    EXPECT_EQ(s.find("Botschaftsfenster"), std::string::npos) << s;
    EXPECT_EQ(t.DeadStatus(), std::to_string(128 + SIGTERM));
}

std::vector<std::string> Programs() {
    std::vector<std::string> p = {KOFRA_TUI_DEMO};
#ifdef KOFRA_KOFRAGUI
    p.push_back(KOFRA_KOFRAGUI);
#endif
    return p;
}

INSTANTIATE_TEST_SUITE_P(Programs, TmuxDesktop, ::testing::ValuesIn(Programs()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return fs::path(info.param).filename().string() == "kofragui"
                                        ? std::string("kofragui")
                                        : std::string("demo");
                         });

}  // namespace
