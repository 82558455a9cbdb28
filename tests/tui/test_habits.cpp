// What users do in the program at the classic 80 by 24 terminal, in tmux: typing over an
// edit field's text, the tall dialogs and the help window on the screen, the focus in every
// control, message boxes in the middle, an icon's double click, reports that can be read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "tmux_session.h"

namespace {

namespace fs = std::filesystem;
using namespace tmux_test;

class TmuxHabits : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!HaveTmux())
            GTEST_SKIP() << "tmux is not installed";
        static int run = 0;
        dir_ = fs::temp_directory_path() /
               ("kofra-habits-" + std::to_string(::getpid()) + "-" + std::to_string(run++));
        drive_ = MakeTestDrive(dir_,
                               "@index Inhaltsverzeichnis\nKofra für Windows\n"
                               "@topic 1006 Laufwerk und Pfad\n"
                               "Wählen Sie das Verzeichnis.\n");
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::unique_ptr<TmuxSession> Start(int width = 80, int height = 24) {
        auto t =
            std::make_unique<TmuxSession>(KOFRA_KOFRAGUI, drive_, width, height,
                                          "XDG_STATE_HOME=" + Quote((dir_ / "state").string()));
        t->WaitFor("Botschaftsfenster von Kofra");
        return t;
    }
    fs::path Logs() const { return dir_ / "state" / "kofragui" / "tasks"; }

    fs::path dir_;
    fs::path drive_;
};

