// Program calls: search, arguments, environment, redirection and exit codes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "batch_run.h"

namespace fs = std::filesystem;
using testing_command::DosWorld;

namespace {

// Callers mostly search for a whole line including its newline, so that a longer value with the
// same beginning does not match.
bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The tail is split at blanks only: quotes stay in the arguments and do not hold words together,
// which gives 11 arguments besides arg0. KOFRA_CMDLINE carries the same tail unsplit, with its two
// leading blanks and the trailing one.
TEST(ProgramCall, ArgumentsReachTheChildExactlyAndNothingElseRuns) {
    DosWorld w;
    w.InstallChild(w.C() / "PACKER" / "CHILD.EXE");
    const std::string tail =
        "  -A  \"zwei worte\" 'q' a&b c;d $(touch PWNED) `touch PWNED2` x$HOME ";
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT", {"@ECHO OFF", "C:\\PACKER\\CHILD.EXE" + tail});
    auto r = w.Run("C:\\KOFRA\\T.BAT");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    std::string expected =
        "argc=12\narg0=C:\\PACKER\\CHILD.EXE\narg1=-A\narg2=\"zwei\n"
        "arg3=worte\"\narg4='q'\narg5=a&b\narg6=c;d\narg7=$(touch\n"
        "arg8=PWNED)\narg9=`touch\narg10=PWNED2`\narg11=x$HOME\n";
    std::string report = w.ReadReport();
    // Only the beginning is compared, since the working directory and the environment follow in
    // the report.
    EXPECT_EQ(report.substr(0, expected.size()), expected);
    EXPECT_TRUE(Contains(report, "env KOFRA_CMDLINE=" + tail + "\n")) << report;
    // Had a shell read the line, touch would have left these files in the directory it ran in. The
    // likely directories are checked: that of the batch, the root of C: and the one above it.
    for (auto dir : {w.C() / "KOFRA", w.C(), w.C().parent_path()}) {
        EXPECT_FALSE(fs::exists(dir / "PWNED"));
        EXPECT_FALSE(fs::exists(dir / "PWNED2"));
    }
}

// The child runs in the host directory that belongs to the current DOS directory. Each drive keeps
// its own: after "D:" and "CD ARCHIV", C: still stands in C:\KOFRA. DOS variables arrive with the
// prefix KOFRA_ENV_, which keeps the DOS PATH apart from that of the host.
TEST(ProgramCall, ChildGetsDosWorldAndEnvironment) {
    DosWorld w;
    w.InstallChild(w.C() / "PACKER" / "CHILD.EXE");
    fs::create_directories(w.D() / "ARCHIV");
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT",
                 {"@ECHO OFF", "SET PKTMP=C:\\", "D:", "CD ARCHIV", "C:\\PACKER\\CHILD"});
    w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {{"PATH", "C:\\DOS"}});
    std::string report = w.ReadReport();
    // The last entry is followed directly by a newline, so a call without arguments must pass an
    // empty KOFRA_CMDLINE and not leave it out.
    for (const std::string& line : std::vector<std::string>{
             "cwd=" + (w.D() / "ARCHIV").string(), "env KOFRA_CWD=D:\\ARCHIV",
             "env KOFRA_CWD_C=C:\\KOFRA", "env KOFRA_CWD_D=D:\\ARCHIV",
             "env KOFRA_DRIVE_C=" + w.C().string(), "env KOFRA_ENV_PATH=C:\\DOS",
             "env KOFRA_ENV_PKTMP=C:\\", "env KOFRA_CMDLINE="})
        EXPECT_TRUE(Contains(report, line + "\n")) << line << "\n" << report;
}

