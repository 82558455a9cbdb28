// Real DOS programs in a batch: run under DOSBox in the batch's drives, directory and
// environment, their tail as written, output into the console, exit code as ERRORLEVEL,
// bounded in time; refused with a reason when that cannot be done.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "batch_run.h"
#include "dos_programs.h"
#include "platform/dos/codepage.h"

namespace fs = std::filesystem;
using testing_command::DosWorld;
using testing_command::ReadHost;

namespace {

// A missing directory counts as not empty, and testing for it first keeps fs::is_empty from
// throwing. A check built on this fails both when files are left behind and when the directory
// itself is gone.
bool Empty(const fs::path& dir) {
    return fs::is_directory(dir) && fs::is_empty(dir);
}

// A DOS program as an archive leaves it: no execute bit.
void InstallDos(const std::string& fixture, const fs::path& host) {
    fs::create_directories(host.parent_path());
    fs::copy_file(testing_command::DosFixture(fixture), host, fs::copy_options::overwrite_existing);
    // By default fs::permissions replaces the whole mode, so an execute bit copied along with the
    // fixture is dropped here.
    fs::permissions(host, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(DosProgram, RunsUnderDosBoxInTheDrivesDirectoryAndEnvironmentOfTheBatch) {
    SKIP_WITHOUT_DOS_PROGRAMS();
    DosWorld w;
    InstallDos("PROBE.EXE", w.C() / "PKZIP" / "PKZIP.EXE");
    w.WriteFile(w.D() / "Quellen" / "BRIEF.TXT", "x");
    w.WriteBatch(
        w.C() / "KOFRA" / "T.BAT",
        {"@ECHO OFF", "SET RC=7", "SET PATH=C:\\DOS;C:\\PKZIP;C:\\50%%", "D:", "CD \\QUELLEN",
         // An umlaut, a lone quote and a percent sign in the tail.
         "C:\\PKZIP\\PKZIP.EXE  -a  D:\\X.ZIP \"Ä b *.* 100%%"_ansi, "IF ERRORLEVEL 7 ECHO sieben",
         "IF ERRORLEVEL 8 ECHO acht"});
    auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {}, "", {{"TMPDIR", w.Temp().string()}});
    EXPECT_EQ(r.exitCode, 7) << r.output;
    EXPECT_EQ(r.raw,
              "Das DOS-Programm l\x84uft unter DOSBox: C:\\PKZIP\\PKZIP.EXE\r\n"
              "Gr\x81\xE1"
              "e aus DOS: PROBE l\x84uft\r\nRC=7\r\nPATH=C:\\DOS;C:\\PKZIP;C:\\50%\r\n"
              "sieben\r\n");
    // The tail byte for byte, in code page 850, in the current directory.
    EXPECT_EQ(ReadHost(w.D() / "Quellen" / "TAIL.TXT"), "  -a  D:\\X.ZIP \"\x8E b *.* 100%");
    EXPECT_TRUE(Empty(w.Temp())) << "the scratch directory stays";
}

// With ECHOIN set, PROBE copies its standard input after its greeting; "SET ECHOIN=" removes the
// variable again, so the second call adds the greeting alone. The file must hold both outputs in
// order, as ">" creates it and ">>" appends.
TEST(DosProgram, RedirectionsOfTheBatchLineApply) {
    SKIP_WITHOUT_DOS_PROGRAMS();
    DosWorld w;
    InstallDos("PROBE.EXE", w.C() / "PROBE.EXE");
    w.WriteFile(w.C() / "EIN.TXT", "Zeile eins\r\nZeile zwei\r\n");
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT",
                 {"@ECHO OFF", "SET ECHOIN=1", "C:\\PROBE.EXE <C:\\EIN.TXT >C:\\AUS.TXT",
                  "SET ECHOIN=", "C:\\PROBE.EXE >>C:\\AUS.TXT"});
    auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {}, "", {{"TMPDIR", w.Temp().string()}});
    // Neither the batch nor the run sets RC or PATH, so both appear with nothing after the equals
    // sign.
    const std::string greeting =
        "Gr\x81\xE1"
        "e aus DOS: PROBE l\x84uft\r\nRC=\r\nPATH=\r\n";
    EXPECT_EQ(ReadHost(w.C() / "AUS.TXT"), greeting + "Zeile eins\r\nZeile zwei\r\n" + greeting);
    // The interpreter's own notice goes to the console even when the program's output is
    // redirected into a file.
    EXPECT_EQ(r.output,
              "Das DOS-Programm läuft unter DOSBox: C:\\PROBE.EXE\n"
              "Das DOS-Programm läuft unter DOSBox: C:\\PROBE.EXE\n");
    EXPECT_TRUE(Empty(w.Temp()));
}