TEST_F(TmuxHabits, TheMessageWindowShowsTheSearchForTheProgramsAsItRuns) {
    // Everything the program writes to the terminal, from its start: the search's lines reach
    // the screen before the main window's menu bar does (whose mnemonics split its words).
    TmuxSession t(KOFRA_KOFRAGUI, drive_, 80, 24, "", true);
    const fs::path out = dir_ / "terminal.out";
    t.PipeOutput(out);
    t.Release();
    std::string s = t.WaitFor("Speicher - Sehr gut");
    EXPECT_NE(s.find("Entpacken"), std::string::npos) << s;
    std::string bytes;
    for (int i = 0; i < 100 && bytes.find("ntpacken") == std::string::npos; ++i) {
        std::ifstream in(out, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::size_t menuBar = bytes.find("ntpacken");
    ASSERT_NE(menuBar, std::string::npos) << bytes;
    for (const char* line : {"sucht nach", "PKZIP", "O.K.", "UNCRUSH", "DUPSEL"})
        EXPECT_LT(bytes.find(line), menuBar) << line;
}

TEST_F(TmuxHabits, TypingReplacesTheTextAnEditFieldSelectedOnFocus) {
    auto t = Start();
    // A macro recorded under the name "ALT"; the next recording offers that name again.
    t->Keys("M-m");
    t->WaitFor("Aufzeichnen");
    t->Keys("a");
    t->WaitFor("Den beschreibenden Makronamen eingeben");
    t->Keys("-l ALT");
    t->Keys("Enter");
    t->WaitFor("Makrodefinition läuft");
    t->Keys("M-m");
    t->Keys("a");
    t->WaitFor("Makrodefinition abgeschlossen");
    t->Keys("M-m");
    t->Keys("a");
    t->WaitFor("ALT____");
    // The field got the focus with its text selected: typing replaces it.
    t->Keys("-l NEU");
    std::string s = t->WaitFor("NEU____");
    EXPECT_EQ(s.find("ALTNEU"), std::string::npos) << s;
    // Shift+Home selects back to the start; typing replaces the selection.
    t->Keys("S-Home");
    t->Keys("-l Z");
    s = t->WaitFor("Z______");
    EXPECT_EQ(s.find("NEUZ"), std::string::npos) << s;
    t->Keys("Escape");
    t->WaitFor("Den beschreibenden Makronamen eingeben", false);
}

// The caption row of the dialog whose caption begins with `start`, and whether it ends in
// "..." right after `lastWord`, with the border after the centred text.
void ExpectCaptionCut(const std::string& screen, const std::string& start,
                      const std::string& lastWord) {
    std::string row = LineWith(screen, start);
    ASSERT_FALSE(row.empty()) << screen;
    std::size_t at = row.find(start);
    std::size_t more = row.find("...", at);
    ASSERT_NE(more, std::string::npos) << row;
    EXPECT_EQ(row.substr(more - lastWord.size(), lastWord.size()), lastWord) << row;
    EXPECT_NE(row.find(" ┐", more), std::string::npos) << row;
}

TEST_F(TmuxHabits, LongCaptionsAndMessageLinesCanBeReadAt80x24) {
    auto t = Start();
    // The two long captions of the pack flow end after a whole word.
    t->Keys("M-p");
    t->WaitFor("Laufwerk und Pfad der zu packenden Dateien");
    t->Keys("Enter");
    std::string s = t->WaitFor("Bitte bestimmen Sie");
    ExpectCaptionCut(s, "Bitte bestimmen Sie", "Dateien");
    EXPECT_EQ(s.find("spezifiziert w"), std::string::npos) << s;
    t->Keys("Down");
    t->Keys("Enter");
    t->WaitFor("Dateimaske eingeben");
    t->Keys("-l '*.*'");
    t->Keys("Enter");
    t->WaitFor("Welches Programm verwenden?");
    t->Keys("Enter");
    t->WaitFor("Wo soll das Archiv abgelegt werden?");
    t->Keys("Enter");
    s = t->WaitFor("Bitte den Namen des Archives");
    ExpectCaptionCut(s, "Bitte den Namen des Archives", "Suffix");
    EXPECT_EQ(s.find("Suffix eingeb"), std::string::npos) << s;
    t->Keys("Escape");
    t->WaitFor("Bitte den Namen des Archives", false);

    // The macro banner's 52-column line wraps in the 47 columns of the message window, and
    // its first lines stay in sight.
    t->Keys("M-m");
    t->WaitFor("Aufzeichnen");
    t->Keys("a");
    t->WaitFor("Den beschreibenden Makronamen eingeben");
    t->Keys("-l LANG");
    t->Keys("Enter");
    s = t->WaitFor("Aufzeichnung zu beenden.");
    EXPECT_NE(s.find("Makrodefinition läuft!"), std::string::npos) << s;
    auto wrapped = Locate(s, "MAKRO AUFZEICHNEN um");
    ASSERT_TRUE(wrapped) << s;
    std::vector<std::string> rows = Rows(s);
    const std::string& next = rows[std::size_t(wrapped->second + 1)];
    EXPECT_NE(next.find("║  die         *"), std::string::npos) << s;
}

TEST_F(TmuxHabits, TallDialogsAndTheHelpWindowFitTheScreen) {
    auto t = Start();
    t->Keys("M-p");
    std::string s = t->WaitFor("Laufwerk und Pfad der zu packenden Dateien");
    // 27 rows in the template's scale: the whole dialog and its button row on 24 rows.
    auto buttons = Locate(s, "Suchen");
    ASSERT_TRUE(buttons) << s;
    std::vector<std::string> rows = Rows(s);
    ASSERT_EQ(rows.size(), 24u);
    EXPECT_NE(rows[std::size_t(buttons->second)].find("Abbruch"), std::string::npos) << s;
    EXPECT_NE(rows[std::size_t(buttons->second)].find("Hilfe"), std::string::npos) << s;
    int bottom = -1;
    for (int r = buttons->second + 1; r < 24; ++r)
        if (rows[std::size_t(r)].find("└───") != std::string::npos)
            bottom = r;
    EXPECT_GT(bottom, buttons->second) << "the dialog's bottom edge is on the screen\n" << s;
    // F1 opens the help window on the screen, where it takes the keyboard.
    t->Keys("F1");
    s = t->WaitFor("Hilfe - KOFRAGUI.HLP");
    std::string caption = LineWith(s, "Hilfe - KOFRAGUI.HLP");
    EXPECT_NE(caption.find("╔"), std::string::npos) << s;
    EXPECT_NE(caption.find("╗"), std::string::npos) << s;
    EXPECT_NE(s.find("Wählen Sie das Verzeichnis."), std::string::npos) << s;
    t->Keys("Escape");
    s = t->WaitFor("Hilfe - KOFRAGUI.HLP", false);
    EXPECT_NE(s.find("Laufwerk und Pfad der zu packenden Dateien"), std::string::npos) << s;
    // Opened on a larger terminal and then shrunk, the help window comes back onto it.
    t->Tmux("resize-window -t main -x 120 -y 40");
    t->WaitFor("Laufwerk und Pfad der zu packenden Dateien");
    t->Keys("F1");
    t->WaitFor("Hilfe - KOFRAGUI.HLP");
    t->Tmux("resize-window -t main -x 80 -y 24");
    s = t->WaitFor("Hilfe - KOFRAGUI.HLP");
    caption = LineWith(s, "Hilfe - KOFRAGUI.HLP");
    EXPECT_NE(caption.find("╗"), std::string::npos) << s;
    t->Keys("Escape");
    t->WaitFor("Hilfe - KOFRAGUI.HLP", false);
    t->Keys("Escape");
    t->WaitFor("Laufwerk und Pfad der zu packenden Dateien", false);
}

TEST_F(TmuxHabits, FocusShowsInEveryControlAndALetterFindsAListEntry) {
    auto t = Start();
    t->Keys("M-p");
    t->WaitFor("Laufwerk und Pfad der zu packenden Dateien");
    // The path field has the focus: the terminal's cursor stands in it.
    std::string s = t->Screen();
    auto field = Locate(s, "Pfad:   ___");
    ASSERT_TRUE(field) << s;
    EXPECT_EQ(t->Tmux("display -p -t main '#{cursor_y}'"), std::to_string(field->second) + "\n");
    // Tab: the directory list, marked on its first row.
    t->Keys("Tab");
    t->WaitFor("►[KOFRA]");
    // A letter moves to the next entry beginning with it (the dialog puts it in the field).
    t->Keys("p");
    s = t->WaitFor("►[PACKER]");
    EXPECT_NE(s.find("packer\\"), std::string::npos) << s;
    // The file list, then the push buttons.
    t->Keys("Tab");
    t->Keys("Tab");
    t->WaitFor("►Suchen");
    t->Keys("Tab");
    t->WaitFor("►OK");
    t->Keys("Escape");
    t->WaitFor("Laufwerk und Pfad der zu packenden Dateien", false);
}

TEST_F(TmuxHabits, MessageBoxesStandInTheMiddleOfTheScreen) {
    auto t = Start();
    // No Dupsel on the drive: the command says so in a message box.
    t->Keys("M-s");
    std::string s = t->WaitFor("Dupsel nicht gefunden");
    std::vector<std::string> rows = Rows(s);
    int top = -1, bottom = -1, left = -1, right = -1;
    for (int r = 0; r < int(rows.size()); ++r) {
        const std::string& row = rows[std::size_t(r)];
        if (top < 0 && row.find("┌[-]") != std::string::npos &&
            row.find("Kofra für Windows, V6.0") != std::string::npos) {
            top = r;
            left = Locate(row, "┌")->first;
            right = Locate(row, "┐")->first;
        }
        if (top >= 0 && bottom < 0 && r > top && Locate(row, "└") &&
            Locate(row, "└")->first == left)
            bottom = r;
    }
    ASSERT_GE(top, 0) << s;
    ASSERT_GT(bottom, top) << s;
    EXPECT_LE(std::abs(left - (80 - 1 - right)), 1) << s;
    EXPECT_LE(std::abs(top - (24 - 1 - bottom)), 1) << s;
    t->Keys("Enter");
    t->WaitFor("Dupsel nicht gefunden", false);
}

TEST_F(TmuxHabits, ADoubleClickOnAnIconRestoresItsWindow) {
    auto t = Start();
    t->Keys("M-Space");
    t->WaitFor("Symbol");
    t->Keys("m");
    std::string s = t->WaitFor("▣ Kofra");
    EXPECT_EQ(s.find("Packen Entpacken"), std::string::npos) << s;
    auto icon = Locate(s, "▣ Kofra");
    ASSERT_TRUE(icon);
    Click(*t, icon->first + 3, icon->second);
    Click(*t, icon->first + 3, icon->second);
    s = t->WaitFor("Packen Entpacken");
    EXPECT_EQ(s.find("▣ Kofra"), std::string::npos) << s;
}

TEST_F(TmuxHabits, DupselsReportWaitsForAKeyAndTaskLogsAreKept) {
    fs::copy_file(KOFRA_DUPSEL, drive_ / "PACKER" / "DUPSEL.EXE");
    fs::permissions(drive_ / "PACKER" / "DUPSEL.EXE", fs::perms::owner_all);
    // Logs of earlier runs: only the newest 50 stay.
    fs::create_directories(Logs());
    for (int i = 0; i < 60; ++i) {
        fs::path old = Logs() / ("old-" + std::to_string(100 + i) + ".log");
        std::ofstream(old) << "alt";
        fs::last_write_time(old, fs::file_time_type::clock::now() - std::chrono::hours(200 - i));
    }
    auto t = Start();
    t->Keys("M-s");
    std::string s = t->WaitFor("Drücken Sie eine beliebige Taste");
    EXPECT_NE(s.find("{TEMP}TP.BAT"), std::string::npos) << s;
    EXPECT_NE(s.find("Dupsel: Dateien mit gleichem Inhalt"), std::string::npos) << s;
    t->Keys("x");
    t->WaitFor("Drücken Sie eine beliebige Taste", false);
    std::vector<fs::path> logs;
    for (const auto& e : fs::directory_iterator(Logs()))
        logs.push_back(e.path());
    EXPECT_EQ(logs.size(), 50u);
    EXPECT_FALSE(fs::exists(Logs() / "old-100.log"));
    EXPECT_FALSE(fs::exists(Logs() / "old-110.log"));
    EXPECT_TRUE(fs::exists(Logs() / "old-111.log"));
    auto mine = std::find_if(logs.begin(), logs.end(), [](const fs::path& p) {
        return p.filename().string().find("-task1.log") != std::string::npos;
    });
    ASSERT_NE(mine, logs.end());
    std::ifstream in(*mine);
    std::string log((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("Dupsel: Dateien mit gleichem Inhalt"), std::string::npos) << log;
}

TEST_F(TmuxHabits, TheDosWindowOfAFailedTaskStaysWithItsCode) {
    // A Dupsel that fails: its window stays, the code in its title.
    std::ofstream(drive_ / "PACKER" / "DUPSEL.EXE")
        << "#!/bin/sh\necho Platte nicht lesbar\nexit 3\n";
    fs::permissions(drive_ / "PACKER" / "DUPSEL.EXE", fs::perms::owner_all);
    auto t = Start();
    t->Keys("M-s");
    std::string s = t->WaitFor("beendet mit Code 3");
    EXPECT_NE(s.find("Platte nicht lesbar"), std::string::npos) << s;
    // It stays: the task has ended, nothing closes it but the user.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    t->WaitFor("beendet mit Code 3");
    t->Keys("x");
    t->WaitFor("beendet mit Code 3", false);
}

// At 80 by 24 a DOS window opens maximised with its frame columns beyond the screen: all 80
// DOS columns show, the 79th and 80th among them.
TEST_F(TmuxHabits, TheDosWindowShowsAll80ColumnsAt80By24) {
    std::ofstream(drive_ / "PACKER" / "DUPSEL.EXE")
        << "#!/bin/sh\nprintf 'a%.0s' $(seq 78); echo 'YZ'\necho Zeile zwei\nexit 3\n";
    fs::permissions(drive_ / "PACKER" / "DUPSEL.EXE", fs::perms::owner_all);
    auto t = Start(80, 24);
    t->Keys("M-s");
    std::string s = t->WaitFor("Zeile zwei");
    std::string full = std::string(78, 'a') + "YZ";
    bool found = false;
    std::size_t start = 0;
    while (start < s.size()) {
        std::size_t end = s.find('\n', start);
        std::string row =
            s.substr(start, end == std::string::npos ? std::string::npos : end - start);
        found = found || row == full;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    EXPECT_TRUE(found) << s;
    EXPECT_NE(s.find("beendet mit Code 3"), std::string::npos) << s;
    t->Keys("x");
    t->WaitFor("Zeile zwei", false);
}

// A real DOS program in the DOS window: its question shows, and the keys typed in the
// window answer it (ASK.COM in Dupsel's place).
TEST_F(TmuxHabits, KeysTypedInTheDosWindowReachADosProgram) {
    if (std::system("command -v dosbox >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "dosbox is not installed";
    fs::copy_file(fs::path(KOFRA_DOS_FIXTURES) / "ASK.COM", drive_ / "PACKER" / "DUPSEL.EXE",
                  fs::copy_options::overwrite_existing);
    // A .COM image under an .EXE name: the host cannot run it, so DOSBox does.
    fs::permissions(drive_ / "PACKER" / "DUPSEL.EXE", fs::perms::owner_all);
    auto t = Start(80, 24);
    t->Keys("M-s");
    t->WaitFor("Weiter (J/N)?");
    t->Keys("j");
    t->WaitFor("Weiter (J/N)? j");
    t->Keys("Hallo Enter");
    t->WaitFor("Zeile: Hallo");
    t->Keys("x");
    std::string s = t->WaitFor("Taste: x 00");
    EXPECT_NE(s.find("beendet mit Code 106"), std::string::npos) << s;
}

}  // namespace
