// Start-up order, window placement, the options file and the protocol lines of a run, the
// two ways a run ends, and the fatal stops.
#include "platform/dos/codepage.h"
#include "shell_run.h"

namespace {

// Runs the program headlessly on a temporary drive C: and judges each run by its transcript lines,
// its exit code and the files it leaves behind. A test first prepares the drive with Put or
// WriteOptions, then calls Run, then searches the returned lines. Order is checked by comparing
// line indexes, where -1 means the line never came. Files stay on the drive between runs of one
// test, so a test that runs the program twice removes what the first run could pass on.
const std::string kMainDefault = "window main \"Kofra für Windows, V6.0\" 150 150 400 68";
const std::string kMessagesDefault =
    "window messages \"Botschaftsfenster von Kofra für Windows, V6.0\" 150 218 400 150";
const std::string kInactive =
    "inactive \"(Inactive Botschaftsfenster von Kofra für Windows, V6.0)\"";

class Startup : public ShellRun {};

TEST_F(Startup, FirstStartPlacesTheWindowsAndShowsTheMainWindowAfterDiscovery) {
    RunResult r = Run("");
    EXPECT_EQ(r.ExitCode, 0);
    const int messages = r.Find(kMessagesDefault);
    const int search = r.Find("msg \"Programm sucht nach verfügbaren Kompressionsprogrammen.\"");
    const int memory = r.Find("msg \"Speicher - Sehr gut\"");
    const int main = r.Find(kMainDefault);
    // Only the first index needs its own check: a missing later line gives -1 and breaks the
    // rising chain below.
    ASSERT_GE(messages, 0);
    EXPECT_LT(messages, search);
    EXPECT_LT(search, memory);
    EXPECT_LT(memory, main);
    // The end of the script closes the main window: help quits, the options are written.
    EXPECT_GE(r.Find("help " + kHelpFile + " 2 0", main), 0);
    EXPECT_EQ(r.Lines.back(), "exit 0");
    auto opts = Options();
    ASSERT_TRUE(opts);
    // Options() also decodes a file that is too short, so the full length, two bytes per word, is
    // checked on the raw bytes.
    EXPECT_EQ(Read("KOFRA/KOFRAGUI.OPT")->size(), 2u * kofra::kOptionsWords);
    EXPECT_EQ(opts->MainWindowRect, (kofra::WindowRect{150, 150, 400, 68}));
    // The message window sits directly under the main one: 150 + 68 = 218, with the same width.
    EXPECT_EQ(opts->MessageWindowRect, (kofra::WindowRect{150, 218, 400, 150}));
}

TEST_F(Startup, OptionsComeFromTheProgramDirectoryWhateverTheCurrentDirectory) {
    kofra::AppState state;
    state.MainWindowRect = {10, 20, 300, 70};
    WriteOptions(state);
    RunResult r = Run("", "--cwd C:\\TEMP");
    EXPECT_TRUE(r.Has("window main \"Kofra für Windows, V6.0\" 10 20 300 70"));
    // Here the message window follows the stored main window: top 20 + 70 = 90, width 300.
    EXPECT_TRUE(
        r.Has("window messages \"Botschaftsfenster von Kofra für Windows, V6.0\" 10 90 300 150"));
    EXPECT_FALSE(std::filesystem::exists(C() / "TEMP" / "KOFRAGUI.OPT"));
}

TEST_F(Startup, ClosingTheMainWindowStoresItsGeometry) {
    RunResult r = Run("move 30 40 500 90\nclose main\n");
    EXPECT_EQ(r.ExitCode, 0);
    // The message window stays where it was put at start-up.
    EXPECT_EQ(r.Starting("window messages").size(), 1u);
    auto opts = Options();
    ASSERT_TRUE(opts);
    EXPECT_EQ(opts->MainWindowRect, (kofra::WindowRect{30, 40, 500, 90}));
    EXPECT_EQ(opts->MessageWindowRect, (kofra::WindowRect{150, 218, 400, 150}));
}

TEST_F(Startup, ClosingTheMessageWindowKeepsTheLoadedGeometry) {
    kofra::AppState state;
    state.MainWindowRect = {10, 20, 300, 70};
    state.MessageWindowRect = {1, 2, 3, 4};
    WriteOptions(state);
    RunResult r = Run("move 30 40 500 90\nclose messages\n");
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_EQ(r.Starting("help " + kHelpFile + " 2").size(), 0u);
    auto opts = Options();
    ASSERT_TRUE(opts);
    // The move to 30 40 is not stored on this way out, unlike after "close main"; both rectangles
    // come back as loaded.
    EXPECT_EQ(opts->MainWindowRect, (kofra::WindowRect{10, 20, 300, 70}));
    EXPECT_EQ(opts->MessageWindowRect, (kofra::WindowRect{1, 2, 3, 4}));
}

TEST_F(Startup, ProtocolLinesOfARunFollowTheMode) {
    {
        kofra::AppState state;
        state.ProtocolChoice.Words = {1, 0, 0, 0};
        WriteOptions(state);
        Run("");
        auto log = Read("KOFRA/PROTOKOL.TXT");
        ASSERT_TRUE(log);
        // The text stops before the last digit of the seconds, so a start line from 10:00:00 to
        // 10:00:09 matches and a slow run does not fail.
        const std::string start = "Kofra für Windows am Freitag den 1.3.2024 um 10:00:0"_ansi;
        ASSERT_TRUE(log->starts_with(start)) << *log;
        // One search string spans both lines, which proves that the exit line follows the start
        // line with no blank line between.
        EXPECT_NE(
            log->find(" aufgerufen.\r\n" + "Kofra für Windows am Freitag den 1.3.2024 um "_ansi),
            std::string::npos);
        EXPECT_TRUE(log->ends_with(" verlassen.\r\n\r\n")) << *log;
    }
    {
        // Only while a macro is recorded: neither line is written.
        std::filesystem::remove(C() / "KOFRA" / "PROTOKOL.TXT");
        kofra::AppState state;
        state.ProtocolChoice.Words = {0, 1, 0, 0};
        WriteOptions(state);
        RunResult r = Run("");
        EXPECT_EQ(r.ExitCode, 0);
        EXPECT_FALSE(Read("KOFRA/PROTOKOL.TXT"));
    }
}

struct FatalCase {
    const char* Name;
    std::vector<std::string> Remove;  // files taken off the drive first
    std::string Memory;
    std::string Message;
};

TEST_F(Startup, FatalStopsLeaveTheInactiveMessageWindowAndNoOptionsFile) {
    const std::vector<FatalCase> cases = {
        // The memory case first: the other one takes the programs off the drive.
        {"memory", {}, "294911", "msg \"Das System hat zu wenig freien DOS-Speicher.\""},
        {"no program",
         {"PACKER/PKZIP.EXE", "PACKER/ARJ.EXE"},
         "400000",
         "msg \"Kein Programm gefunden!\""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Name);
        for (const auto& f : c.Remove)
            std::filesystem::remove(C() / f);
        // A stored program list would let the second case start without finding any program.
        // Removing a file that does not exist is no error here.
        std::filesystem::remove(C() / "KOFRA" / "WDA_SIND.SIE");
        RunResult r = Run("", "", c.Memory);
        EXPECT_EQ(r.ExitCode, 1);
        const int message = r.Find(c.Message);
        ASSERT_GE(message, 0);
        EXPECT_GT(r.Find(kInactive), message);
        // The prefix catches a main window at any position, not only the default one.
        EXPECT_TRUE(r.Starting("window main").empty());
        EXPECT_EQ(r.Lines.back(), "exit 1");
        EXPECT_FALSE(Read("KOFRA/KOFRAGUI.OPT"));
    }
}

TEST_F(Startup, AFatalStopInsideTheEndLeavesTheInactiveMessageWindowToClose) {
    // A macro whose batch puts a directory in the protocol's place: the exit line of the
    // end the used-up script asks for can then not be written.
    kofra::AppState state;
    state.ProtocolChoice.Words = {1, 0, 0, 0};
    WriteOptions(state);
    std::string header = "Kaputt";
    // A macro file begins with a description padded to 55 characters, and the batch text follows
    // at once. The script selects the entry by the whole padded text.
    header.resize(55, ' ');
    Put("KOFRA/ABCDEFGH.KFM", header +
                                  "@ECHO OFF\r\nDEL C:\\KOFRA\\PROTOKOL.TXT\r\n"
                                  "MD C:\\KOFRA\\PROTOKOL.TXT\r\n");
    // Run has already passed "--winexec record"; this later argument must win, because the batch
    // has to be carried out to replace the protocol file.
    RunResult r = Run("menu 302\nselect 101 \"" + header + "\"\nok\nwait\n", "--winexec run");
    EXPECT_EQ(r.ExitCode, 1);
    EXPECT_TRUE(r.Starting("error").empty()) << r.Lines.back();
    const int message =
        r.Find("msg \"Schwerer Fehler beim Schreiben des Protokolls aufgetreten.\"");
    ASSERT_GE(message, 0);
    EXPECT_GT(r.Find(kInactive), message);
    EXPECT_EQ(r.Lines.back(), "exit 1");
    // Shows that the batch really ran, so the write error above has the intended cause.
    EXPECT_TRUE(std::filesystem::is_directory(C() / "KOFRA" / "PROTOKOL.TXT"));
}

TEST_F(Startup, MemoryAtTheLimitStillStarts) {
    // The lowest amount that starts: the fatal case uses 294911, one less.
    RunResult r = Run("", "", "294912");
    EXPECT_EQ(r.ExitCode, 0);
    EXPECT_TRUE(r.Has("msg \"Speicher - Sehr kritisch\""));
    EXPECT_TRUE(r.Has(kMainDefault));
}

}  // namespace
