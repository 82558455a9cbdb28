// A recording survives a program that is killed or loses its terminal: the header is on
// the disk from the start, and each batch as soon as it was started.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "support/byte_files.h"
#include "support/temp_world.h"

namespace {

namespace fs = std::filesystem;

// A host program in a DOS program's place that runs until its flag file goes (at most
// half a minute), so that the headless "wait" keeps the program busy.
void PutWaitingProgram(const fs::path& path, const fs::path& flag) {
    kofra_test::WriteBytes(path,
                           "#!/bin/sh\n"
                           "i=0\n"
                           "while [ -e '" +
                               flag.string() +
                               "' ] && [ $i -lt 300 ]; do\n"
                               "  sleep 0.1; i=$((i+1))\n"
                               "done\n");
    fs::permissions(path, fs::perms::owner_all | fs::perms::group_read | fs::perms::others_read);
}

std::string Header(const std::string& name) {
    std::string h = name;
    h.resize(55, ' ');
    return h + "@ECHO OFF\r\n";
}

struct KillCase {
    int Signal;
    bool WithBatch;  // a pack batch was recorded before the signal
};

class KilledRecording : public ::testing::TestWithParam<KillCase> {
  protected:
    void SetUp() override {
        world_.emplace("kofra_kfm_");
        c_ = world_->Drive('C');
        fs::create_directories(c_ / "KOFRA");
        fs::create_directories(c_ / "ARCHIV");
        kofra_test::WriteBytes(c_ / "DATEN" / "BRIEF.TXT", "Brief\r\n");
        flag_ = world_->Root() / "running";
        kofra_test::WriteBytes(flag_, "");
        PutWaitingProgram(c_ / "PACKER" / "PKZIP.EXE", flag_);
        PutWaitingProgram(c_ / "PACKER" / "DUPSEL.EXE", flag_);
        kofra_test::WriteBytes(c_ / "KOFRA" / "WDA_SIND.SIE",
                               "C:\\PACKER\\PKZIP.EXE\r\nC:\\PACKER\\DUPSEL.EXE\r\n");
    }
    void TearDown() override {
        fs::remove(flag_);  // the waiting programs end
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        world_.reset();
    }

    // The one macro file, or empty when there is none (yet).
    std::string MacroFile() const {
        for (const auto& e : fs::directory_iterator(c_ / "KOFRA"))
            if (e.path().extension() == ".KFM")
                return kofra_test::ReadBytes(e.path());
        return {};
    }

    // Starts the program on the script and, once the macro file holds `expected`, sends it
    // `signal`. Answers how it ended.
    int RunAndSignal(const std::string& script, const std::string& expected, int signal) {
        kofra_test::WriteBytes(world_->Root() / "script.txt", script);
        std::vector<std::string> args = {KOFRAGUI_PROGRAM,
                                         "--ui",
                                         "script",
                                         "--script",
                                         (world_->Root() / "script.txt").string(),
                                         "--transcript",
                                         (world_->Root() / "out.txt").string(),
                                         "--now",
                                         "2024-05-06 10:20:30",
                                         "--seed",
                                         "1",
                                         "--free-memory",
                                         "600000",
                                         "--winexec",
                                         "run"};
        for (const auto& a : world_->DriveArgs())
            args.push_back(a);
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        const pid_t pid = ::fork();
        if (pid == 0) {
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (MacroFile() != expected && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        // The program sits in "wait" now; what it has recorded must already be on the disk.
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::kill(pid, signal);
        int status = 0;
        ::waitpid(pid, &status, 0);
        return status;
    }

    std::optional<kofra_test::TempWorld> world_;
    fs::path c_, flag_;
};

TEST_P(KilledRecording, LeavesTheMacroAsFarAsItWasRecorded) {
    const KillCase c = GetParam();
    std::string script;
    std::string expected = Header("Test");
    if (c.WithBatch) {
        // Record a pack of BRIEF.TXT whose PKZIP keeps running.
        script =
            "menu 301\ntype 100 Test\nok\n"
            "menu 110\ntype 100 C:\\DATEN\nok\nok\nclick 101\nok\n"
            "select 101 BRIEF.TXT\nok\nclick 101\nok\n"
            "type 100 C:\\ARCHIV\nok\nok\ntype 100 SICHER\nok\nok\nwait\n";
        expected +=
            "SET PKTMP=C:\\\r\nC:\r\nCD C:\\DATEN\r\n"
            "C:\\PACKER\\PKZIP.EXE  -A C:\\ARCHIV\\SICHER BRIEF.TXT \r\n";
    } else {
        // Dupsel keeps running from before the recording, which then only has its header.
        script = "menu 113\nmenu 301\ntype 100 Test\nok\nwait\n";
    }
    const int status = RunAndSignal(script, expected, c.Signal);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the program ended before the signal: "
                                     << kofra_test::ReadBytes(world_->Root() / "out.txt");
    EXPECT_EQ(WTERMSIG(status), c.Signal);
    EXPECT_EQ(MacroFile(), expected) << kofra_test::ReadBytes(world_->Root() / "out.txt");
}

INSTANTIATE_TEST_SUITE_P(Signals, KilledRecording,
                         ::testing::Values(KillCase{SIGKILL, false}, KillCase{SIGHUP, false},
                                           KillCase{SIGKILL, true}, KillCase{SIGHUP, true}),
                         [](const auto& info) {
                             return std::string(info.param.Signal == SIGKILL ? "Kill" : "Hangup") +
                                    (info.param.WithBatch ? "AfterABatch" : "AfterTheHeader");
                         });

}  // namespace
