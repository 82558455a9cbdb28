// The internal commands of the interpreter, checked by their effects on disk and console.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "batch_run.h"
#include "platform/dos/codepage.h"

namespace fs = std::filesystem;
using testing_command::DosWorld;

namespace {

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The text with CR LF line ends as LF, for tests that are not about line ends.
std::string Lf(std::string text) {
    // After the erase, `at` is the index of the LF, so the search goes on without skipping text. A
    // CR that does not stand before LF is kept.
    for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at))
        text.erase(at, 1);
    return text;
}

TEST(Commands, DriveAndDirectoryChanges) {
    DosWorld w;
    fs::create_directories(w.D() / "ARCHIV" / "SUB");
    w.InstallChild(w.C() / "PACKER" / "CHILD.EXE");
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT",
                 {"@ECHO OFF", "D:", "CD \\ARCHIV", "MD NEU", "CD NEU", "CD..", "CD SUB",
                  "C:",  // D: keeps D:\ARCHIV\SUB
                  "CD D:\\ARCHIV", "CD ..", "C:\\PACKER\\CHILD.EXE"});
    auto r = w.Run("C:\\KOFRA\\T.BAT");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_TRUE(fs::is_directory(w.D() / "ARCHIV" / "NEU"));
    std::string report = w.ReadReport();
    // The newline in the searched text matters: without it, "cwd=.../c" would also match a
    // directory below C:, such as ".../c/KOFRA".
    EXPECT_TRUE(Contains(report, "cwd=" + w.C().string() + "\n")) << report;
    EXPECT_TRUE(Contains(report, "env KOFRA_CWD=C:\\\n")) << report;
    EXPECT_TRUE(Contains(report, "env KOFRA_CWD_D=D:\\ARCHIV\n")) << report;
    EXPECT_TRUE(Contains(report, "env KOFRA_DRIVE_D=" + w.D().string() + "\n")) << report;
}

// "CD D:\X" sets the directory of D: silently. The bare CD still prints C:\KOFRA, which shows that
// the drive did not change, and "CD D:" prints what was set.
TEST(Commands, CdPrintsDirectoriesWithoutSwitchingDrive) {
    DosWorld w;
    fs::create_directories(w.D() / "X");
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT", {"@ECHO OFF", "CD D:\\X", "CD", "CD D:"});
    auto r = w.Run("C:\\KOFRA\\T.BAT");
    EXPECT_EQ(r.output, "C:\\KOFRA\nD:\\X\n");
}

// Three of the four commands succeed and must stay silent, so the single message belongs to RMDIR
// on the directory that still holds a file. The braces check that such characters pass as part of
// a name.
TEST(Commands, MakeAndRemoveDirectories) {
    DosWorld w;
    fs::create_directories(w.C() / "VOLL");
    w.WriteFile(w.C() / "VOLL" / "A.TXT", "x");
    fs::create_directories(w.C() / "LEER");
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT",
                 {"@ECHO OFF", "MD C:\\TEMP{KF}", "MKDIR C:\\TEMP{KF}\\UNTER", "RD C:\\LEER",
                  "RMDIR C:\\VOLL"});
    auto r = w.Run("C:\\KOFRA\\T.BAT");
    EXPECT_TRUE(fs::is_directory(w.C() / "TEMP{KF}" / "UNTER"));
    EXPECT_FALSE(fs::exists(w.C() / "LEER"));
    EXPECT_TRUE(fs::exists(w.C() / "VOLL" / "A.TXT"));
    EXPECT_EQ(r.output, "Ungültiger Pfad, kein Verzeichnis oder Verzeichnis nicht leer\n");
}

