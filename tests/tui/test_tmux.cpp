// The terminal frontend in a real terminal: the program runs in a detached tmux session,
// keys go in with send-keys, and the screen is read back with capture-pane.
#include <gtest/gtest.h>

#include <csignal>
#include <utility>
#include <vector>

#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using namespace tmux_test;

class TmuxDesktop : public ::testing::TestWithParam<std::string> {
  protected:
    void SetUp() override {
        if (!HaveTmux())
            GTEST_SKIP() << "tmux is not installed";
        static int run = 0;
        dir_ = fs::temp_directory_path() /
               ("kofra-tui-test-" + std::to_string(::getpid()) + "-" + std::to_string(run++));
        // A help file with an index and one linked topic.
        drive_ = MakeTestDrive(
            dir_,
            "@index Inhaltsverzeichnis\nKofra für Windows\n[[300|Das Hauptfenster]]\n"
            "@topic 999 Inhaltsverzeichnis\nKofra für Windows\n[[300|Das Hauptfenster]]\n"
            "@topic 300 Das Hauptfenster\nDas Hauptfenster trägt das Menü.\n"
            "@topic 1024 Speicheroptionen\nWas gespeichert wird.\n");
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

// The other quit signals end the program as SIGTERM does: the terminal comes back from
// the alternate screen and the process ends by the signal.
TEST_P(TmuxDesktop, QuitSignalsRestoreTheTerminal) {
    for (const auto& [name, signal] : std::vector<std::pair<std::string, int>>{
             {"INT", SIGINT}, {"HUP", SIGHUP}, {"QUIT", SIGQUIT}}) {
        SCOPED_TRACE(name);
        TmuxSession t(GetParam(), drive_);
        t.WaitFor("Botschaftsfenster von Kofra");
        const std::string pid = t.Pid();
        ASSERT_FALSE(pid.empty());
        Shell("kill -" + name + " " + pid);
        auto until = std::chrono::steady_clock::now() + std::chrono::seconds(8);
        while (!t.Dead() && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        ASSERT_TRUE(t.Dead());
        const std::string s = t.Screen();
        EXPECT_EQ(s.find("Botschaftsfenster"), std::string::npos) << s;
        EXPECT_EQ(t.DeadStatus(), std::to_string(128 + signal));
    }
}

std::vector<std::string> Programs() {
    return {KOFRA_TUI_DEMO, KOFRA_KOFRAGUI};
}

INSTANTIATE_TEST_SUITE_P(Programs, TmuxDesktop, ::testing::ValuesIn(Programs()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             return fs::path(info.param).filename().string() == "kofragui"
                                        ? std::string("kofragui")
                                        : std::string("demo");
                         });

}  // namespace
