// DOS tasks: start, end codes, the two consoles, input for PAUSE, closing, start errors.
#include "platform/task/task_manager.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "long_program.h"
#include "platform/dos/codepage.h"

namespace fs = std::filesystem;

namespace {

// Starts batches from a temporary drive C as tasks of a real TaskManager and judges them by
// callbacks, end codes, logs and the files they leave. A test writes the batch, sets the
// callbacks, starts the task and then calls PollUntil, which keeps the manager going from the
// test's own thread. The manager is a local of the test, so it is gone before TearDown removes the
// directory. The later tests look at processes and scratch directories, to show that nothing of a
// task stays behind once it or its owner has ended.
class TaskTest : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (fs::temp_directory_path() / "kofratask-XXXXXX").string();
        // mkdtemp writes the final name into tmpl itself and returns a pointer to it.
        root_ = ::mkdtemp(tmpl.data());
        fs::create_directories(root_ / "c" / "KOFRA");
        fs::create_directories(root_ / "c" / "PACKER");
        // A program of the host under a DOS name, so batches can call it without DOSBox.
        fs::copy_file(TEST_CHILD_BINARY, root_ / "c" / "PACKER" / "CHILD.EXE");
    }
    void TearDown() override { fs::remove_all(root_); }

    // Each call gives a new file system whose current directory is C:\KOFRA, so relative names in
    // a batch, such as MD HIER, end up in c/KOFRA.
    dos::FileSystem World() {
        dos::FileSystem fs({{'C', root_ / "c"}});
        // EXPECT and not ASSERT, since ASSERT returns without a value and this function has to
        // return one.
        EXPECT_TRUE(fs.ChDir("C:\\KOFRA"));
        return fs;
    }
    // Replaces the batch of an earlier call. The stream closes on return, so the file is complete
    // before Start reads it.
    void WriteBatch(const std::vector<std::string>& lines) {
        std::ofstream out(root_ / "c" / "KOFRA" / "{TEMP}TP.BAT", std::ios::binary);
        for (auto& l : lines)
            out << l << "\r\n";
    }
    // Polls until `done` holds or the time is up.
    template <typename F>
    bool PollUntil(task::TaskManager& tm, F done,
                   std::chrono::milliseconds limit = std::chrono::seconds(10)) {
        auto end = std::chrono::steady_clock::now() + limit;
        // The condition is tested before the clock, so something reached in the last round still
        // counts.
        while (!done()) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::vector<pollfd> fds;
            // The descriptors are asked for anew in each round, because the set changes as tasks
            // start and end.
            for (int fd : tm.WaitFds())
                fds.push_back({fd, POLLIN, 0});
            ::poll(fds.data(), fds.size(), 50);
            // Runs even when no descriptor became ready, so an end that none of them announces is
            // still noticed after about 50 ms.
            tm.Poll();
        }
        return true;
    }

    fs::path root_;
};

// The DOS name of the file that WriteBatch writes.
const char* kBatch = "C:\\KOFRA\\{TEMP}TP.BAT";

