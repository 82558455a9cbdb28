// The program as a user and the conversion batches meet it: warning, switch, key, and the
// deletion with its messages.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "fixture.h"

namespace zaptree_test {
namespace {

// A missing line is reported as a non-fatal failure and gives lines.size(), so a caller may drop
// the result and use the call as a plain presence check, or compare two results to check order.
std::size_t IndexOf(const std::vector<std::string>& lines, const std::string& line) {
    auto it = std::find(lines.begin(), lines.end(), line);
    EXPECT_NE(it, lines.end()) << "missing: " << line;
    return static_cast<std::size_t>(it - lines.begin());
}

using Zaptree = DosWorld;

// The runner closes standard input at once, and end of input at the question deletes nothing. The
// vanished scratch directory therefore shows that the switch skipped the question.
TEST_F(Zaptree, SwitchInScratchDirDeletesWithoutWaitingAfterTheWarning) {
    WriteFile(scratch / "a.txt");
    WriteFile(drive / "KEEP.TXT");
    RunOptions o = InScratch();
    o.args = {"no_request_q"};  // no input: waiting for a key would end at end of input
    RunResult r = RunZaptree(tree, o);
    EXPECT_EQ(r.exitCode, 0);
    // rfind with position 0 can match only at the start, so this is a prefix test: two empty
    // lines, then the frame of the warning, with no escape sequence before them.
    EXPECT_EQ(r.output.rfind("\n\n****", 0), 0u) << "no screen clearing on a pipe";
    auto rest = AfterWarning(r.output, "C:\\TEMP{KF}");
    EXPECT_EQ(rest, (std::vector<std::string>{
                        "--- Lösche Datei A.TXT           aus dem Verzeichnis C:\\TEMP{KF}",
                        "Lösche aktuelles Directory!"}));
    EXPECT_FALSE(Present(scratch));
    EXPECT_TRUE(Present(drive / "KEEP.TXT"));
}

// The switch waives the question only in C:\TEMP{KF} itself. The parent-like C:\TEMP, a directory
// below it and the drive root are near misses, and the mixed spelling of the switch makes no
// difference.
TEST_F(Zaptree, SwitchElsewhereEndsSilentlyAndDeletesNothing) {
    struct Case {
        std::string dosDir;
        fs::path host;
        std::string arg;
    };
    fs::create_directories(drive / "TEMP" / "SUB");
    const std::vector<Case> cases = {
        {"C:\\TEMP", drive / "TEMP", "NO_REQUEST_Q"},
        {"C:\\TEMP", drive / "TEMP", "No_Request_Q"},
        {"C:\\TEMP\\SUB", drive / "TEMP" / "SUB", "NO_REQUEST_Q"},
        {"C:\\", drive, "NO_REQUEST_Q"},
    };
    for (const Case& c : cases) {
        WriteFile(c.host / "x.dat");
        RunOptions o = In(c.host, c.dosDir);
        o.args = {c.arg, "ignored"};
        RunResult r = RunZaptree(tree, o);
        EXPECT_EQ(r.exitCode, 0) << c.dosDir;
        EXPECT_TRUE(AfterWarning(r.output, c.dosDir).empty()) << r.output;
        // x.dat is the evidence for its own case. The scratch directory is checked once after the
        // loop, because the root case would have taken it along.
        EXPECT_TRUE(Present(c.host / "x.dat")) << c.dosDir;
    }
    EXPECT_TRUE(Present(scratch));
}

// With another parameter in front, the switch does not count and the program asks as usual. The
// piped "n" answers, so a.txt stays; had the second parameter counted, it would be gone.
TEST_F(Zaptree, OnlyTheSwitchAsFirstParameterCounts) {
    WriteFile(scratch / "a.txt");
    RunOptions o = InScratch();
    o.args = {"/x", "NO_REQUEST_Q"};
    o.input = "n";
    RunResult r = RunZaptree(tree, o);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(AfterWarning(r.output, "C:\\TEMP{KF}").empty());
    EXPECT_TRUE(Present(scratch / "a.txt"));
}

// Setting a key makes the runner use a pseudo-terminal instead of pipes, which is why the output
// here starts with the clear sequence.
TEST_F(Zaptree, OnlyLowerCaseJAtTheQuestionDeletes) {
    struct Case {
        char key;
        bool deletes;
    };
    for (Case c : {Case{'J', false}, Case{'n', false}, Case{'\r', false}, Case{'j', true}}) {
        // A round that deletes takes the scratch directory with it, so it is set up anew and the
        // cases may stand in any order.
        fs::create_directories(scratch);
        WriteFile(scratch / "a.txt");
        RunOptions o = InScratch();
        o.key = c.key;
        RunResult r = RunZaptree(tree, o);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.output.rfind(kClear, 0), 0u) << "the terminal is cleared first";
        auto rest = AfterWarning(r.output, "C:\\TEMP{KF}");
        EXPECT_EQ(Present(scratch), !c.deletes) << int(c.key);
        // A deletion prints at least the final message, so an empty rest and a surviving directory
        // must go together.
        EXPECT_EQ(rest.empty(), !c.deletes) << int(c.key);
        // The search starts behind the clear sequence because that sequence itself ends in 'J'.
        // The German texts and the path hold no capital J, so a hit could come only from an echo.
        EXPECT_EQ(r.output.find('J', kClear.size()), std::string::npos) << "the key is not echoed";
    }
}

// Neither key nor input is set, so the program gets a pipe that is already at its end. That must
// count as a refusal, not as consent.
TEST_F(Zaptree, EndOfInputAtTheQuestionDeletesNothing) {
    WriteFile(scratch / "a.txt");
    RunResult r = RunZaptree(tree, InScratch());
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(AfterWarning(r.output, "C:\\TEMP{KF}").empty());
    EXPECT_TRUE(Present(scratch / "a.txt"));
}

// Names appear in capitals, as DOS shows them, and are filled to 16 columns before "aus":
// README.TXT has 10 characters and gets 6 spaces, A.EXE has 5 and gets 11.
TEST_F(Zaptree, MessagesNameEachEntryWithItsDirectoryAndFill) {
    WriteFile(scratch / "readme.txt");
    WriteFile(scratch / "SUB" / "a.exe");
    RunOptions o = InScratch();
    o.args = {"NO_REQUEST_Q"};
    RunResult r = RunZaptree(tree, o);
    auto rest = AfterWarning(r.output, "C:\\TEMP{KF}");
    // Two files, one directory and the final message make four lines. The check is fatal because
    // rest.back() below needs a non-empty vector.
    ASSERT_EQ(rest.size(), 4u) << r.output;
    const std::string readme = "--- Lösche Datei README.TXT      aus dem Verzeichnis C:\\TEMP{KF}";
    const std::string aExe =
        "--- Lösche Datei A.EXE           aus dem Verzeichnis C:\\TEMP{KF}\\SUB";
    const std::string sub = "Lösche Directory SUB             aus dem Verzeichnis C:\\TEMP{KF}";
    IndexOf(rest, readme);
    // A directory can go only after its contents, so this order is fixed. Where README.TXT comes
    // among the other lines is left open.
    EXPECT_LT(IndexOf(rest, aExe), IndexOf(rest, sub));
    EXPECT_EQ(rest.back(), "Lösche aktuelles Directory!");
    EXPECT_FALSE(Present(scratch));
}

// Inside the DOS world the messages show the names DOS shows: short names for long host
// names, umlauts in upper case by the DOS case map.
TEST_F(Zaptree, InADosTaskNamesAreDosNames) {
    WriteFile(scratch / "Bücher" / "Kapitel_über_Größen" / "grüße.txt");
    RunOptions o = InScratch();
    o.args = {"NO_REQUEST_Q"};
    RunResult r = RunZaptree(tree, o);
    auto rest = AfterWarning(r.output, "C:\\TEMP{KF}");
    ASSERT_EQ(rest.size(), 4u) << r.output;
    EXPECT_EQ(
        rest[0],
        "--- Lösche Datei GRÜßE.TXT       aus dem Verzeichnis C:\\TEMP{KF}\\BÜCHER\\KAPITE~1");
    EXPECT_EQ(rest[1], "Lösche Directory KAPITE~1        aus dem Verzeichnis C:\\TEMP{KF}\\BÜCHER");
    EXPECT_EQ(rest[2], "Lösche Directory BÜCHER          aus dem Verzeichnis C:\\TEMP{KF}");
    EXPECT_FALSE(Present(scratch));
}

TEST_F(Zaptree, CodePage850InADosTaskUtf8OnAUtf8TerminalByHand) {
    // Inside a DOS task the console speaks code page 850 whatever the locale; run by hand the
    // locale decides: UTF-8 for a UTF-8 locale, the 850 bytes as they are for another.
    struct Case {
        bool inDosTask;
        const char* locale;
        bool oem;
    };
    for (const Case& c : {Case{true, "C.UTF-8", true}, Case{true, "de_DE.CP850", true},
                          Case{false, "C.UTF-8", false}, Case{false, "de_DE.CP850", true}}) {
        // The deletion removes dir, and WriteFile creates it again for the next round. HAND is
        // used without the KOFRA_ variables, which is what makes a run count as started by hand.
        fs::path dir = c.inDosTask ? scratch : drive / "HAND";
        WriteFile(dir / "a.txt");
        RunOptions o = c.inDosTask ? InScratch() : RunOptions{};
        o.cwd = dir;
        // LC_ALL outranks the LANG=C.UTF-8 that the runner sets by default.
        o.env["LC_ALL"] = c.locale;
        o.key = 'j';
        RunResult r = RunZaptree(tree, o);
        // The byte 0x94 is ö in code page 850. The check uses raw because output is already
        // converted to UTF-8 for a DOS task, which would hide the difference.
        const std::string warning = c.oem ? "Dieses Programm l\x94scht alle Dateien"
                                          : "Dieses Programm löscht alle Dateien";
        // The terminal turns a line feed into CR LF, and raw keeps the CR that Lines would drop.
        const std::string last =
            c.oem ? "\nL\x94sche aktuelles Directory!\r\n" : "\nLösche aktuelles Directory!\r\n";
        EXPECT_NE(r.raw.find(warning), std::string::npos) << c.locale << "\n" << r.raw;
        EXPECT_NE(r.raw.find(last), std::string::npos) << c.locale << "\n" << r.raw;
        EXPECT_FALSE(Present(dir));
    }
}

TEST_F(Zaptree, ReadOnlyHiddenAndSpecialEntriesAreDeletedLikeOthers) {
    WriteFile(scratch / "ro.txt");
    chmod((scratch / "ro.txt").c_str(), 0444);
    WriteFile(scratch / ".hidden");
    WriteFile(scratch / "RODIR" / "inner.txt");
    chmod((scratch / "RODIR" / "inner.txt").c_str(), 0444);
    chmod((scratch / "RODIR").c_str(), 0555);
    ASSERT_EQ(mkfifo((scratch / "pipe").c_str(), 0644), 0);
    RunOptions o = InScratch();
    o.args = {"NO_REQUEST_Q"};
    o.unprivileged = true;  // so that permissions count even when the tests run as root
    RunResult r = RunZaptree(tree, o);
    ASSERT_TRUE(r.started);
    auto rest = AfterWarning(r.output, "C:\\TEMP{KF}");
    IndexOf(rest, "--- Lösche Datei RO.TXT          aus dem Verzeichnis C:\\TEMP{KF}");
    IndexOf(rest, "--- Lösche Datei HIDDEN~1        aus dem Verzeichnis C:\\TEMP{KF}");
    IndexOf(rest, "--- Lösche Datei PIPE            aus dem Verzeichnis C:\\TEMP{KF}");
    IndexOf(rest, "--- Lösche Datei INNER.TXT       aus dem Verzeichnis C:\\TEMP{KF}\\RODIR");
    IndexOf(rest, "Lösche Directory RODIR           aus dem Verzeichnis C:\\TEMP{KF}");
    EXPECT_FALSE(Present(scratch)) << r.output;
}

// SetUp leaves the scratch directory empty, so no entry lines can appear, while the directory
// itself still goes and its parent stays.
TEST_F(Zaptree, EmptyTargetGivesOnlyTheFinalMessage) {
    RunOptions o = InScratch();
    o.args = {"NO_REQUEST_Q"};
    RunResult r = RunZaptree(tree, o);
    EXPECT_EQ(AfterWarning(r.output, "C:\\TEMP{KF}"),
              std::vector<std::string>{"Lösche aktuelles Directory!"});
    EXPECT_FALSE(Present(scratch));
    EXPECT_TRUE(Present(drive));
}

// One entry per level leaves just one possible order, so the whole output can be compared: the
// file first, then C, B and A from the inside out.
TEST_F(Zaptree, InnermostDirectoriesGoFirst) {
    WriteFile(scratch / "a" / "b" / "c" / "deep.txt");
    RunOptions o = InScratch();
    o.args = {"NO_REQUEST_Q"};
    RunResult r = RunZaptree(tree, o);
    auto rest = AfterWarning(r.output, "C:\\TEMP{KF}");
    EXPECT_EQ(rest,
              (std::vector<std::string>{
                  "--- Lösche Datei DEEP.TXT        aus dem Verzeichnis C:\\TEMP{KF}\\A\\B\\C",
                  "Lösche Directory C               aus dem Verzeichnis C:\\TEMP{KF}\\A\\B",
                  "Lösche Directory B               aus dem Verzeichnis C:\\TEMP{KF}\\A",
                  "Lösche Directory A               aus dem Verzeichnis C:\\TEMP{KF}",
                  "Lösche aktuelles Directory!"}));
    EXPECT_FALSE(Present(scratch));
}

TEST_F(Zaptree, InADriveRootEverythingBelowGoesAndTheRootStays) {
    // fs::remove takes only an empty directory, which scratch still is here. Without this step its
    // own message would break the count of three below.
    fs::remove(scratch);
    WriteFile(drive / "top.txt");
    WriteFile(drive / "SUB" / "x.txt");
    RunOptions o = In(drive, "C:\\");
    // The key is needed because the switch has no effect in a drive root.
    o.key = 'j';
    RunResult r = RunZaptree(tree, o);
    auto rest = AfterWarning(r.output, "C:\\");
    IndexOf(rest, "--- Lösche Datei TOP.TXT         aus dem Verzeichnis C:\\");
    IndexOf(rest, "--- Lösche Datei X.TXT           aus dem Verzeichnis C:\\SUB");
    IndexOf(rest, "Lösche Directory SUB             aus dem Verzeichnis C:\\");
    EXPECT_EQ(rest.size(), 3u) << "no final message in a root:\n" << r.output;
    EXPECT_TRUE(fs::is_directory(drive));
    EXPECT_TRUE(fs::is_empty(drive));
    EXPECT_TRUE(Present(tree.Root()));
}

// Without KOFRA_CWD there is no DOS view: names keep their case and the directory is the host
// path. The filling stays the same, 14 characters of Mixed.Case.txt plus 2 spaces making 16.
TEST_F(Zaptree, StartedByHandItNamesHostPathsAsTheyAre) {
    fs::path work = tree.Root() / "Work";
    WriteFile(work / "Mixed.Case.txt");
    RunOptions o;
    o.cwd = work;
    o.input = "j";
    RunResult r = RunZaptree(tree, o);
    auto rest = AfterWarning(r.output, work.string());
    EXPECT_EQ(rest, (std::vector<std::string>{"--- Lösche Datei Mixed.Case.txt  aus dem "
                                              "Verzeichnis " +
                                                  work.string(),
                                              "Lösche aktuelles Directory!"}));
    EXPECT_FALSE(Present(work));
    EXPECT_TRUE(Present(tree.Root()));
}

}  // namespace
}  // namespace zaptree_test
