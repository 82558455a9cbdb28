// The help commands and the help mode, F1 in dialogs, and the commands 203, 204, 120, 202.
#include "platform/dos/codepage.h"
#include "shell_run.h"

using namespace std::string_literals;

namespace {

const std::string kNoHelp =
    "messagebox 0 \"Kofra für Windows, V6.0\" \"Keine Hilfe für dieses Thema verfügbar!\"";

class Commands : public ShellRun {};

struct HelpCase {
    const char* Script;
    std::vector<std::string> Expected;  // in this order, other lines between them allowed
    std::vector<std::string> Absent;    // prefixes that must not appear
};

TEST_F(Commands, HelpModeAndHelpCommands) {
    const std::vector<HelpCase> cases = {
        // A command in help mode opens its topic and is not carried out; help mode ends.
        {"key Shift+F1\nmenu 110\nmenu 203\ncancel\n",
         {"cursor help", "cursor normal", HelpLine(110), "dialog PFADE_OPTIONEN_NAMEN"},
         {"messagebox"}},
        {"key Shift+F1\nmenu 203\nmenu 204\ncancel\n",
         {HelpLine(203), "dialog PROTOKOLL_OPTIONEN"},
         {"dialog PFADE"}},
        // F1 has no topic in help mode: the message, and help mode stays on.
        {"key Shift+F1\nkey F1\nanswer ok\nmenu 120\n",
         {"cursor help", kNoHelp, "answer 1", HelpLine(1025)},
         {"dialog"}},
        {"menu 902\nmenu 900\nanswer ok\nmenu 301\n", {kNoHelp, HelpLine(301)}, {"dialog"}},
        // Esc ends help mode: commands work again.
        {"key Shift+F1\nkey Esc\nmenu 203\ncancel\n",
         {"cursor help", "cursor normal", "dialog PFADE_OPTIONEN_NAMEN"},
         {"help " + kHelpFile + " 1"}},
        // F1 with the menu open on an item.
        {"menukey 204\nmenu 203\ncancel\n", {HelpLine(204), "dialog PFADE_OPTIONEN_NAMEN"}, {}},
        {"menukey 120\n", {HelpLine(1025)}, {"dialog"}},
        // Clicks on the window in help mode.
        {"key Shift+F1\nncclick caption\n", {HelpLine(306)}, {}},
        {"key Shift+F1\nncclick sysmenu\n", {HelpLine(303)}, {}},
        {"key Shift+F1\nncclick minimize\n", {HelpLine(302)}, {}},
        {"key Shift+F1\nncclick frame\n", {HelpLine(307)}, {}},
        {"key Shift+F1\nlclick\n", {HelpLine(300)}, {}},
        // The menu bar has no topic: help mode stays for the item then chosen.
        {"key Shift+F1\nncclick menubar\nmenu 202\n", {HelpLine(202)}, {"msg \"Programm sucht"}},
        // Without help mode a click does nothing of the program's own.
        {"lclick\nncclick caption\n", {}, {"help " + kHelpFile + " 1"}},
        // The help menu.
        {"menu 901\n", {HelpLine(999)}, {}},
        {"key F1\n", {HelpLine(999)}, {}},
        {"menu 903\n", {"help \"WINHELP.HLP\" 3 0"}, {}},
        {"menu 900\nok\n",
         {"dialog ABOUTBOX \"Autoreninfo\"", "end ABOUTBOX 1"},
         {"help " + kHelpFile + " 1"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Script);
        RunResult r = Run(c.Script);
        EXPECT_EQ(r.ExitCode, 0);
        int at = r.Find("window main \"Kofra für Windows, V6.0\" 150 150 400 68");
        ASSERT_GE(at, 0);
        for (const auto& line : c.Expected) {
            int found = -1;
            for (int i = at + 1; i < int(r.Lines.size()); ++i)
                if (r.Lines[std::size_t(i)].starts_with(line)) {
                    found = i;
                    break;
                }
            EXPECT_GE(found, 0) << "missing in order: " << line;
            if (found >= 0)
                at = found;
        }
        for (const auto& prefix : c.Absent)
            for (std::size_t i =
                     std::size_t(r.Find("window main \"Kofra für Windows, V6.0\" 150 150 400 68")) +
                     1;
                 i < r.Lines.size(); ++i)
                EXPECT_FALSE(r.Lines[i].starts_with(prefix)) << r.Lines[i];
    }
}

TEST_F(Commands, F1InADialogOpensItsTopic) {
    Put("KOFRA/PROTOKOL.TXT", "eine Zeile\r\n");
    struct Case {
        const char* Script;
        unsigned Context;
    };
    for (const Case& c :
         {Case{"menu 203\nkey F1\ncancel\n", 1024}, Case{"menu 204\nkey F1\ncancel\n", 1026},
          Case{"menu 120\nkey F1\nok\n", 1025}}) {
        SCOPED_TRACE(c.Script);
        RunResult r = Run(c.Script);
        EXPECT_TRUE(r.Has(HelpLine(c.Context)));
    }
}

TEST_F(Commands, SaveChoicesActAtTheEndOfTheRun) {
    kofra::AppState state;
    state.PackSourceDir = "C:\\DATEN";
    state.ArchiveName = "SICHER";
    state.PackOptions[kofra::kPkzipOptions].Words = {1, 1, 0, 0};
    WriteOptions(state);
    // Abbruch changes nothing.
    Run("menu 203\nclick 101\ncancel\n");
    ASSERT_TRUE(Options());
    EXPECT_EQ(Options()->SaveChoice.Words, (std::array<std::uint16_t, 4>{1, 1, 1, 0}));
    EXPECT_EQ(Options()->PackSourceDir.Str(), "C:\\DATEN");
    // Paths and pack options off: cleared in the file; names kept.
    RunResult r = Run("menu 203\nclick 101\nclick 102\nok\n");
    EXPECT_TRUE(r.Has("end PFADE_OPTIONEN_NAMEN 1"));
    auto opts = Options();
    ASSERT_TRUE(opts);
    EXPECT_EQ(opts->SaveChoice.Words, (std::array<std::uint16_t, 4>{0, 0, 1, 0}));
    EXPECT_EQ(opts->PackSourceDir.Str(), "");
    EXPECT_EQ(opts->PackOptions, kofra::AppState::DefaultPackOptions());
    EXPECT_EQ(opts->ArchiveName.Str(), "SICHER");
}

TEST_F(Commands, ProtocolModeChangesTheNextLines) {
    // From nothing to everything: the exit lines of this run are written, its start line
    // was not.
    RunResult r = Run("menu 204\nclick 101\nok\n");
    EXPECT_TRUE(r.Has("end PROTOKOLL_OPTIONEN 1"));
    auto log = Read("KOFRA/PROTOKOL.TXT");
    ASSERT_TRUE(log);
    EXPECT_EQ(log->find("aufgerufen."), std::string::npos);
    EXPECT_TRUE(log->ends_with(" verlassen.\r\n\r\n")) << *log;
    ASSERT_TRUE(Options());
    EXPECT_EQ(Options()->ProtocolChoice.Words, (std::array<std::uint16_t, 4>{1, 0, 0, 0}));

    // A second click on the checked button: all three off, the mode stays "everything".
    std::filesystem::remove(C() / "KOFRA" / "PROTOKOL.TXT");
    Run("menu 204\nclick 101\nok\n");
    log = Read("KOFRA/PROTOKOL.TXT");
    ASSERT_TRUE(log);
    EXPECT_NE(log->find("aufgerufen."), std::string::npos);
    EXPECT_TRUE(log->ends_with(" verlassen.\r\n\r\n"));
    EXPECT_EQ(Options()->ProtocolChoice.Words, (std::array<std::uint16_t, 4>{0, 0, 0, 0}));

    // Abbruch: the mode is derived again from the unchanged words ("nothing" by default).
    std::filesystem::remove(C() / "KOFRA" / "KOFRAGUI.OPT");
    std::filesystem::remove(C() / "KOFRA" / "PROTOKOL.TXT");
    Run("menu 204\nclick 101\ncancel\n");
    EXPECT_FALSE(Read("KOFRA/PROTOKOL.TXT"));
}

TEST_F(Commands, ProtocolViewerShowsTheFileAndReportsAMissingOne) {
    RunResult missing = Run("menu 120\nanswer ok\n");
    EXPECT_TRUE(
        missing.Has("messagebox 16 \"Kofra für Windows, V6.0\" \"Protokolldatei läßt "
                    "sich nicht öffnen!\""));
    EXPECT_TRUE(missing.Has("end PROTOKOLL_LESEN 0"));

    Put("KOFRA/PROTOKOL.TXT", "alt\r\n"s + "Größe"_ansi + "\r\n");
    RunResult shown = Run("menu 120\nok\n");
    auto states = shown.Starting("state PROTOKOLL_LESEN");
    ASSERT_EQ(states.size(), 1u);
    EXPECT_NE(states[0].find("\"items\":[\"alt\",\"Größe\"],\"selected\":[\"Größe\"]"),
              std::string::npos)
        << states[0];
}

TEST_F(Commands, ReinitializeSearchesAgain) {
    Put("KOFRA/DA_SIND.SIE", "alt");
    Put("KOFRA/WDA_SIND.SIE", "C:\\PACKER\\ARJ.EXE\r\n");
    RunResult r = Run("menu 202\n");
    EXPECT_EQ(r.ExitCode, 0);
    const int main = r.Find("window main \"Kofra für Windows, V6.0\" 150 150 400 68");
    ASSERT_GE(main, 0);
    EXPECT_GT(r.Find("msg \"Programm sucht nach verfügbaren Kompressionsprogrammen.\"", main),
              main);
    EXPECT_FALSE(Read("KOFRA/DA_SIND.SIE"));
    EXPECT_EQ(*Read("KOFRA/WDA_SIND.SIE"), "C:\\PACKER\\PKZIP.EXE\r\nC:\\PACKER\\ARJ.EXE\r\n");
}

TEST_F(Commands, ReinitializeWithoutProgramsTakesTheMainWindowAway) {
    // The stored list lets the program start; the new search finds nothing.
    Put("KOFRA/WDA_SIND.SIE", "C:\\PACKER\\ARJ.EXE\r\n");
    std::filesystem::remove(C() / "PACKER" / "PKZIP.EXE");
    std::filesystem::remove(C() / "PACKER" / "ARJ.EXE");
    RunResult r = Run("menu 202\n");
    EXPECT_EQ(r.ExitCode, 1);
    const int none = r.Find("msg \"Kein Programm gefunden!\"");
    ASSERT_GE(none, 0);
    EXPECT_GT(r.Find("inactive \"(Inactive Botschaftsfenster von Kofra für Windows, V6.0)\""),
              none);
    EXPECT_TRUE(r.Starting("help " + kHelpFile + " 2").empty());
    EXPECT_EQ(r.Lines.back(), "exit 1");
    EXPECT_FALSE(Read("KOFRA/KOFRAGUI.OPT"));
}

}  // namespace
