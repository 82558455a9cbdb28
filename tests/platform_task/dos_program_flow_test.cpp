// Real DOS programs in the program's own batches, end to end: the built program, headless,
// runs the pack flow with a DOS program as C:\PKZIP\PKZIP.EXE, and macros whose batches call
// DOS programs, under DOSBox.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/byte_files.h"
#include "support/program_run.h"
#include "support/temp_world.h"

namespace fs = std::filesystem;

namespace {

// Runs the built program headless on a temporary world whose folders C and D serve as its drives,
// and lets its batches call DOS programs. A test puts a program and, where needed, a macro file in
// place, passes a menu script to Run, and then judges the exit code, the transcript and the log of
// the batch's task. Run keeps the transcript in transcript_, so the checks come after it. Tests
// that need DOSBox skip themselves where it is not installed.
class DosProgramFlow : public ::testing::Test {
  protected:
    void SetUp() override {
        fs::create_directories(Root() / "C" / "KOFRA");
        // Run makes this the program's TMPDIR, so scratch files land where ScratchClean can look
        // for them.
        fs::create_directories(Root() / "tmp");
        // The program knows its archiver from the last run.
        Put("C/KOFRA/WDA_SIND.SIE", "C:\\PKZIP\\PKZIP.EXE\r\n");
    }
    const fs::path& Root() const { return world_.Root(); }
    void Put(const std::string& relative, const std::string& bytes) {
        kofra_test::WriteBytes(Root() / relative, bytes);
    }
    // The fixture's name and the installed name are independent, so PROBE.EXE can take the place
    // of PKZIP.EXE.
    void InstallDos(const std::string& fixture, const std::string& relative) {
        fs::create_directories((Root() / relative).parent_path());
        fs::copy_file(fs::path(KOFRA_DOS_FIXTURES) / fixture, Root() / relative);
    }
    // A macro file whose batch holds `lines`; answers the name to pick it by.
    std::string PutMacro(const std::vector<std::string>& lines) {
        std::string name = "DOS-Programm";
        // The batch text follows the name without a separator, so the name has to fill its 55
        // characters exactly: "DOS-Programm" has 12 and gets 43 spaces. The script must select the
        // entry by this padded name.
        name.resize(55, ' ');
        std::string text = name + "@ECHO OFF\r\n";
        for (const auto& l : lines)
            text += l + "\r\n";
        Put("C/KOFRA/ABCDEFGH.KFM", text);
        return name;
    }
    // Runs the program with real DOS tasks; answers its exit code.
    int Run(const std::string& script, const std::vector<std::string>& options = {}) {
        std::vector<std::string> args = world_.DriveArgs();
        args.insert(args.end(), {"--winexec", "run", "--free-memory", "600000"});
        // The caller's options come after the fixed ones.
        args.insert(args.end(), options.begin(), options.end());
        kofra_test::SpawnOptions spawn;
        spawn.Cwd = Root();
        spawn.Stdout = "/dev/null";
        spawn.Stderr = Root() / "stderr.txt";
        // Keeps scratch files inside the test's own world, apart from those of other runs.
        spawn.Env = {{"TMPDIR", (Root() / "tmp").string()}};
        auto run = kofra_test::RunHeadless(KOFRAGUI_PROGRAM, script, args, Root(), "script.txt",
                                           "transcript.txt", spawn);
        // Each run replaces the transcript of the one before.
        transcript_ = run.Transcript;
        return run.ExitCode;
    }
    // Task ids count from 1, so the default reads the log of a run's first task. It is complete
    // only if the script waited for the task.
    std::string TaskLog(int id = 1) const {
        return kofra_test::ReadBytes(Root() / "transcript.txt.tasks" /
                                     ("task" + std::to_string(id) + ".log"));
    }
    bool Has(const std::string& text, const std::string& part) const {
        return text.find(part) != std::string::npos;
    }
    bool ScratchClean() const { return fs::is_empty(Root() / "tmp"); }