// The batch saves PATH in OPATH, replaces it for two calls and then restores it. The child appends
// a report for each call, so the file shows the environment before and after the exchange.
TEST(ProgramCall, SearchPathExchangeAroundTheCall) {
    DosWorld w;
    w.InstallChild(w.C() / "PACKER" / "CRUSH.EXE");
    w.InstallChild(w.C() / "ARJ" / "PROBE.EXE");
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT",
                 {"SET OPATH=%PATH%", "SET PATH=C:\\ARJ\\", "C:\\PACKER\\CRUSH.EXE  -j D:\\X *.*",
                  "PROBE", "SET PATH=%OPATH%", "SET OPATH=", "C:\\PACKER\\CRUSH.EXE", "PROBE"});
    auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {{"PATH", "C:\\DOS;C:\\UTIL"}});
    std::string report = w.ReadReport();
    // A report starts with "argc=" and ends with "---". The text up to the first "---" is thus the
    // first call of CRUSH, and the text from the last "argc=" is the final one.
    auto first = report.substr(0, report.find("---"));
    EXPECT_TRUE(Contains(first, "env KOFRA_ENV_PATH=C:\\ARJ\\\n")) << first;
    EXPECT_TRUE(Contains(first, "env KOFRA_ENV_OPATH=C:\\DOS;C:\\UTIL\n")) << first;
    // The PATH entry ends in a backslash already, and the path that is built from it must not
    // contain a second one.
    EXPECT_TRUE(Contains(report, "arg0=C:\\ARJ\\PROBE.EXE\n")) << report;
    auto last = report.substr(report.rfind("argc="));
    EXPECT_TRUE(Contains(last, "arg0=C:\\PACKER\\CRUSH.EXE\n")) << last;
    EXPECT_TRUE(Contains(last, "env KOFRA_ENV_PATH=C:\\DOS;C:\\UTIL\n")) << last;
    EXPECT_FALSE(Contains(last, "OPATH")) << last;
    // PROBE is off the search path again.
    EXPECT_TRUE(Contains(r.output, "C:\\KOFRA>PROBE\nBefehl oder Dateiname nicht gefunden\n"))
        << r.output;
}

// The braces in {TEMP}TP.DAT are ordinary characters of the file name. The second call has no
// blank before ">>", and the redirection must still be recognised and kept out of the arguments.
TEST(ProgramCall, RedirectionIntoProgramDirAppendAndInput) {
    DosWorld w;
    w.InstallChild(w.C() / "PACKER" / "ARJ.EXE");
    w.WriteFile(w.C() / "EINGABE.TXT", "zeile 1\r\nzeile 2\r\n");
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT",
                 {"@ECHO OFF", "C:\\PACKER\\ARJ.EXE v X.ARJ >C:\\KOFRA\\{TEMP}TP.DAT",
                  "C:\\PACKER\\ARJ.EXE l Y.ARJ>>C:\\KOFRA\\{TEMP}TP.DAT",
                  "C:\\PACKER\\ARJ.EXE /IN <C:\\EINGABE.TXT"});
    auto r = w.Run("C:\\KOFRA\\T.BAT");
    EXPECT_EQ(testing_command::ReadHost(w.C() / "KOFRA" / "{TEMP}TP.DAT"),
              "child [v] [X.ARJ]\nchild [l] [Y.ARJ]\n");
    // Only the third call writes to the console, as the output of the other two went into the
    // file.
    EXPECT_EQ(r.output, "child [/IN]\n");
    std::string report = w.ReadReport();
    EXPECT_TRUE(Contains(report, "stdin=zeile 1\r\nzeile 2\r\n\n")) << report;
    // The redirection is cut out of the tail, but the blank that stood before ">" stays.
    EXPECT_TRUE(Contains(report, "env KOFRA_CMDLINE= v X.ARJ \n")) << report;
}

// The directory counts before the extension: TOOL.EXE in P1 wins over TOOL.COM in P2, while within
// one directory .COM comes before .EXE. The current directory precedes PATH. A word with an
// extension matches just that file, in either case of letters, and a word with a path is not
// searched for elsewhere.
TEST(ProgramCall, SearchOrder) {
    struct Case {
        std::vector<std::string> programs;  // installed, relative to C:
        std::string word, expected;         // expected DOS path of the program run
    } cases[] = {
        {{"P1\\TOOL.EXE", "P2\\TOOL.COM"}, "TOOL", "C:\\P1\\TOOL.EXE"},
        {{"P2\\TOOL.EXE", "P2\\TOOL.COM"}, "TOOL", "C:\\P2\\TOOL.COM"},
        {{"P1\\TOOL.EXE", "KOFRA\\TOOL.EXE"}, "TOOL", "C:\\KOFRA\\TOOL.EXE"},
        {{"P1\\TOOL.EXE", "P1\\TOOL.COM"}, "tool.exe", "C:\\P1\\TOOL.EXE"},
        {{"P1\\TOOL.EXE", "KOFRA\\TOOL.EXE"}, "C:\\P1\\TOOL", "C:\\P1\\TOOL.EXE"},
        {{"P2\\TOOL.EXE"}, "..\\P2\\TOOL", "C:\\P2\\TOOL.EXE"},
    };
    for (const auto& c : cases) {
        // Each case gets a new world, so programs and reports of an earlier case cannot affect it.
        DosWorld w;
        for (auto& p : c.programs) {
            std::string host = p;
            std::replace(host.begin(), host.end(), '\\', '/');
            w.InstallChild(w.C() / host);
        }
        w.WriteBatch(w.C() / "KOFRA" / "T.BAT", {"@ECHO OFF", c.word});
        // The second entry ends in a backslash and the first does not; both forms must work.
        w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {{"PATH", "C:\\P1;C:\\P2\\"}});
        EXPECT_TRUE(Contains(w.ReadReport(), "arg0=" + c.expected + "\n")) << c.word << "\n"
                                                                           << w.ReadReport();
    }
}