TEST(Commands, DosMessagesAsTheWindowShowsThem) {
    struct Case {
        std::string line, message;
    } cases[] = {
        {"CD C:\\NIXDA", "Ungültiges Verzeichnis\n"},
        {"MD C:\\KOFRA", "Verzeichnis kann nicht erstellt werden\n"},
        {"DEL C:\\NIX.*", "Datei nicht gefunden\n"},
        {"GIBTSNICHT /X", "Befehl oder Dateiname nicht gefunden\n"},
        {"LIESMICH.TXT", "Befehl oder Dateiname nicht gefunden\n"},
        {"X:", "Ungültige Laufwerksangabe\n"},
        {"CD X:\\", "Ungültige Laufwerksangabe\n"},
        {"MD", "Erforderlicher Parameter fehlt\n"},
        {"TYPE C:\\NIX.TXT", "Datei nicht gefunden\n"},
        {"C:\\PACKER\\CHILD.EXE <C:\\NIX.TXT", "Datei nicht gefunden\n"},
        {"ECHO x >C:\\NIXDA\\A.TXT", "Fehler beim Anlegen der Datei\n"},
        {"SET OHNEGLEICH", "Syntaxfehler\n"},
        {"SET =WERT", "Syntaxfehler\n"},
        {"ECHO x >", "Syntaxfehler\n"},
        {"IF ERRORLEVEL x ECHO ja", "Syntaxfehler\n"},
        {"IF EXIST", "Syntaxfehler\n"},
        {"IF eins=zwei ECHO ja", "Syntaxfehler\n"},
        {"DEL C:\\KOFRA\\NURLESEN.TXT", "Zugriff verweigert\n"},
        {"C:\\PACKER\\NOEXEC.EXE", "Zugriff verweigert\n"},  // the host may not run it
        {"C:\\PACKER\\KAPUTT.EXE",
         "Das Programm kann nicht gestartet werden: C:\\PACKER\\KAPUTT.EXE\n"},
    };
    for (const auto& c : cases) {
        // Each case gets a fresh world, so that no file or report left by one line can decide the
        // result of the next.
        DosWorld w;
        w.WriteFile(w.C() / "KOFRA" / "LIESMICH.TXT", "text");
        w.WriteFile(w.C() / "KOFRA" / "NURLESEN.TXT", "text");
        // On a POSIX host, deleting a file depends on the rights of its directory, not on those of
        // the file. The host would let this one go, so the refusal has to come from the
        // interpreter's own look at the file's rights.
        fs::permissions(w.C() / "KOFRA" / "NURLESEN.TXT", fs::perms::owner_read);
        w.InstallChild(w.C() / "PACKER" / "CHILD.EXE");
        // A script without an execute bit, and one whose interpreter is not there.
        w.WriteFile(w.C() / "PACKER" / "NOEXEC.EXE", "#!/bin/sh\necho lief\n");
        fs::permissions(w.C() / "PACKER" / "NOEXEC.EXE", fs::perms::owner_read);
        w.WriteFile(w.C() / "PACKER" / "KAPUTT.EXE", "#!/nonexistent/sh\necho lief\n");
        // With the execute bit set, the rights are no obstacle and the start fails at the missing
        // script interpreter instead. That separates this message from the "Zugriff verweigert" of
        // NOEXEC.EXE.
        fs::permissions(w.C() / "PACKER" / "KAPUTT.EXE",
                        fs::perms::owner_read | fs::perms::owner_exec);
        w.WriteBatch(w.C() / "KOFRA" / "T.BAT", {"@ECHO OFF", c.line});
        auto r = w.Run("C:\\KOFRA\\T.BAT");
        EXPECT_EQ(Lf(r.output), c.message) << c.line;
        // The child leaves a report when it runs. An empty one shows that a missing input file
        // stops CHILD.EXE from being started at all, rather than starting it without input.
        EXPECT_TRUE(w.ReadReport().empty()) << c.line;
        EXPECT_TRUE(fs::exists(w.C() / "KOFRA" / "NURLESEN.TXT"));
    }
}