TEST(DosProgram, ATimeLimitEndsAProgramThatNeverEndsWithErrorlevel255) {
    SKIP_WITHOUT_DOS_PROGRAMS();
    DosWorld w;
    InstallDos("HANG.COM", w.C() / "HANG.COM");
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT",
                 {"@ECHO OFF", "C:\\HANG", "IF ERRORLEVEL 255 ECHO Zeitlimit erkannt"});
    auto start = std::chrono::steady_clock::now();
    auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {}, "",
                   {{"TMPDIR", w.Temp().string()}, {"KOFRA_DOS_TIMEOUT", "2"}});
    auto took = std::chrono::steady_clock::now() - start;
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_GE(took, std::chrono::seconds(2));
    EXPECT_EQ(r.output,
              "Das DOS-Programm läuft unter DOSBox: C:\\HANG.COM\n"
              "Bitte eine Taste drücken ...\n"
              "Das DOS-Programm wurde nach 2 Sekunden beendet (Zeitlimit): C:\\HANG.COM\n"
              "Zeitlimit erkannt\n");
    EXPECT_TRUE(Empty(w.Temp()));
}

// A DOSBox that ends without an answer (a damaged program can stop the emulator) gives
// ERRORLEVEL 255 with DOSBox's own reason, and the batch goes on.
TEST(DosProgram, ADosBoxThatStopsGivesErrorlevel255) {
    DosWorld w;
    w.WriteFile(w.C() / "KAPUTT.EXE", std::string("MZ\x90\x00\x03\x00", 6));
    w.WriteFile(w.Temp().parent_path() / "stops.sh",
                "#!/bin/sh\necho 'Exit to error: CPU:Illegal Unhandled Interrupt Called 6'\n"
                "exit 1\n");
    fs::permissions(w.Temp().parent_path() / "stops.sh", fs::perms::owner_all);
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT",
                 {"@ECHO OFF", "C:\\KAPUTT.EXE", "IF ERRORLEVEL 255 ECHO erkannt"});
    auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {}, "",
                   {{"TMPDIR", w.Temp().string()},
                    {"KOFRA_DOSBOX", (w.Temp().parent_path() / "stops.sh").string()}});
    EXPECT_EQ(r.exitCode, 255);
    EXPECT_EQ(r.output,
              "Das DOS-Programm läuft unter DOSBox: C:\\KAPUTT.EXE\n"
              "DOSBox endete ohne Ergebnis: C:\\KAPUTT.EXE\n"
              "DOSBox: Exit to error: CPU:Illegal Unhandled Interrupt Called 6\n"
              "erkannt\n");
    EXPECT_TRUE(Empty(w.Temp()));
}

// This test needs no DOSBox and therefore does not skip. KOFRA_DOSBOX names either a path that
// does not exist, which adds the line on installing, or "none", which leaves that line out.
TEST(DosProgram, WithoutDosBoxTheProgramIsRefusedAndTheBatchGoesOn) {
    struct Case {
        std::string dosbox;
        std::string install;  // the line that says how to get DOSBox
    } cases[] = {
        {"/nonexistent/dosbox",
         "DOS-Programme laufen hier unter DOSBox, das nicht installiert ist "
         "(installieren mit: sudo apt-get install dosbox)\n"},
        {"none", ""},  // DOS programs refused on purpose
    };
    for (const Case& c : cases) {
        DosWorld w;
        // An MZ file and a .COM file the host cannot execute (no execute bit, no ELF).
        w.WriteFile(w.C() / "PKZIP" / "PKZIP.EXE", std::string("MZ\x00\x02", 4));
        w.WriteFile(w.C() / "HANG.COM", "\xB4\x09\xCD\x21");
        w.WriteBatch(w.C() / "KOFRA" / "T.BAT",
                     {"@ECHO OFF", "C:\\PKZIP\\PKZIP.EXE -a X.ZIP", "C:\\HANG", "ECHO weiter"});
        auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {}, "", {{"KOFRA_DOSBOX", c.dosbox}});
        const std::string refused =
            "Das Programm ist eine DOS-Anwendung und kann hier nicht ausgeführt werden: ";
        // The message names the file that was found, so the call "C:\HANG" is reported as
        // C:\HANG.COM. Both calls are refused separately, and a refusal leaves the exit code at 0.
        EXPECT_EQ(r.output, refused + "C:\\PKZIP\\PKZIP.EXE\n" + c.install + refused +
                                "C:\\HANG.COM\n" + c.install + "weiter\n")
            << c.dosbox;
        EXPECT_EQ(r.exitCode, 0);
    }
}