TEST(ProgramCall, BatchOnThePathBeforeLaterDirectories) {
    DosWorld w;
    w.WriteBatch(w.C() / "P1" / "TOOL.BAT", {"@ECHO aus P1"});
    w.InstallChild(w.C() / "P2" / "TOOL.EXE");
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT", {"@ECHO OFF", "TOOL", "ECHO nie"});
    auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {{"PATH", "C:\\P1;C:\\P2"}});
    EXPECT_EQ(r.output, "aus P1\n");
    // An empty report proves that the child in P2 was not run.
    EXPECT_EQ(w.ReadReport(), "");
}

TEST(ProgramCall, DosExecutablesAreRefusedWhenDosBoxIsNot) {
    DosWorld w;
    w.WriteFile(w.C() / "PACKER" / "PKZIP.EXE", std::string("MZ\x90\x00\x03\x00", 6));
    w.WriteFile(w.C() / "PACKER" / "OLD.COM", std::string("\xEB\x3C\x90\xCD\x21", 5));
    // Here both files do have the execute bit, so the refusal has to come from their contents and
    // not from the missing permission.
    fs::permissions(w.C() / "PACKER" / "PKZIP.EXE", fs::perms::owner_all);
    fs::permissions(w.C() / "PACKER" / "OLD.COM", fs::perms::owner_all);
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT",
                 {"@ECHO OFF", "C:\\PACKER\\PKZIP -A X", "C:\\PACKER\\OLD", "ECHO weiter"});
    auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {}, "", {{"KOFRA_DOSBOX", "none"}});
    EXPECT_EQ(r.output,
              "Das Programm ist eine DOS-Anwendung und kann hier nicht ausgeführt werden: "
              "C:\\PACKER\\PKZIP.EXE\n"
              "Das Programm ist eine DOS-Anwendung und kann hier nicht ausgeführt werden: "
              "C:\\PACKER\\OLD.COM\n"
              "weiter\n");
}

// The child exits with the DOS variable RC. Code 3 satisfies ERRORLEVEL 3 but not 4. After code 7
// neither ECHO nor the unknown command NIXDA changes the value, so the batch ends with 7.
TEST(ProgramCall, ExitCodeIsTheLastProgramsCode) {
    DosWorld w;
    w.InstallChild(w.C() / "PACKER" / "CHILD.EXE");
    w.WriteBatch(
        w.C() / "KOFRA" / "T.BAT",
        {"@ECHO OFF", "SET RC=3", "C:\\PACKER\\CHILD", "IF ERRORLEVEL 3 ECHO drei",
         "IF ERRORLEVEL 4 ECHO vier", "SET RC=7", "C:\\PACKER\\CHILD", "ECHO ende", "NIXDA"});
    auto r = w.Run("C:\\KOFRA\\T.BAT");
    EXPECT_EQ(r.exitCode, 7);
    EXPECT_EQ(r.output, "child\ndrei\nchild\nende\nBefehl oder Dateiname nicht gefunden\n");

    // A batch with internal commands only ends with 0, and the 7 of the run before must not carry
    // over.
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT", {"@ECHO OFF", "ECHO nur intern"});
    EXPECT_EQ(w.Run("C:\\KOFRA\\T.BAT").exitCode, 0);
}

}  // namespace