// PATH shows the search path, sets it in capitals with or without "=", and clears it with
// ";"; a program is then found along it.
TEST(Commands, PathShowsSetsAndClearsTheSearchPath) {
    struct Case {
        std::vector<std::string> lines;
        std::map<std::string, std::string> dosEnv;
        std::string output;
        bool childRuns;
    };
    // The batch runs in C:\KOFRA and the child lies in C:\PACKER, so "CHILD eins" can be found
    // only along the path. With "C:\DOS;C:\PACKER" the first directory does not even exist, and
    // the search must go on to the second. The last case starts with a path that would find the
    // child, and "PATH ;" has to take it away.
    const Case cases[] = {
        {{"PATH"}, {}, "Kein Pfad\n", false},
        {{"PATH"}, {{"PATH", "C:\\DOS"}}, "PATH=C:\\DOS\n", false},
        {{"PATH c:\\dos;C:\\PACKER", "PATH"}, {}, "PATH=C:\\DOS;C:\\PACKER\n", false},
        {{"PATH=C:\\X", "PATH"}, {{"PATH", "C:\\DOS"}}, "PATH=C:\\X\n", false},
        {{"PATH ;", "PATH"}, {{"PATH", "C:\\DOS"}}, "Kein Pfad\n", false},
        {{"PATH C:\\DOS;C:\\PACKER", "CHILD eins"}, {}, "child [eins]\n", true},
        {{"PATH ;", "CHILD eins"},
         {{"PATH", "C:\\PACKER"}},
         "Befehl oder Dateiname nicht gefunden\n",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        DosWorld w;
        w.InstallChild(w.C() / "PACKER" / "CHILD.EXE");
        std::vector<std::string> batch = {"@ECHO OFF"};
        batch.insert(batch.end(), c.lines.begin(), c.lines.end());
        w.WriteBatch(w.C() / "KOFRA" / "T.BAT", batch);
        auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", c.dosEnv);
        EXPECT_EQ(Lf(r.output), c.output);
        // The message alone would not prove that the program stayed unstarted, so the report is
        // checked as well.
        EXPECT_EQ(!w.ReadReport().empty(), c.childRuns);
    }
}

// Without a DOS world to stand in, no batch runs: no drive mapped, or a current directory
// that is not there.
TEST(Commands, NoDrivesMappedRunsNothing) {
    // Run leaves out its own value for a name given here, so an empty string reaches the
    // interpreter as an empty variable. The last case has a valid directory on C: and a missing
    // one only on D:, which the batch never uses; that too must stop the run.
    const std::map<std::string, std::string> cases[] = {
        {{"KOFRA_DRIVE_C", ""}, {"KOFRA_DRIVE_D", ""}},
        {{"KOFRA_CWD", "C:\\NIXDA"}},
        {{"KOFRA_CWD_D", "D:\\NIXDA"}},
    };
    for (const auto& hostEnv : cases) {
        SCOPED_TRACE(hostEnv.begin()->first);
        DosWorld w;
        w.WriteBatch(w.C() / "KOFRA" / "T.BAT", {"@ECHO OFF", "MD C:\\LIEF"});
        auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {}, "", hostEnv);
        // The code differs from the 2 that a missing batch gives, so a caller can tell the two
        // failures apart.
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(Lf(r.output), "Keine Laufwerke zugeordnet\n");
        EXPECT_FALSE(fs::exists(w.C() / "LIEF"));
    }
}

// PROMPT sets the prompt as a variable and without text gives back the default; CON is the
// console for output and for input.
TEST(Commands, PromptAndTheConsoleDevice) {
    struct Case {
        std::vector<std::string> lines;
        std::string input, output;
    };
    // An echoed line carries the prompt in force before it runs: "PROMPT $N$G" still appears after
    // C:\KOFRA>, and only the next line after C>. "@SET" shows that the text is stored unexpanded,
    // as $P$Q. In the last case the 0x1A byte ends the input from CON and does not reach the file.
    const Case cases[] = {
        {{"PROMPT $N$G", "REM a"}, "", "\nC:\\KOFRA>PROMPT $N$G\n\nC>REM a\n"},
        {{"@PROMPT $N$G", "@PROMPT", "REM b"}, "", "\nC:\\KOFRA>REM b\n"},
        {{"@PROMPT $P$Q", "@SET"}, "", "PROMPT=$P$Q\n"},
        {{"@SET PROMPT=[$P]", "REM c"}, "", "\n[C:\\KOFRA]REM c\n"},
        {{"@ECHO hallo>CON"}, "", "hallo\n"},
        {{"@TYPE CON >C:\\KOFRA\\AUS.TXT", "@TYPE C:\\KOFRA\\AUS.TXT"},
         "eins\r\nzwei\r\n\x1a",
         "eins\nzwei\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lines.front());
        DosWorld w;
        w.WriteBatch(w.C() / "KOFRA" / "T.BAT", c.lines);
        auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {}, c.input);
        EXPECT_EQ(Lf(r.output), c.output);
    }
}