TEST(DosProgram, ALineDosBoxCannotTakeAsWrittenIsRefused) {
    struct Case {
        std::string line;  // ANSI
        std::map<std::string, std::string> dosEnv;
        std::string message;
    } cases[] = {
        {"C:\\P.EXE 5 €"_ansi,
         {},
         "Die Befehlszeile enthält ein Zeichen, das einem DOS-Programm "
         "nicht übergeben werden kann: C:\\P.EXE"},
        {"C:\\P.EXE %STEUER%",  // a batch line holds no control character, a variable may
         {{"STEUER", "a\x01"}},
         "Die Befehlszeile enthält ein Zeichen, das einem DOS-Programm "
         "nicht übergeben werden kann: C:\\P.EXE"},
        {"C:\\P.EXE " + std::string(126, 'x'),
         {},
         "Die Befehlszeile ist für ein DOS-Programm zu lang (mehr als 126 Zeichen): C:\\P.EXE"},
        {"C:\\P.EXE",
         {{"ZIEL", "a>b"}},
         "Die DOS-Variable kann DOSBox nicht übergeben werden: ZIEL"},
        {"C:\\P.EXE",
         {{"GROSS", std::string(1054, 'x')}},  // 1084 bytes with COMSPEC
         "Die DOS-Umgebung ist für DOSBox zu groß (höchstens 1083 Bytes): C:\\P.EXE"},
    };
    for (const Case& c : cases) {
        DosWorld w;
        w.WriteFile(w.C() / "P.EXE", std::string("MZ\x00\x02", 4));
        w.WriteBatch(w.C() / "KOFRA" / "T.BAT", {"@ECHO OFF", c.line, "ECHO weiter"});
        // A "DOSBox" that leaves no result: had the line been passed on, that would show.
        auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", c.dosEnv, "",
                       {{"KOFRA_DOSBOX", "/bin/true"}, {"TMPDIR", w.Temp().string()}});
        EXPECT_EQ(r.output, c.message + "\nweiter\n") << c.line;
        EXPECT_TRUE(Empty(w.Temp()));
    }
}

// A world DOSBox cannot be given is refused before DOSBox starts, and the batch goes on:
// every letter up to Y: mapped, a drive directory DOSBox's mount line cannot hold, no
// scratch directory.
TEST(DosProgram, AWorldDosBoxCannotBeGivenIsRefused) {
    DosWorld probe;  // only for a directory whose name holds a quote
    const fs::path quoted = probe.Temp() / "mit\"anf";
    fs::create_directories(quoted);
    // A temporary directory DOSBox's scratch directory cannot be made in: its name would be
    // longer than the host takes.
    fs::path deep = probe.Temp();
    while (deep.string().size() < 4080)
        deep /= std::string(std::min<std::size_t>(200, 4080 - deep.string().size() - 1), 'x');
    fs::create_directories(deep);
    std::map<std::string, std::string> allLetters;
    for (char l = 'A'; l <= 'Y'; ++l)
        if (l != 'C' && l != 'D')
            allLetters[std::string("KOFRA_DRIVE_") + l] = probe.D().string();
    struct Case {
        std::string name;
        std::map<std::string, std::string> hostEnv;
        std::string message;
    };
    const Case cases[] = {
        {"no free letter", allLetters, "Für DOSBox ist kein Laufwerksbuchstabe frei: C:\\P.EXE"},
        {"a quote in a drive directory",
         {{"KOFRA_DRIVE_E", quoted.string()}},
         "Das Laufwerk kann DOSBox nicht übergeben werden: E:"},
        // The scratch directory is made as the batch's DOSBox starts, after the program was
        // announced.
        {"no scratch directory",
         {{"TMPDIR", deep.string()}},
         "Das DOS-Programm läuft unter DOSBox: C:\\P.EXE\n"
         "DOSBox kann nicht vorbereitet werden: C:\\P.EXE"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DosWorld w;
        w.WriteFile(w.C() / "P.EXE", std::string("MZ\x00\x02", 4));
        w.WriteBatch(w.C() / "KOFRA" / "T.BAT", {"@ECHO OFF", "C:\\P.EXE", "ECHO weiter"});
        std::map<std::string, std::string> hostEnv = {{"KOFRA_DOSBOX", "/bin/true"},
                                                      {"TMPDIR", w.Temp().string()}};
        for (const auto& [name, value] : c.hostEnv)
            hostEnv[name] = value;
        auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {}, "", hostEnv);
        std::string output = r.output;
        for (std::size_t at = output.find("\r\n"); at != std::string::npos;
             at = output.find("\r\n", at))
            output.erase(at, 1);
        EXPECT_EQ(output, c.message + "\nweiter\n");
        EXPECT_TRUE(Empty(hostEnv["TMPDIR"]));
    }
}