    kofra_test::TempWorld world_{"kofra_dosflow_",
                                 kofra_test::DriveFolders{{'C', "C"}, {'D', "D"}}};
    std::string transcript_;
};

// A macro and not a function, because GTEST_SKIP returns from the function it stands in, and that
// has to be the test itself. The do/while makes it one statement.
#define SKIP_WITHOUT_DOS_PROGRAMS()                                             \
    do {                                                                        \
        if (std::system("command -v dosbox >/dev/null 2>&1") != 0)              \
            GTEST_SKIP() << "dosbox is not installed (apt-get install dosbox)"; \
    } while (0)

TEST_F(DosProgramFlow, PackFlowRunsTheRealPkzipInTheSourceDirectoryOnD) {
    SKIP_WITHOUT_DOS_PROGRAMS();
    InstallDos("PROBE.EXE", "C/PKZIP/PKZIP.EXE");
    Put("D/QUELLEN/BRIEF.TXT", "Sehr geehrte Damen und Herren\r\n");
    Put("D/QUELLEN/TABELLE.XLS", "1;2;3\r\n");
    fs::create_directories(Root() / "D" / "ARCHIV");
    // The final wait keeps the program alive until the task has ended; only then are TAIL.TXT and
    // the log complete.
    ASSERT_EQ(Run("menu 110\n"
                  "type 100 D:\\QUELLEN\nok\nok\n"
                  "click 101\nok\n"
                  "select 101 BRIEF.TXT TABELLE.XLS\nok\n"
                  "click 101\nok\n"
                  "type 100 D:\\ARCHIV\nok\nok\n"
                  "type 100 POST\nok\n"
                  "ok\n"
                  "wait\n"),
              0)
        << transcript_;
    EXPECT_TRUE(Has(transcript_, "task 1 ended 0\n")) << transcript_;
    // PKZIP ran in D:\QUELLEN with the builder's command tail.
    const std::string tail = kofra_test::ReadBytes(Root() / "D" / "QUELLEN" / "TAIL.TXT");
    // The spaces on both sides pin down whole words: the typed name POST was joined to the chosen
    // directory, with no extension added.
    EXPECT_TRUE(Has(tail, " -A D:\\ARCHIV\\POST ")) << tail;
    EXPECT_TRUE(Has(tail, "BRIEF.TXT")) << tail;
    EXPECT_TRUE(Has(tail, "TABELLE.XLS")) << tail;
    const std::string log = TaskLog();
    EXPECT_TRUE(Has(log, "Das DOS-Programm läuft unter DOSBox: C:\\PKZIP\\PKZIP.EXE\n")) << log;
    // The umlauts show that the DOS program's output was turned into UTF-8 on its way into the
    // log.
    EXPECT_TRUE(Has(log, "Grüße aus DOS: PROBE läuft\n")) << log;
    EXPECT_TRUE(ScratchClean());
}

TEST_F(DosProgramFlow, AMacroBatchSeesTheErrorlevelOfTheDosProgram) {
    SKIP_WITHOUT_DOS_PROGRAMS();
    InstallDos("PROBE.EXE", "C/PKZIP/PKZIP.EXE");
    // RC is set in the batch and has to reach the DOS program, which ends with its value. IF
    // ERRORLEVEL 3 also holds for higher codes, so it is the task's end code in the transcript
    // that proves exactly 3.
    std::string name =
        PutMacro({"SET RC=3", "C:\\PKZIP\\PKZIP.EXE -t D:\\ARCHIV\\X.ZIP",
                  "IF ERRORLEVEL 3 ECHO Fehlercode 3 erkannt", "IF NOT ERRORLEVEL 3 ECHO falsch"});
    ASSERT_EQ(Run("menu 302\nselect 101 \"" + name + "\"\nok\nwait\n"), 0) << transcript_;
    EXPECT_TRUE(Has(transcript_, "task 1 ended 3\n")) << transcript_;
    const std::string log = TaskLog();
    EXPECT_TRUE(Has(log, "RC=3\n")) << log;
    EXPECT_TRUE(Has(log, "Fehlercode 3 erkannt\n")) << log;
    EXPECT_FALSE(Has(log, "\nfalsch\n")) << log;  // echoed as a command, never written
    EXPECT_TRUE(ScratchClean());
}

TEST_F(DosProgramFlow, TheTimeLimitEndsADosProgramThatWaitsForAKey) {
    SKIP_WITHOUT_DOS_PROGRAMS();
    InstallDos("HANG.COM", "C/PKZIP/HANG.COM");
    // The batch names the program without its extension, and the log below shows that it was
    // resolved to HANG.COM. A program ended by the limit gives ERRORLEVEL 255, and the batch goes
    // on after it.
    std::string name = PutMacro({"C:\\PKZIP\\HANG", "IF ERRORLEVEL 255 ECHO Zeitlimit erkannt"});
    ASSERT_EQ(Run("menu 302\nselect 101 \"" + name + "\"\nok\nwait\n", {"--dos-timeout", "2"}), 0)
        << transcript_;
    EXPECT_TRUE(Has(transcript_, "task 1 ended 255\n")) << transcript_;
    const std::string log = TaskLog();
    EXPECT_TRUE(Has(log,
                    "Das DOS-Programm wurde nach 2 Sekunden beendet (Zeitlimit): "
                    "C:\\PKZIP\\HANG.COM\n"))
        << log;
    EXPECT_TRUE(Has(log, "\nZeitlimit erkannt\n")) << log;
    EXPECT_TRUE(ScratchClean());
}

TEST_F(DosProgramFlow, WithoutDosBoxTheTaskLogSaysWhatIsNeeded) {
    // The length of 6 is needed because of the zero bytes: without it the string would end after
    // "MZ\x90".
    Put("C/PKZIP/PKZIP.EXE", std::string("MZ\x90\x00\x03\x00", 6));
    std::string name = PutMacro({"C:\\PKZIP\\PKZIP.EXE -a X.ZIP", "ECHO weiter"});
    // The path points to nothing, so DOSBox is missing here even on a machine that has it. That is
    // why this test needs no skip.
    ASSERT_EQ(Run("menu 302\nselect 101 \"" + name + "\"\nok\nwait\n",
                  {"--dosbox", (Root() / "fehlt" / "dosbox").string()}),
              0)
        << transcript_;
    // The program that could not run does not stop the batch: the ECHO after it still runs and the
    // task ends with 0.
    EXPECT_TRUE(Has(transcript_, "task 1 ended 0\n")) << transcript_;
    const std::string log = TaskLog();
    EXPECT_TRUE(Has(log,
                    "C:\\>C:\\PKZIP\\PKZIP.EXE -a X.ZIP\n"
                    "Das Programm ist eine DOS-Anwendung und kann hier nicht ausgeführt "
                    "werden: C:\\PKZIP\\PKZIP.EXE\n"
                    "DOS-Programme laufen hier unter DOSBox, das nicht installiert ist "
                    "(installieren mit: sudo apt-get install dosbox)\n"))
        << log;
    EXPECT_TRUE(Has(log, "\nweiter\n")) << log;
}

TEST_F(DosProgramFlow, AMalformedTimeLimitIsRefusedAtStart) {
    // Zero, a word and a negative number are all refused with exit code 2, and the message has to
    // name the option.
    for (const char* value : {"0", "zehn", "-5"}) {
        EXPECT_EQ(Run("", {"--dos-timeout", value}), 2) << value;
        EXPECT_TRUE(Has(kofra_test::ReadBytes(Root() / "stderr.txt"), "--dos-timeout")) << value;
    }
}

}  // namespace