// "*.TXT" without a drive refers to D:\ARCHIV, the current directory by then, while the second
// mask names C: outright. DIR.TXT matches the mask but is a directory, so it must stay. "?" stands
// for exactly one character: X.BAK goes and XY.BAK stays.
TEST(Commands, DeleteWithMask) {
    DosWorld w;
    for (auto name : {"A.TXT", "B.TXT", "C.DOC"})
        w.WriteFile(w.D() / "ARCHIV" / name, "x");
    fs::create_directories(w.D() / "ARCHIV" / "DIR.TXT");
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT",
                 {"@ECHO OFF", "D:", "CD ARCHIV", "DEL *.TXT", "ERASE C:\\KOFRA\\?.BAK"});
    w.WriteFile(w.C() / "KOFRA" / "X.BAK", "x");
    w.WriteFile(w.C() / "KOFRA" / "XY.BAK", "x");
    auto r = w.Run("C:\\KOFRA\\T.BAT");
    EXPECT_EQ(r.output, "");
    EXPECT_FALSE(fs::exists(w.D() / "ARCHIV" / "A.TXT"));
    EXPECT_FALSE(fs::exists(w.D() / "ARCHIV" / "B.TXT"));
    EXPECT_TRUE(fs::exists(w.D() / "ARCHIV" / "C.DOC"));
    EXPECT_TRUE(fs::is_directory(w.D() / "ARCHIV" / "DIR.TXT"));
    EXPECT_FALSE(fs::exists(w.C() / "KOFRA" / "X.BAK"));
    EXPECT_TRUE(fs::exists(w.C() / "KOFRA" / "XY.BAK"));
}

TEST(Commands, DeleteAllAsksFirst) {
    // The empty answer is an end of input at the question and must count as a no, so that a run
    // without a keyboard deletes nothing.
    for (std::string answer : {"J", "n", ""}) {
        DosWorld w;
        w.WriteFile(w.D() / "A.TXT", "x");
        // A name without an extension shows that a bare directory means all files in it, not just
        // those with a dot in the name.
        w.WriteFile(w.D() / "B", "x");
        w.WriteBatch(w.C() / "KOFRA" / "T.BAT", {"@ECHO OFF", "DEL D:\\"});
        auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {}, answer);
        EXPECT_TRUE(Contains(r.output,
                             "Alle Dateien im Verzeichnis werden gelöscht!\n"
                             "Sind Sie sicher (J/N)? "))
            << r.output;
        bool gone = answer == "J";
        EXPECT_EQ(!fs::exists(w.D() / "A.TXT"), gone) << answer;
        EXPECT_EQ(!fs::exists(w.D() / "B"), gone) << answer;
    }
}

// The line "ECHO OFF" is itself still echoed, because echo is on when it is read; "ECHO ON" is
// not, for the opposite reason. ECHO drops one blank after its name and keeps the others, so "ECHO
// vier  " gives " vier  ". The closing "@D:" runs with echo on again and leaves no trace.
TEST(Commands, EchoAndPrompt) {
    DosWorld w;
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT",
                 {"REM nichts", "ECHO eins", "@ECHO zwei", "ECHO.", "ECHO", "ECHO OFF", "ECHO drei",
                  "ECHO", "ECHO  vier  ", "ECHO ON", "@D:"});
    auto r = w.Run("C:\\KOFRA\\T.BAT");
    EXPECT_EQ(r.output,
              "\nC:\\KOFRA>REM nichts\n"
              "\nC:\\KOFRA>ECHO eins\neins\n"
              "zwei\n"
              "\nC:\\KOFRA>ECHO.\n\n"
              "\nC:\\KOFRA>ECHO\nECHO ist eingeschaltet\n"
              "\nC:\\KOFRA>ECHO OFF\n"
              "drei\nECHO ist ausgeschaltet\n vier  \n");
}

// Names are put in capitals and values kept as written. The list follows the order in which
// variables were first set, not the alphabet, and setting A again keeps its place. "%A%x%%y"
// becomes "2x%y": A is 2 by then, and the doubled percent sign gives a single one. B holds the
// finished text, so clearing A later does not change it.
TEST(Commands, SetListsChangesAndClearsVariables) {
    DosWorld w;
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT",
                 {"@ECHO OFF", "set pktmp=C:\\", "SET A=1", "SET A=2", "SET B=%A%x%%y", "SET",
                  "SET A=", "ECHO [%A%] [%B%] [%UNBEKANNT%] 50%%", "SET"});
    auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {{"PATH", "C:\\DOS"}});
    EXPECT_EQ(r.output,
              "PATH=C:\\DOS\nPKTMP=C:\\\nA=2\nB=2x%y\n"
              "[] [2x%y] [] 50%\n"
              "PATH=C:\\DOS\nPKTMP=C:\\\nB=2x%y\n");
}