TEST(DosProgram, DirectoriesDosBoxCannotOpenAreRefusedBeforeItStarts) {
    // DOSBox lists a host name with umlauts under its UTF-8 bytes but cannot open it.
    DosWorld w;
    w.WriteFile(w.C() / "P.EXE", std::string("MZ\x00\x02", 4));
    w.WriteFile(w.D() / "Grüße" / "A.TXT", "x");
    w.WriteFile(w.D() / "Bär" / "P.EXE", std::string("MZ\x00\x02", 4));
    // In the first pass the current directory of D: cannot be reached when C:\P.EXE is called; in
    // the second it is the directory of the called program itself. The batch file is rewritten for
    // each pass.
    for (const std::string& line : {"CD D:\\Grüße"_ansi, "D:\\Bär\\P.EXE"_ansi}) {
        w.WriteBatch(w.C() / "KOFRA" / "T.BAT",
                     {"@ECHO OFF", "D:", line, "C:\\P.EXE", "ECHO weiter"});
        auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {}, "",
                       {{"KOFRA_DOSBOX", "/bin/true"}, {"TMPDIR", w.Temp().string()}});
        EXPECT_EQ(r.output.rfind("Unter DOSBox nicht erreichbar: D:\\", 0), 0u) << r.output;
        EXPECT_NE(r.output.find("\nweiter\n"), std::string::npos) << r.output;
        EXPECT_TRUE(Empty(w.Temp()));
    }
}

// This is the accepted side of the two limits: a blank and 125 letters make exactly 126
// characters. In the environment GROSS takes 6 + 1048 + 1 = 1055 bytes and RC=5 takes 5, which
// with 23 for COMSPEC makes 1083.
TEST(DosProgram, TheLimitsOfDosBoxAreUsedToTheLastByte) {
    SKIP_WITHOUT_DOS_PROGRAMS();
    DosWorld w;
    InstallDos("PROBE.EXE", w.C() / "PROBE.EXE");
    const std::string tail = " " + std::string(125, 'x');
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT", {"@ECHO OFF", "C:\\PROBE.EXE" + tail});
    // 1083 bytes: GROSS, then RC, and COMSPEC; RC would be the one to go missing.
    auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\", {{"GROSS", std::string(1048, 'x')}, {"RC", "5"}}, "",
                   {{"TMPDIR", w.Temp().string()}});
    EXPECT_EQ(ReadHost(w.C() / "TAIL.TXT"), tail);
    // The exit code comes from RC, so 5 proves that the variable after the long one arrived.
    EXPECT_EQ(r.exitCode, 5) << r.output;
}

}  // namespace