TEST_F(TaskTest, LogConsoleEndCodeAndWorkingDirectory) {
    // Nobody presses a key here: with the log console PAUSE prints its text and goes on at once.
    // The child comes last, so its end code, the value of RC, becomes that of the task.
    WriteBatch({"@ECHO OFF", "ECHO Grüße"_ansi, "PAUSE", "MD HIER", "SET RC=3",
                "C:\\PACKER\\CHILD.EXE eins"});
    task::TaskManager tm(KOFRACOM_BINARY, task::ConsoleMode::kLog, root_ / "logs");
    std::vector<std::pair<int, int>> ended;
    tm.onEnded = [&](int id, int code) { ended.emplace_back(id, code); };
    // This variable hides the namespace alias only for plain use. Before :: the lookup considers
    // only namespaces, types and templates, so fs::is_directory below still works.
    auto fs = World();
    auto r = tm.Start(fs, kBatch);
    ASSERT_GT(r.id, 0);
    EXPECT_EQ(r.error, 0);
    ASSERT_TRUE(PollUntil(tm, [&] { return !ended.empty(); }));
    EXPECT_FALSE(tm.Running(r.id));
    EXPECT_FALSE(tm.AnyRunning());
    EXPECT_EQ(tm.ExitCode(r.id), 3);
    EXPECT_EQ(ended, (std::vector<std::pair<int, int>>{{r.id, 3}}));
    EXPECT_TRUE(fs::is_directory(root_ / "c" / "KOFRA" / "HIER"));
    std::ifstream log(tm.LogPath(r.id), std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    // The exact text shows that the log ends its lines with a plain line feed and that MD and SET
    // leave nothing in it.
    EXPECT_EQ(text, "Grüße\nDrücken Sie eine beliebige Taste . . .\nchild [eins]\n");
    tm.Poll();
    EXPECT_EQ(ended.size(), 1u);  // reported once
}

TEST_F(TaskTest, TerminalConsolePauseWaitsForAKey) {
    WriteBatch({"@ECHO OFF", "PAUSE", "MD WEITER"});
    task::TaskManager tm(KOFRACOM_BINARY, task::ConsoleMode::kTerminal, root_ / "logs");
    std::string output;
    int endedId = 0;
    tm.onOutput = [&](int, std::string_view bytes) { output += bytes; };
    tm.onEnded = [&](int id, int) { endedId = id; };
    auto fs = World();
    auto r = tm.Start(fs, kBatch);
    ASSERT_GT(r.id, 0);
    ASSERT_TRUE(PollUntil(tm, [&] { return output.find("Taste . . .") != std::string::npos; }))
        << output;
    // No line end yet: it comes only after the key, as the last check of this test shows.
    EXPECT_EQ(output, "Drücken Sie eine beliebige Taste . . .");
    // Still waiting: no key yet.
    EXPECT_FALSE(PollUntil(
        tm, [&] { return !tm.Running(r.id); }, std::chrono::milliseconds(300)));
    EXPECT_TRUE(tm.Running(r.id));
    EXPECT_FALSE(fs::exists(root_ / "c" / "KOFRA" / "WEITER"));
    // Any key will do. The task goes on to MD WEITER, whose directory must not exist before this
    // point.
    tm.SendInput(r.id, "x");
    ASSERT_TRUE(PollUntil(tm, [&] { return endedId == r.id; }));
    EXPECT_EQ(tm.ExitCode(r.id), 0);
    EXPECT_TRUE(fs::is_directory(root_ / "c" / "KOFRA" / "WEITER"));
    EXPECT_EQ(output, "Drücken Sie eine beliebige Taste . . .\r\n");
}

// A DOS task's console speaks code page 850: the interpreter's texts, ECHO, TYPE of a
// code page 850 file (its bytes as they are) and ZAPTREE reach the log and the window as UTF-8,
// escape sequences untouched; a key typed in UTF-8 reaches the task in 850.
TEST_F(TaskTest, BothConsolesShowTheCodePage850OfATaskAsUtf8) {
    fs::copy_file(ZAPTREE_BINARY, root_ / "c" / "KOFRA" / "ZAPTREE.EXE");
    // 84 and 8E are ä and Ä in code page 850. The file holds raw bytes, so TYPE has to pass them
    // on unchanged for the later conversion to come out right.
    std::ofstream(root_ / "c" / "OEM850.TXT", std::ios::binary) << "B\x84r und \x8Erger\r\n";
    fs::create_directories(root_ / "c" / "BLEIBT");
    std::ofstream(root_ / "c" / "BLEIBT" / "A.TXT") << "a";
    // Both passes share one drive. This works because ZAPTREE removes TEMP{KF}, so the MD of the
    // second pass finds the name free again.
    for (auto mode : {task::ConsoleMode::kLog, task::ConsoleMode::kTerminal}) {
        SCOPED_TRACE(mode == task::ConsoleMode::kLog ? "log" : "terminal");
        WriteBatch({"@ECHO OFF", "ECHO Grüße aus Köln"_ansi, "TYPE C:\\OEM850.TXT",
                    "MD C:\\TEMP{KF}", "ECHO x>C:\\TEMP{KF}\\A.TXT", "CD C:\\TEMP{KF}",
                    "C:\\KOFRA\\ZAPTREE.EXE NO_REQUEST_Q", "DEL C:\\BLEIBT\\*.*"});
        task::TaskManager tm(KOFRACOM_BINARY, mode, root_ / "logs");
        std::string output;
        bool ended = false;
        tm.onOutput = [&](int, std::string_view bytes) { output += bytes; };
        tm.onEnded = [&](int, int) { ended = true; };
        auto fs = World();
        auto r = tm.Start(fs, kBatch);
        ASSERT_GT(r.id, 0);
        if (mode == task::ConsoleMode::kTerminal) {
            // The question comes from DEL with *.*. Waiting for it first makes sure that the keys
            // answer it.
            ASSERT_TRUE(PollUntil(tm, [&] { return output.find("(J/N)? ") != std::string::npos; }))
                << output;
            // The first byte alone is no character and has to be held back; with the second it
            // becomes the single byte 84. That is no J, so DEL leaves A.TXT in place.
            tm.SendInput(r.id, "\xC3");  // ä, in two pieces
            tm.SendInput(r.id, "\xA4");
        }
        ASSERT_TRUE(PollUntil(tm, [&] { return ended; })) << output;
        std::string text = output;
        if (mode == task::ConsoleMode::kLog) {
            std::ifstream log(tm.LogPath(r.id), std::ios::binary);
            text.assign(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
            EXPECT_EQ(text, output);  // the log and onOutput get the same
        }
        for (const char* part :
             {"Grüße aus Köln", "Bär und Ärger", "Dieses Programm löscht alle Dateien",
              "Lösche aktuelles Directory!", "Alle Dateien im Verzeichnis werden gelöscht!"})
            EXPECT_NE(text.find(part), std::string::npos) << part << "\n" << text;
        EXPECT_FALSE(fs::exists(root_ / "c" / "TEMP{KF}"));
        // The file survives in both passes: in the log nobody answers the question, and in the
        // terminal the answer is not yes.
        EXPECT_TRUE(fs::exists(root_ / "c" / "BLEIBT" / "A.TXT"));
        if (mode == task::ConsoleMode::kTerminal) {
            EXPECT_NE(text.find("\x1b[H\x1b[2J"), std::string::npos) << text;  // ZAPTREE's CLS
            EXPECT_NE(text.find("(J/N)? ä"), std::string::npos) << text;       // echoed in 850
        }
    }
}

// DOS tasks that run real DOS programs at once each have a scratch directory of their own;
// closing a task ends its DOSBox and removes its scratch directory; the time limit ends the
// other with ERRORLEVEL 255.
TEST_F(TaskTest, DosProgramsOfTasksRunApartAndLeaveNothingBehind) {
    if (std::system("command -v dosbox >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "dosbox is not installed (apt-get install dosbox)";
    fs::copy_file(fs::path(KOFRA_DOS_FIXTURES) / "HANG.COM", root_ / "c" / "HANG.COM");
    // A temporary directory of the test's own, so that each entry in it belongs to one of its
    // tasks and can be counted.
    const fs::path temp = root_ / "tmp";
    fs::create_directories(temp);
    const char* savedTmp = std::getenv("TMPDIR");
    // Copied, because the pointer from getenv need not stay valid once setenv changes the
    // variable.
    std::string saved = savedTmp ? savedTmp : "";
    ::setenv("TMPDIR", temp.c_str(), 1);  // the tasks inherit it
    WriteBatch({"@ECHO OFF", "C:\\HANG.COM", "IF ERRORLEVEL 255 ECHO Zeitlimit erkannt"});
    {
        task::TaskManager tm(KOFRACOM_BINARY, task::ConsoleMode::kLog, root_ / "logs");
        // The limit is 4 seconds, as the log text below repeats. It has to leave enough time for
        // both tasks to be seen running together.
        tm.SetDosBox({"", 4});
        auto fs = World();
        auto a = tm.Start(fs, kBatch);
        auto b = tm.Start(fs, kBatch);
        ASSERT_GT(a.id, 0);
        ASSERT_GT(b.id, 0);
        auto scratchDirs = [&] {
            return std::distance(fs::directory_iterator(temp), fs::directory_iterator());
        };
        // Two directories at the same moment show that the tasks do not share one.
        ASSERT_TRUE(PollUntil(tm, [&] { return scratchDirs() == 2; })) << scratchDirs();
        tm.Close(a.id);
        // Checked with no Poll in between: the scratch directory has to be gone when Close
        // returns, while that of the other task stays.
        EXPECT_EQ(scratchDirs(), 1);
        ASSERT_TRUE(PollUntil(tm, [&] { return !tm.Running(b.id); }));
        EXPECT_EQ(tm.ExitCode(b.id), 255);
        EXPECT_EQ(scratchDirs(), 0);
        std::ifstream log(tm.LogPath(b.id), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
        // Comparing the whole log also shows that nothing of the closed task got into it.
        EXPECT_EQ(text,
                  "Das DOS-Programm läuft unter DOSBox: C:\\HANG.COM\n"
                  "Bitte eine Taste drücken ...\n"
                  "Das DOS-Programm wurde nach 4 Sekunden beendet (Zeitlimit): C:\\HANG.COM\n"
                  "Zeitlimit erkannt\n");
    }
    // A variable that was not set before is removed again, which is not the same as setting it to
    // an empty text.
    if (savedTmp)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    // No process is left working in a scratch directory.
    for (const auto& proc : fs::directory_iterator("/proc")) {
        // With an error code instead of an exception, entries that are no process, processes that
        // have just ended and those of other users are simply passed over.
        std::error_code ec;
        fs::path cwd = fs::read_symlink(proc.path() / "cwd", ec);
        if (!ec) {
            // rfind with position 0 tests for a prefix. This also catches a process whose
            // directory has been removed, since Linux only appends a mark to the end of the link
            // text.
            EXPECT_NE(cwd.string().rfind(temp.string(), 0), 0u) << proc.path();
        }
    }
}

// The batch's DOSBox stays between its DOS program calls, while a host program runs, and
// goes with the task when its window is closed: no scratch directory, no DOSBox is left.
TEST_F(TaskTest, TheDosBoxOfABatchStaysBetweenCallsAndGoesWithTheTask) {
    if (std::system("command -v dosbox >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "dosbox is not installed (apt-get install dosbox)";
    fs::copy_file(fs::path(KOFRA_DOS_FIXTURES) / "COUNT.COM", root_ / "c" / "COUNT.COM");
    const fs::path temp = root_ / "tmp";
    fs::create_directories(temp);
    const char* savedTmp = std::getenv("TMPDIR");
    std::string saved = savedTmp ? savedTmp : "";
    ::setenv("TMPDIR", temp.c_str(), 1);
    // The sleeping child opens a gap between the two DOS calls, in which DOSBox has no program to
    // run.
    WriteBatch({"@ECHO OFF", "C:\\COUNT.COM", "C:\\PACKER\\CHILD.EXE /SLEEP", "C:\\COUNT.COM"});
    {
        task::TaskManager tm(KOFRACOM_BINARY, task::ConsoleMode::kLog, root_ / "logs");
        std::string output;
        tm.onOutput = [&](int, std::string_view bytes) { output += bytes; };
        auto fs = World();
        auto r = tm.Start(fs, kBatch);
        ASSERT_GT(r.id, 0);
        // Output of the child means that the first COUNT.COM is over and the batch now stands in
        // the gap.
        ASSERT_TRUE(PollUntil(tm, [&] { return output.find("child") != std::string::npos; }))
            << output;
        // Both the standard output and the error channel of the DOS program have to reach the
        // task's output.
        EXPECT_NE(output.find("Aufruf 01\nFehlerkanal 01\n"), std::string::npos) << output;
        // The one directory left belongs to the DOSBox that waits for the second call.
        EXPECT_EQ(std::distance(fs::directory_iterator(temp), fs::directory_iterator()), 1);
        tm.Close(r.id);
        EXPECT_TRUE(fs::is_empty(temp));
    }
    if (savedTmp)
        ::setenv("TMPDIR", saved.c_str(), 1);
    else
        ::unsetenv("TMPDIR");
    // The manager was destroyed at the end of the block above, so whatever is found here has
    // outlived both task and manager.
    for (const auto& proc : fs::directory_iterator("/proc")) {
        std::error_code ec;
        fs::path cwd = fs::read_symlink(proc.path() / "cwd", ec);
        if (!ec) {
            EXPECT_NE(cwd.string().rfind(temp.string(), 0), 0u) << proc.path();
        }
    }
}

// In a DOS window a DOS program's question shows before it is answered, and the keys typed
// there reach the program: through DOS, and through the BIOS keyboard.
TEST_F(TaskTest, ADosProgramThatAsksGetsTheKeysTypedInItsWindow) {
    if (std::system("command -v dosbox >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "dosbox is not installed (apt-get install dosbox)";
    fs::copy_file(fs::path(KOFRA_DOS_FIXTURES) / "ASK.COM", root_ / "c" / "ASK.COM");
    // 106 is the character code of j, the key that the test types first, so "ja" appears only if
    // that key reached the program.
    WriteBatch({"@ECHO OFF", "C:\\ASK.COM", "IF ERRORLEVEL 106 ECHO ja"});
    task::TaskManager tm(KOFRACOM_BINARY, task::ConsoleMode::kTerminal, root_ / "logs");
    std::string output;
    bool ended = false;
    tm.onOutput = [&](int, std::string_view bytes) { output += bytes; };
    tm.onEnded = [&](int, int) { ended = true; };
    auto fs = World();
    auto r = tm.Start(fs, kBatch);
    ASSERT_GT(r.id, 0);
    // The question has to arrive while it is still open: output held back until the program's end
    // would make this wait fail.
    ASSERT_TRUE(PollUntil(tm, [&] { return output.find("(J/N)? ") != std::string::npos; }))
        << output;
    tm.SendInput(r.id, "j");
    ASSERT_TRUE(PollUntil(tm, [&] { return output.find("(J/N)? j") != std::string::npos; }))
        << output;
    // Two kinds of input in one piece: the program reads a line up to the carriage return and then
    // the single key x. The key must not get lost with the line.
    tm.SendInput(r.id, "Hallo\rx");
    ASSERT_TRUE(PollUntil(tm, [&] { return ended; })) << output;
    EXPECT_NE(output.find("Weiter (J/N)? j\r\nHallo\r\nZeile: Hallo\r\nTaste: x 00\r\nja\r\n"),
              std::string::npos)
        << output;
}

// A pipe's temporary files go with a task that is ended while the pipe runs.
TEST_F(TaskTest, APipesFilesGoWithAnEndedTask) {
    fs::create_directories(root_ / "c" / "TMP");
    // TEMP decides where the pipe's files go. While the middle program sleeps there are two of
    // them, one for each pipe sign.
    WriteBatch(
        {"@ECHO OFF", "SET TEMP=C:\\TMP", "ECHO hinein | C:\\PACKER\\CHILD.EXE /SLEEP | TYPE CON"});
    task::TaskManager tm(KOFRACOM_BINARY, task::ConsoleMode::kLog, root_ / "logs");
    auto fs = World();
    auto r = tm.Start(fs, kBatch);
    ASSERT_GT(r.id, 0);
    // Closing earlier could meet a pipe that has not yet made both files, and the check below
    // would prove less.
    ASSERT_TRUE(PollUntil(tm, [&] {
        return std::distance(fs::directory_iterator(root_ / "c" / "TMP"),
                             fs::directory_iterator()) == 2;
    }));
    tm.Close(r.id);
    // No Poll comes before this check, so Close itself has to see to the removal.
    EXPECT_TRUE(fs::is_empty(root_ / "c" / "TMP"));
}

TEST_F(TaskTest, CloseEndsARunningTask) {
    for (auto mode : {task::ConsoleMode::kTerminal, task::ConsoleMode::kLog}) {
        // In a terminal PAUSE waits; in a log the child sleeps.
        WriteBatch({"@ECHO OFF", "PAUSE", "C:\\PACKER\\CHILD.EXE /SLEEP", "MD NIE"});
        task::TaskManager tm(KOFRACOM_BINARY, mode, root_ / "logs");
        int endedId = 0;
        tm.onEnded = [&](int id, int) { endedId = id; };
        auto fs = World();
        auto r = tm.Start(fs, kBatch);
        ASSERT_GT(r.id, 0);
        // Here the wait is expected to fail: the task must still be running after 300 ms.
        EXPECT_FALSE(PollUntil(
            tm, [&] { return !tm.Running(r.id); }, std::chrono::milliseconds(300)));
        ASSERT_TRUE(tm.Running(r.id));
        auto start = std::chrono::steady_clock::now();
        tm.Close(r.id);
        // Close returns only when the task has ended, so it must not take long over one that is
        // still busy.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        EXPECT_FALSE(tm.Running(r.id));
        // The value is read in the next line, so an empty one has to stop the test here.
        ASSERT_TRUE(tm.ExitCode(r.id).has_value());
        EXPECT_NE(*tm.ExitCode(r.id), 0);
        // The report of the end has to have come by this Poll at the latest.
        tm.Poll();
        EXPECT_EQ(endedId, r.id);
        // The command after the interrupted one must not run any more.
        EXPECT_FALSE(fs::exists(root_ / "c" / "KOFRA" / "NIE"));
    }
}

TEST_F(TaskTest, StartErrors) {
    task::TaskManager tm(KOFRACOM_BINARY, task::ConsoleMode::kLog, root_ / "logs");
    auto fs = World();
    // No batch has been written yet, so the file is missing. Error 2 comes with id 0, which stands
    // for no task.
    auto r = tm.Start(fs, "C:\\KOFRA\\{TEMP}TP.BAT");
    EXPECT_EQ(r.id, 0);
    EXPECT_EQ(r.error, 2);
    WriteBatch({"ECHO x"});
    // Now the batch exists but the interpreter does not, and the answer is the same.
    task::TaskManager missing(root_ / "gibtsnicht", task::ConsoleMode::kLog, root_ / "logs");
    r = missing.Start(fs, kBatch);
    EXPECT_EQ(r.id, 0);
    EXPECT_EQ(r.error, 2);
    EXPECT_FALSE(missing.AnyRunning());
}

TEST_F(TaskTest, TasksAreTrackedApart) {
    WriteBatch({"@ECHO OFF", "SET RC=5", "C:\\PACKER\\CHILD.EXE"});
    task::TaskManager tm(KOFRACOM_BINARY, task::ConsoleMode::kLog, root_ / "logs");
    auto fs = World();
    auto a = tm.Start(fs, kBatch);
    // The second task gets a rewritten batch while the first may still run.
    WriteBatch({"@ECHO OFF", "C:\\PACKER\\CHILD.EXE /SLEEP"});
    // The batch file is replaced right after the first start, yet the first task must still end
    // with the 5 from the old text.
    auto b = tm.Start(fs, kBatch);
    ASSERT_GT(a.id, 0);
    ASSERT_GT(b.id, 0);
    EXPECT_NE(a.id, b.id);
    ASSERT_TRUE(PollUntil(tm, [&] { return !tm.Running(a.id); }));
    EXPECT_EQ(tm.ExitCode(a.id), 5);
    EXPECT_TRUE(tm.Running(b.id));
    EXPECT_TRUE(tm.AnyRunning());
    // A running task has no end code, which differs from having the code 0.
    EXPECT_FALSE(tm.ExitCode(b.id).has_value());
    EXPECT_NE(tm.LogPath(a.id), tm.LogPath(b.id));
    tm.Close(b.id);
    EXPECT_FALSE(tm.AnyRunning());
}

// When the user closes a task's window, and however the program that owns the tasks ends,
// nothing of a running task is left: not the interpreter, not the program it runs, not what
// that program started, even when they ignore SIGTERM.
TEST_F(TaskTest, NothingOfARunningTaskOutlivesItsOwner) {
    // The ways in which an owner can end. The field signal counts only for kSignal and is 0
    // otherwise.
    enum class Way { kClose, kDestructor, kExit, kSignal };
    struct Case {
        const char* name;
        Way way;
        int signal;
        task::ConsoleMode mode;
    } cases[] = {
        {"window closed", Way::kClose, 0, task::ConsoleMode::kTerminal},
        {"normal end", Way::kDestructor, 0, task::ConsoleMode::kLog},
        {"exit() of a fatal stop", Way::kExit, 0, task::ConsoleMode::kLog},
        {"SIGTERM", Way::kSignal, SIGTERM, task::ConsoleMode::kLog},
        {"SIGHUP", Way::kSignal, SIGHUP, task::ConsoleMode::kLog},
        {"SIGKILL", Way::kSignal, SIGKILL, task::ConsoleMode::kLog},
        {"SIGKILL, terminal console", Way::kSignal, SIGKILL, task::ConsoleMode::kTerminal},
    };
    const fs::path pidFile = root_ / "pids";
    task_test::InstallLongProgram(root_ / "c" / "LANG.EXE", pidFile);
    // If the interpreter outlived its killed program, it would go on to create C:\NIE, which the
    // end of the loop checks for.
    WriteBatch({"@ECHO OFF", "C:\\LANG.EXE", "MD C:\\NIE"});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Ids left over from the case before would otherwise be taken for those of the new
        // program.
        fs::remove(pidFile);
        // Text still in the buffers would be copied by fork and could then be written twice, by
        // the test and by the owner.
        std::fflush(nullptr);
        pid_t owner = ::fork();
        ASSERT_GE(owner, 0);
        if (owner == 0) {
            // The owner: starts the task and, unless a signal ends it, ends once the
            // program runs.
            {
                // The inner block matters for kDestructor: leaving it destroys the manager before
                // the _exit below, which runs no destructors itself.
                task::TaskManager tm(KOFRACOM_BINARY, c.mode, root_ / "logs");
                auto fs = World();
                int id = tm.Start(fs, kBatch).id;
                if (id <= 0)
                    _exit(10);
                // The owner may end only once the program runs, or there would be nothing left to
                // clean up. The codes 10 to 13 tell the test which step failed.
                std::vector<pid_t> running = task_test::WaitForPids(pidFile);
                if (running.empty())
                    _exit(11);
                if (c.way == Way::kClose) {
                    // Gone while the owner lives on.
                    tm.Close(id);
                    // Tested by the owner itself while it is still alive, so the cleanup is the
                    // work of Close and not of the owner's end.
                    bool gone = task_test::AllGoneWithin(running, std::chrono::seconds(5));
                    _exit(tm.Running(id) ? 12 : gone ? 0 : 13);
                }
                // std::exit does not destroy local objects, so the destructor of tm does not run
                // in this case.
                if (c.way == Way::kExit)
                    std::exit(0);
                // A loop, because pause returns after a handled signal and the owner must not go
                // on to the normal end.
                while (c.way == Way::kSignal)
                    ::pause();
            }
            _exit(0);
        }
        std::vector<pid_t> pids = task_test::WaitForPids(pidFile);
        ASSERT_EQ(pids.size(), 2u);
        if (c.way == Way::kSignal)
            ::kill(owner, c.signal);
        int status = 0;
        // Collects the owner first, so that the check of the other processes starts after its end.
        ASSERT_EQ(::waitpid(owner, &status, 0), owner);
        if (c.way != Way::kSignal) {
            // The whole wait status is compared; 0 means a normal exit with code 0. An owner ended
            // by a signal is left out, as its status differs.
            EXPECT_EQ(status, 0);
        }
        // The ids came from the program itself: the shell script and the sleep it started, both
        // deaf to SIGTERM and SIGHUP.
        EXPECT_TRUE(task_test::AllGoneWithin(pids, std::chrono::seconds(5)));
        EXPECT_FALSE(fs::exists(root_ / "c" / "NIE"));
    }
}

// The parent of a process, from /proc.
pid_t ParentOf(pid_t pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    // The process name stands in brackets and may itself contain spaces or brackets, so the last
    // closing one is searched. From "812 (sh) S 640 1" this leaves "S 640 1", and the parent is
    // 640.
    auto close = text.rfind(')');
    if (close == std::string::npos)
        return -1;
    std::istringstream rest(text.substr(close + 2));
    char state;
    pid_t parent = -1;
    rest >> state >> parent;
    return parent;
}

TEST_F(TaskTest, WhatAKilledInterpreterLeftIsEndedWhenItIsReaped) {
    const fs::path pidFile = root_ / "pids";
    task_test::InstallLongProgram(root_ / "c" / "LANG.EXE", pidFile);
    WriteBatch({"@ECHO OFF", "C:\\LANG.EXE"});
    task::TaskManager tm(KOFRACOM_BINARY, task::ConsoleMode::kLog, root_ / "logs");
    auto fs = World();
    int id = tm.Start(fs, kBatch).id;
    std::vector<pid_t> pids = task_test::WaitForPids(pidFile);
    ASSERT_EQ(pids.size(), 2u);
    // The first id is that of the script's shell, which the interpreter started; the second is the
    // sleep below it.
    pid_t interpreter = ParentOf(pids[0]);
    // Guards the kill below: -1, the answer for an unreadable entry, would address every process
    // the user may signal, and 1 is the system's first process.
    ASSERT_GT(interpreter, 1);
    ::kill(interpreter, SIGKILL);  // it alone: its program lives on without it
    ASSERT_TRUE(PollUntil(tm, [&] { return !tm.Running(id); }));
    // An end by a signal is reported as in a shell, 128 plus the signal number, here 128 + 9 =
    // 137.
    EXPECT_EQ(tm.ExitCode(id), 128 + SIGKILL);
    // Both were alive when the interpreter died and ignore milder signals, so they have to be
    // killed when the manager notices its end.
    EXPECT_TRUE(task_test::AllGoneWithin(pids, std::chrono::seconds(5)));
}

}  // namespace