// Standard input is empty here, so PAUSE meets the end of input at once. It must neither wait nor
// end the batch, which the directory made afterwards proves.
TEST(Commands, PauseWithoutInputGoesOn) {
    DosWorld w;
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT", {"@ECHO OFF", "PAUSE", "MD C:\\FERTIG"});
    auto r = w.Run("C:\\KOFRA\\T.BAT");
    EXPECT_EQ(r.output, "Drücken Sie eine beliebige Taste . . .\n");
    EXPECT_TRUE(fs::is_directory(w.C() / "FERTIG"));
}

TEST(Commands, RedirectionOfInternalCommands) {
    DosWorld w;
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT", {"@ECHO OFF", "ECHO eins>C:\\KOFRA\\{TEMP}TP.DAT",
                                             "ECHO zwei >> C:\\KOFRA\\{TEMP}TP.DAT",
                                             "ECHO weg >NUL", "TYPE C:\\KOFRA\\{TEMP}TP.DAT"});
    auto r = w.Run("C:\\KOFRA\\T.BAT");
    // The blank before ">>" belongs to the text of ECHO, hence "zwei " with a blank at the end,
    // while "eins>" has none.
    EXPECT_EQ(testing_command::ReadHost(w.C() / "KOFRA" / "{TEMP}TP.DAT"), "eins\r\nzwei \r\n");
    EXPECT_EQ(r.output, "eins\nzwei \n");
}

// Every line kofracom writes ends with CR LF, on the console and in files; TYPE passes a
// file's own line ends through as they are.
TEST(Commands, LineEndsAreThoseOfDos) {
    struct Case {
        std::vector<std::string> lines;
        std::string console;  // raw bytes
        std::string file;     // C:\A.TXT afterwards
    } cases[] = {
        {{"ECHO x>C:\\A.TXT"}, "", "x\r\n"},
        {{"ECHO x>C:\\A.TXT", "ECHO y>>C:\\A.TXT"}, "", "x\r\ny\r\n"},
        {{"ECHO.>C:\\A.TXT"}, "", "\r\n"},
        {{"ECHO x", "ECHO."}, "x\r\n\r\n", ""},
        {{"TYPE C:\\LF.TXT"}, "eins\nzwei", ""},
        {{"TYPE C:\\LF.TXT>C:\\A.TXT"}, "", "eins\nzwei"},
        {{"TYPE C:\\CRLF.TXT"}, "a\r\nb\r\n", ""},
        {{"CD>C:\\A.TXT"}, "", "C:\\KOFRA\r\n"},
        {{"SET>C:\\A.TXT"}, "", "PATH=C:\\DOS\r\n"},
        {{"ECHO x | TYPE CON"}, "x \r\n", ""},
        {{"TYPE CON>C:\\A.TXT<C:\\CRLF.TXT"}, "", "a\r\nb\r\n"},
        {{"ECHO ON", "REM"}, "\r\nC:\\KOFRA>REM\r\n", ""},
    };
    for (const auto& c : cases) {
        DosWorld w;
        w.WriteFile(w.C() / "LF.TXT", "eins\nzwei");
        // 0x1A marks the end of a text file for TYPE: "danach" behind it must appear neither on
        // the console nor in a copy. LF.TXT has no line end after "zwei", and TYPE must not add
        // one.
        w.WriteFile(w.C() / "CRLF.TXT",
                    "a\r\nb\r\n\x1A"
                    "danach");
        std::vector<std::string> batch = {"@ECHO OFF"};
        batch.insert(batch.end(), c.lines.begin(), c.lines.end());
        w.WriteBatch(w.C() / "KOFRA" / "T.BAT", batch);
        auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {{"PATH", "C:\\DOS"}});
        // The raw bytes are compared, since r.output has its CR LF pairs already folded and would
        // hide a wrong line end.
        EXPECT_EQ(r.raw, c.console) << c.lines.back();
        // ReadHost gives an empty string for a missing file, so the cases with an empty `file`
        // also hold when A.TXT was never made.
        EXPECT_EQ(testing_command::ReadHost(w.C() / "A.TXT"), c.file) << c.lines.back();
    }
}

