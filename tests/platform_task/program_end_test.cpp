// The real program with a DOS task running: when the terminal ends it (SIGHUP, SIGTERM) or
// it is killed outright, nothing of the task is left.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "long_program.h"

namespace fs = std::filesystem;

namespace {

// The temporary stream is closed at the end of the statement, so the bytes are in the file before
// the program starts.
void Write(const fs::path& path, const std::string& bytes) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << bytes;
}

TEST(ProgramEnd, LeavesNoProcessOfARunningTask) {
    for (int signal : {SIGHUP, SIGTERM, SIGKILL}) {
        SCOPED_TRACE(signal);
        // mkdtemp replaces the XXXXXX in place, so it needs a writable string.
        std::string tmpl = (fs::temp_directory_path() / "kofraend-XXXXXX").string();
        fs::path root = ::mkdtemp(tmpl.data());
        fs::path c = root / "c";
        // A macro whose batch runs a long host program; a program to find at start.
        Write(c / "PACKER" / "PKZIP.EXE", "x");
        Write(c / "KOFRA" / "WDA_SIND.SIE", "C:\\PACKER\\PKZIP.EXE\r\n");
        std::string name = "Lang";
        name.resize(55, ' ');
        // The batch text follows the name padded to 55 characters. MD C:\NIE comes after the long
        // program, so that directory would show that the batch had gone on.
        Write(c / "KOFRA" / "ABCDEFGH.KFM", name + "@ECHO OFF\r\nC:\\LANG.EXE\r\nMD C:\\NIE\r\n");
        task_test::InstallLongProgram(c / "LANG.EXE", root / "pids");
        Write(root / "script.txt", "menu 302\nselect 101 \"" + name + "\"\nok\nwait\n");

        std::vector<std::string> args = {KOFRAGUI_PROGRAM,
                                         "--drive",
                                         "C=" + c.string(),
                                         "--ui",
                                         "script",
                                         "--script",
                                         (root / "script.txt").string(),
                                         "--transcript",
                                         (root / "transcript.txt").string(),
                                         "--winexec",
                                         "run",
                                         "--free-memory",
                                         "600000"};
        std::vector<char*> argv;
        // The pointers refer into the strings of `args`, which must not change until execv; the
        // null pointer ends the list.
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t program = ::fork();
        ASSERT_GE(program, 0);
        if (program == 0) {
            ::execv(argv[0], argv.data());
            // Reached only when execv fails. _exit keeps the forked copy from running the test
            // program's own exit handlers.
            _exit(127);
        }
        // The signal may be sent only once the long program runs; earlier there might be no task
        // to leave behind.
        std::vector<pid_t> pids = task_test::WaitForPids(root / "pids");
        EXPECT_EQ(pids.size(), 2u);
        ::kill(program, signal);
        int status = 0;
        ASSERT_EQ(::waitpid(program, &status, 0), program);
        // The program must die of the signal itself, so a handler that cleans up and then exits
        // normally would fail here.
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal);
        EXPECT_TRUE(task_test::AllGoneWithin(pids, std::chrono::seconds(5)));
        EXPECT_FALSE(fs::exists(c / "NIE"));
        fs::remove_all(root);
    }
}

}  // namespace