// One DOSBox serves the batch run: COUNT.COM's count lives in DOSBox's memory, so it goes up
// from call to call. Each call has its own exit code, output (standard error after standard
// output), redirections and directory, between host programs and internal commands.
TEST(DosProgramSession, OneDosBoxServesEveryCallOfTheBatch) {
    SKIP_WITHOUT_DOS_PROGRAMS();
    DosWorld w;
    InstallDos("COUNT.COM", w.C() / "DOS" / "COUNT.COM");
    w.InstallChild(w.C() / "PACKER" / "CHILD.EXE");
    fs::create_directories(w.D() / "ARBEIT");
    std::vector<std::string> lines = {"@ECHO OFF", "SET PATH=C:\\DOS"};
    for (int i = 1; i <= 12; ++i) {
        lines.push_back("COUNT");
        lines.push_back("IF ERRORLEVEL " + std::to_string(i) + " IF NOT ERRORLEVEL " +
                        std::to_string(i + 1) + " ECHO Stufe " + std::to_string(i));
        if (i == 6)
            lines.push_back("C:\\PACKER\\CHILD.EXE");
    }
    lines.insert(lines.end(), {"D:", "CD \\ARBEIT", "COUNT >ZAHL.TXT", "ECHO fertig"});
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT", lines);
    auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {}, "", {{"TMPDIR", w.Temp().string()}});
    std::string expected;
    for (int i = 1; i <= 12; ++i) {
        std::string n = (i < 10 ? "0" : "") + std::to_string(i);
        expected += "Das DOS-Programm läuft unter DOSBox: C:\\DOS\\COUNT.COM\nAufruf " + n +
                    "\nFehlerkanal " + n + "\nStufe " + std::to_string(i) + "\n";
        if (i == 6)
            expected += "child\n";
    }
    expected += "Das DOS-Programm läuft unter DOSBox: C:\\DOS\\COUNT.COM\nFehlerkanal 13\nfertig\n";
    EXPECT_EQ(r.output, expected);
    EXPECT_EQ(r.exitCode, 13);
    EXPECT_EQ(ReadHost(w.D() / "ARBEIT" / "ZAHL.TXT"), "Aufruf 13\r\n");
    EXPECT_TRUE(Empty(w.Temp())) << "DOSBox's scratch directory stays after the batch";
}

// A DOS program reads what a pipe gives it through DOS; a call that runs out of time takes
// its DOSBox with it, and the next call gets a new one.
TEST(DosProgramSession, PipesIntoDosProgramsAndANewDosBoxAfterATimeout) {
    SKIP_WITHOUT_DOS_PROGRAMS();
    DosWorld w;
    InstallDos("COUNT.COM", w.C() / "COUNT.COM");
    InstallDos("HANG.COM", w.C() / "HANG.COM");
    InstallDos("PROBE.EXE", w.C() / "PROBE.EXE");
    w.WriteFile(w.C() / "EIN.TXT", "Zeile eins\r\nZeile zwei\r\n");
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT",
                 {"@ECHO OFF", "C:\\COUNT >NUL", "SET ECHOIN=1",
                  "TYPE C:\\EIN.TXT | C:\\PROBE.EXE | C:\\PROBE.EXE >C:\\AUS.TXT",
                  "SET ECHOIN=", "C:\\HANG", "C:\\COUNT >NUL"});
    auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {{"TEMP", "C:\\"}}, "",
                   {{"TMPDIR", w.Temp().string()}, {"KOFRA_DOS_TIMEOUT", "2"}});
    const std::string greeting =
        "Gr\x81\xE1"
        "e aus DOS: PROBE l\x84uft\r\nRC=\r\nPATH=\r\n";
    EXPECT_EQ(ReadHost(w.C() / "AUS.TXT"), greeting + greeting + "Zeile eins\r\nZeile zwei\r\n");
    EXPECT_TRUE(r.output.ends_with("Fehlerkanal 01\n")) << r.output;
    EXPECT_NE(r.output.find("Fehlerkanal 01\n"), r.output.rfind("Fehlerkanal 01\n")) << r.output;
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(Empty(w.Temp()));
    for (const auto& e : fs::directory_iterator(w.C()))
        EXPECT_FALSE(e.path().filename().string().starts_with("%PIPE")) << e.path();
}