// Each echoed line shows the effect of the one before. "$N$G" gives C> whatever the directory, so
// the change by "CD \" becomes visible only once the bare PROMPT has restored the default, as
// C:\>. "PROMPT=[$P]" takes the equals sign as a separator, not as part of the prompt.
TEST(Commands, PromptSetsAndResetsThePrompt) {
    DosWorld w;
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT",
                 {"PROMPT $N$G", "CD \\", "PROMPT", "REM x", "PROMPT=[$P]", "REM y"});
    auto r = w.Run("C:\\KOFRA\\T.BAT");
    EXPECT_EQ(r.output,
              "\nC:\\KOFRA>PROMPT $N$G\n\nC>CD \\\n\nC>PROMPT\n\nC:\\>REM x\n"
              "\nC:\\>PROMPT=[$P]\n\n[C:\\]REM y\n");
}

// A pipe runs through a temporary file in TEMP's directory, for internal commands and
// programs alike; the file is gone afterwards.
TEST(Commands, PipesRunThroughTemporaryFiles) {
    DosWorld w;
    w.InstallChild(w.C() / "PACKER" / "CHILD.EXE");
    fs::create_directories(w.C() / "TMP");
    w.WriteFile(w.C() / "LF.TXT", "eins\r\nzwei\r\n");
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT",
                 {"@ECHO OFF", "TYPE C:\\LF.TXT | TYPE CON | C:\\PACKER\\CHILD.EXE /IN",
                  "ECHO a | TYPE CON >C:\\B.TXT", "ECHO a |", "ECHO fertig"});
    auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {{"TEMP", "C:\\TMP"}});
    // CR LF passes through both pipes unchanged.
    EXPECT_NE(w.ReadReport().find("stdin=eins\r\nzwei\r\n"), std::string::npos) << w.ReadReport();
    EXPECT_EQ(testing_command::ReadHost(w.C() / "B.TXT"), "a \r\n");
    // The output of the child comes first, so only the end is compared. The pipe with nothing
    // behind it is an error of that line alone, and the batch goes on to "fertig".
    EXPECT_TRUE(r.output.ends_with("Syntaxfehler\nfertig\n")) << r.output;
    EXPECT_TRUE(fs::is_empty(w.C() / "TMP"));
    // Without TEMP the host's temporary directory takes the files, and loses them again.
    DosWorld v;
    // TMPDIR points into this world, because a file left behind in the host's shared temporary
    // directory could not be told from those of other programs.
    v.WriteBatch(v.C() / "KOFRA" / "T.BAT", {"@ECHO OFF", "ECHO b | TYPE CON"});
    auto q = v.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {}, "", {{"TMPDIR", v.Temp().string()}});
    EXPECT_EQ(q.output, "b \n");
    EXPECT_TRUE(fs::is_empty(v.Temp()));
}

// The second line overwrites the running batch with "MD C:\FALSCH". An interpreter that read line
// by line from disk would lose its place or run the new text; reading all at the start still
// reaches the original third line.
TEST(Commands, BatchIsReadWhenItStarts) {
    DosWorld w;
    w.WriteBatch(w.C() / "KOFRA" / "{TEMP}TP.BAT",
                 {"@ECHO OFF", "ECHO MD C:\\FALSCH >C:\\KOFRA\\{TEMP}TP.BAT", "MD C:\\RICHTIG"});
    w.Run("C:\\KOFRA\\{TEMP}TP.BAT");
    EXPECT_TRUE(fs::is_directory(w.C() / "RICHTIG"));
    EXPECT_FALSE(fs::exists(w.C() / "FALSCH"));
}

// With CALL, A.BAT goes on to "danach". Without it, B.BAT takes the place of A.BAT for good, so
// "nie" is not reached. %0 gives the full path with extension, even where the batch was started as
// plain "B". B.BAT does not echo its lines because the ECHO OFF of A.BAT still holds.
TEST(Commands, NestedBatchContinuesThereAndCallReturns) {
    DosWorld w;
    w.WriteBatch(w.C() / "KOFRA" / "A.BAT",
                 {"@ECHO OFF", "CALL C:\\KOFRA\\B eins", "ECHO danach", "B zwei", "ECHO nie"});
    w.WriteBatch(w.C() / "KOFRA" / "B.BAT", {"ECHO in B %1 %0"});
    auto r = w.Run("C:\\KOFRA\\A.BAT");
    EXPECT_EQ(r.output, "in B eins C:\\KOFRA\\B.BAT\ndanach\nin B zwei C:\\KOFRA\\B.BAT\n");
}

// VERIFY and a bare CALL are accepted without a message. Several blanks between arguments count as
// one separator. EXIT in the called batch ends the calling one too, so neither "nie" line appears,
// and the exit code is still 0.
TEST(Commands, CallRunsAProgramAndExitEndsEveryBatch) {
    DosWorld w;
    w.InstallChild(w.C() / "PACKER" / "CHILD.EXE");
    w.WriteBatch(w.C() / "KOFRA" / "A.BAT",
                 {"@ECHO OFF", "VERIFY ON", "CLS", "CALL C:\\PACKER\\CHILD.EXE eins  zwei", "CALL",
                  "CALL C:\\KOFRA\\B", "ECHO nie in A"});
    w.WriteBatch(w.C() / "KOFRA" / "B.BAT", {"ECHO in B", "EXIT", "ECHO nie in B"});
    auto r = w.Run("C:\\KOFRA\\A.BAT");
    // CLS writes nothing when the output is no terminal.
    EXPECT_EQ(r.output, "child [eins] [zwei]\nin B\n");
    EXPECT_EQ(r.exitCode, 0);
}

// %X% is replaced before the comparison, so "IF %X%==a" compares a with a. The label is found
// although GOTO writes it in small letters. No program has run, so ERRORLEVEL 1 does not hold. A
// jump to a missing label ends the batch with the message, and "nie" is not printed.
TEST(Commands, GotoAndIf) {
    DosWorld w;
    w.WriteFile(w.C() / "DA.TXT", "x");
    w.WriteBatch(
        w.C() / "KOFRA" / "T.BAT",
        {"@ECHO OFF", "IF EXIST C:\\DA.TXT ECHO da", "IF NOT EXIST C:\\NIX.TXT ECHO nix",
         "IF EXIST C:\\NIX.TXT ECHO falsch", "SET X=a", "IF %X%==a GOTO weiter",
         "ECHO uebersprungen", ":WEITER", "IF ERRORLEVEL 1 ECHO falsch", "GOTO fehlt", "ECHO nie"});
    auto r = w.Run("C:\\KOFRA\\T.BAT");
    EXPECT_EQ(r.output, "da\nnix\nMarke nicht gefunden\n");
}

TEST(Commands, MissingBatch) {
    DosWorld w;
    auto r = w.Run("C:\\KOFRA\\NIX.BAT");
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.output, "Batch-Datei fehlt\n");
}

// A ".." at the root of a drive stays at the root: "C:\..\..\RAUS.TXT" means C:\RAUS.TXT. The
// files must exist there, so the test also fails if such paths are merely refused.
TEST(Commands, PathsStayInsideTheDrives) {
    DosWorld w;
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT",
                 {"@ECHO OFF", "CD C:\\..\\..", "CD", "ECHO x >C:\\..\\..\\RAUS.TXT",
                  "MD ..\\..\\..\\RAUSDIR"});
    auto r = w.Run("C:\\KOFRA\\T.BAT");
    EXPECT_EQ(r.output, "C:\\\n");
    EXPECT_TRUE(fs::exists(w.C() / "RAUS.TXT"));
    EXPECT_TRUE(fs::exists(w.C() / "RAUSDIR"));
    EXPECT_FALSE(fs::exists(w.C().parent_path() / "RAUS.TXT"));
    EXPECT_FALSE(fs::exists(w.C().parent_path().parent_path() / "RAUSDIR"));
}

}  // namespace

namespace {

// A Unix socket bound at `path`; it stays there after the descriptor is closed.
bool MakeSocket(const fs::path& path) {
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::string p = path.string();
    // sun_path is a fixed array and needs room for a closing zero, which the zeroed addr supplies.
    // A path too long for it makes the caller's assertion fail instead of writing past the array.
    if (fd < 0 || p.size() >= sizeof addr.sun_path)
        return false;
    std::copy(p.begin(), p.end(), addr.sun_path);
    bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0;
    ::close(fd);
    return ok;
}

}  // namespace