// DOSBox 0.74 takes no umlaut in a DOS file name: the window says so on the line where a
// program meets one, and a directory search passes such a file over, so that a program
// walking the directory goes on to its next entry. Into a file, the output stays clean and
// the notices come after it.
TEST(DosProgramSession, UmlautNamesAreNamedWhereDosBoxRefusesThem) {
    SKIP_WITHOUT_DOS_PROGRAMS();
    DosWorld w;
    InstallDos("WALK.COM", w.C() / "WALK.COM");
    w.WriteFile(w.C() / "W" / "A.TXT", "a");
    w.WriteFile(w.C() / "W" / "Grüße.txt", "g");
    w.WriteFile(w.C() / "W" / "ZZ.TXT", "z");
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT",
                 {"@ECHO OFF", "CD C:\\W", "C:\\WALK", "C:\\WALK >C:\\AUS.TXT"});
    auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {}, "", {{"TMPDIR", w.Temp().string()}});
    const std::string running = "Das DOS-Programm läuft unter DOSBox: C:\\WALK.COM\n";
    const std::string refused =
        "DOSBox kann keinen Dateinamen mit Umlaut oder ß öffnen oder anlegen: GRÜßE.TXT\n";
    const std::string skipped =
        "DOSBox kann diese Datei nicht öffnen, sie wird übergangen: "
        "GRÜßE.TXT\n";
    // The order of A.TXT and ZZ.TXT is the host's.
    std::string first = r.output.substr(0, r.output.find(running, 1));
    EXPECT_TRUE(first.starts_with(running + refused + "anlegen Fehler 3\n")) << r.output;
    EXPECT_NE(first.find(skipped), std::string::npos) << r.output;
    EXPECT_NE(first.find("A.TXT ok\n"), std::string::npos) << r.output;
    EXPECT_NE(first.find("ZZ.TXT ok\n"), std::string::npos) << r.output;
    EXPECT_TRUE(r.output.ends_with(running + refused + skipped)) << r.output;
    std::string file = ReadHost(w.C() / "AUS.TXT");
    EXPECT_TRUE(file.starts_with("anlegen Fehler 3\r\n")) << file;
    EXPECT_EQ(file.find("DOSBox"), std::string::npos) << file;
    EXPECT_EQ(file.find('\xFF'), std::string::npos) << file;
    EXPECT_FALSE(fs::exists(w.C() / "W" /
                            "GR\x9A\xE1"
                            "E.TXT"));
}

// Keys typed while a DOS program runs reach it, through DOS (echoed, as DOS echoes them) and
// through the BIOS keyboard; what the program asked stands before the answer.
TEST(DosProgramSession, TypedKeysReachAProgramThatAsks) {
    SKIP_WITHOUT_DOS_PROGRAMS();
    DosWorld w;
    InstallDos("ASK.COM", w.C() / "ASK.COM");
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT", {"@ECHO OFF", "C:\\ASK", "IF ERRORLEVEL 106 ECHO ja",
                                             "C:\\ASK <C:\\KOFRA\\T.BAT"});
    auto r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {}, "jHallo\nx",
                   {{"TMPDIR", w.Temp().string()}, {"KOFRA_DOS_TIMEOUT", "3"}});
    const std::string running = "Das DOS-Programm läuft unter DOSBox: C:\\ASK.COM\n";
    EXPECT_TRUE(r.output.starts_with(running + "Weiter (J/N)? j\nHallo\nZeile: Hallo\n"
                                               "Taste: x 00\nja\n"))
        << r.output;
    // With "<" the program reads the file (DOS echoes nothing of it); the keyboard gives it
    // nothing, so it waits until the time limit.
    EXPECT_NE(r.output.find(running + "Weiter (J/N)? \nZeile: ECHO OFF\n"), std::string::npos)
        << r.output;
    EXPECT_TRUE(r.output.ends_with(
        "Das DOS-Programm wurde nach 3 Sekunden beendet (Zeitlimit): C:\\ASK.COM\n"))
        << r.output;
    EXPECT_TRUE(Empty(w.Temp()));
    // A cursor key reaches the BIOS keyboard as 0 and its scan code.
    w.WriteBatch(w.C() / "KOFRA" / "T.BAT", {"@ECHO OFF", "C:\\ASK"});
    r = w.Run("C:\\KOFRA\\T.BAT", "C:\\KOFRA", {}, "n\r\x1b[A",
              {{"TMPDIR", w.Temp().string()}, {"KOFRA_DOS_TIMEOUT", "3"}});
    EXPECT_EQ(r.output, running + "Weiter (J/N)? n\n\nZeile: \nTaste: - 48\n");
}