TEST(Commands, OnlyRegularFilesAreOpenedAndNothingBlocks) {
    // A FIFO blocks whoever opens it, /dev/zero never ends: each is refused at once, and the
    // batch goes on with its next line.
    const std::string refused = "Keine Datei (Gerät, Pipe oder Socket): ";
    struct Case {
        std::string line;
        std::string name;  // as the message names it
    } cases[] = {
        {"TYPE C:\\FIFO", "C:\\FIFO"},     {"ECHO x>C:\\FIFO", "C:\\FIFO"},
        {"ECHO x >>C:\\FIFO", "C:\\FIFO"}, {"C:\\PACKER\\CHILD.EXE /IN <C:\\FIFO", "C:\\FIFO"},
        {"TYPE C:\\SOCKET", "C:\\SOCKET"}, {"ECHO x>C:\\SOCKET", "C:\\SOCKET"},
        {"TYPE C:\\NULL", "C:\\NULL"},     {"TYPE C:\\ZERO", "C:\\ZERO"},
        {"ECHO x>C:\\ZERO", "C:\\ZERO"},   {"CALL C:\\ROHR.BAT", "C:\\ROHR.BAT"},
        {"C:\\ROHR.EXE", "C:\\ROHR.EXE"},
    };
    // Unlike the other tables of cases, this one shares one world, so each round has to write its
    // batch anew and clear the old report.
    DosWorld w;
    w.InstallChild(w.C() / "PACKER" / "CHILD.EXE");
    ASSERT_EQ(::mkfifo((w.C() / "FIFO").c_str(), 0666), 0);
    ASSERT_EQ(::mkfifo((w.C() / "ROHR.BAT").c_str(), 0666), 0);
    ASSERT_EQ(::mkfifo((w.C() / "ROHR.EXE").c_str(), 0777), 0);
    ASSERT_TRUE(MakeSocket(w.C() / "SOCKET"));
    // Device nodes need the right to make them; without it those cases are left out.
    bool devices = ::mknod((w.C() / "NULL").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0 &&
                   ::mknod((w.C() / "ZERO").c_str(), S_IFCHR | 0666, makedev(1, 5)) == 0;
    for (const auto& c : cases) {
        // If either node could not be made, both are skipped: after a failed first mknod the
        // second is not even tried.
        if (!devices && (c.name == "C:\\NULL" || c.name == "C:\\ZERO"))
            continue;
        SCOPED_TRACE(c.line);
        w.WriteBatch(w.C() / "KOFRA" / "T.BAT", {"@ECHO OFF", c.line, "ECHO weiter"});
        fs::remove(w.Report());
        auto r = w.Run("C:\\KOFRA\\T.BAT");
        // An open that blocked would last until Run kills the child after kRunLimitSeconds, and
        // show here.
        EXPECT_FALSE(r.timedOut);
        EXPECT_EQ(r.output, refused + c.name + "\nweiter\n");
        EXPECT_FALSE(fs::exists(w.Report())) << "the program ran";
        // A redirection must also not swap the FIFO for a regular file of that name.
        EXPECT_EQ(fs::status(w.C() / "FIFO").type(), fs::file_type::fifo);
    }
    // The batch itself.
    auto r = w.Run("C:\\ROHR.BAT");
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.output, refused + "C:\\ROHR.BAT\n");
}

TEST(Commands, RedirectionIntoAFileKeepsWorkingAfterTheChecks) {
    // A file made by ">" is a plain data file: no execute bits, whatever the umask allows.
    DosWorld w;
    // The old text is longer than the new one on purpose. If ">" failed to cut the file, "neu" and
    // its line end would replace just the first five bytes and " langer Inhalt" would remain.
    w.WriteFile(w.C() / "ALT.TXT", "alter langer Inhalt\r\n");
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT",
                 {"@ECHO OFF", "ECHO neu>C:\\ALT.TXT", "ECHO dazu>>C:\\ALT.TXT",
                  "ECHO x>C:\\NEU.TXT", "TYPE C:\\ALT.TXT"});
    auto r = w.Run("C:\\KOFRA\\T.BAT");
    EXPECT_EQ(r.output, "neu\ndazu\n");
    EXPECT_EQ(testing_command::ReadHost(w.C() / "ALT.TXT"), "neu\r\ndazu\r\n");
    auto perms = fs::status(w.C() / "NEU.TXT").permissions();
    // Only the execute bits are compared, since the read and write bits depend on the umask of the
    // host.
    EXPECT_EQ(perms & (fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec),
              fs::perms::none);
}
