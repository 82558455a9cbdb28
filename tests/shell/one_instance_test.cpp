// One program per program directory: a second start on the same drive, while the first
// waits for a DOS task, says so in a message box and ends without touching a file; the
// first one's hold goes with its process, also when it is killed.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/dos/directory_lock.h"
#include "platform/dos/dos.h"
#include "shell_run.h"

namespace {

namespace fs = std::filesystem;

const std::string kRefusal =
    "messagebox 16 \"Kofra für Windows, V6.0\" \"Kofra für Windows läuft bereits.\\r\\r"
    "Zwei Programme im selben Programmverzeichnis würden ihre\\rBatch- und Datendateien "
    "gegenseitig überschreiben. Bitte\\rarbeiten Sie mit dem schon gestarteten Programm "
    "weiter.\"";

// Every entry below `dir` with its kind, size, time and bytes, in one text: two listings
// are equal only when nothing was created, removed or written.
std::string DriveState(const fs::path& dir) {
    std::string out;
    std::vector<std::string> lines;
    for (const auto& e : fs::recursive_directory_iterator(dir)) {
        const auto time = e.last_write_time().time_since_epoch().count();
        std::string line = e.path().lexically_relative(dir).string() + " " +
                           std::to_string(static_cast<int>(e.symlink_status().type())) + " " +
                           std::to_string(time);
        if (e.is_regular_file())
            line += " " + std::to_string(e.file_size()) + " " +
                    std::to_string(std::hash<std::string>{}(kofra_test::ReadBytes(e.path())));
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    for (const auto& l : lines)
        out += l + "\n";
    return out;
}

bool WaitFor(const std::function<bool()>& done, int seconds) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

class OneInstance : public ShellRun {
  protected:
    void SetUp() override {
        ShellRun::SetUp();
        started_ = base_ / "dupsel-started";
        release_ = base_ / "dupsel-release";
        // A Dupsel that runs until the test lets it go, and writes nothing on the drive.
        Put("PACKER/DUPSEL.EXE", "#!/bin/sh\n: > '" + started_.string() + "'\nwhile [ ! -e '" +
                                     release_.string() + "' ]; do sleep 0.05; done\n");
        fs::permissions(C() / "PACKER/DUPSEL.EXE", fs::perms::owner_all);
    }
    void TearDown() override {
        kofra_test::WriteBytes(release_, "");
        if (first_ > 0) {
            ::kill(first_, SIGKILL);
            ::waitpid(first_, nullptr, 0);
        }
        ShellRun::TearDown();
    }

    // Starts the program in the background: it starts Dupsel and waits for its task.
    void StartFirst() {
        kofra_test::WriteBytes(base_ / "first.txt", "menu 113\nwait\n");
        std::vector<std::string> args = {KOFRAGUI_BIN,
                                         "--ui",
                                         "script",
                                         "--script",
                                         (base_ / "first.txt").string(),
                                         "--transcript",
                                         (base_ / "first-transcript.txt").string()};
        for (const auto& a : world_->DriveArgs())
            args.push_back(a);
        for (const char* a :
             {"--now", "2024-03-01 10:00:00", "--winexec", "run", "--free-memory", "400000"})
            args.push_back(a);
        first_ = ::fork();
        ASSERT_GE(first_, 0);
        if (first_ == 0) {
            std::vector<char*> argv;
            for (auto& a : args)
                argv.push_back(a.data());
            argv.push_back(nullptr);
            ::freopen("/dev/null", "w", stdout);
            ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ASSERT_TRUE(WaitFor([&] { return fs::exists(started_); }, 30)) << "Dupsel was not started";
        // The first one has written what it writes for the command once the drive stays
        // as it is.
        std::string last = DriveState(C());
        ASSERT_TRUE(WaitFor(
            [&] {
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
                std::string now = DriveState(C());
                return std::exchange(last, now) == now;
            },
            30));
    }
    // The first one's exit code once it has ended; -1 when it did not end in time.
    int FirstEnds() {
        int status = 0;
        const bool ended =
            WaitFor([&] { return ::waitpid(first_, &status, WNOHANG) == first_; }, 30);
        first_ = 0;
        return ended && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    fs::path started_, release_;
    pid_t first_ = 0;
};

TEST_F(OneInstance, ASecondStartIsRefusedAndTouchesNoFile) {
    StartFirst();
    const std::string before = DriveState(C());
    ASSERT_TRUE(fs::exists(C() / "KOFRA/{TEMP}TP.BAT"));  // the first one's batch

    const RunResult second = Run("answer ok\n");
    EXPECT_EQ(second.ExitCode, 1);
    EXPECT_TRUE(second.Has(kRefusal));
    EXPECT_TRUE(second.Has("answer 1"));
    EXPECT_TRUE(second.Has("exit 1"));
    EXPECT_TRUE(second.Starting("window ").empty());  // neither window was opened
    EXPECT_TRUE(second.Starting("msg ").empty());
    EXPECT_EQ(DriveState(C()), before);

    // The first one goes on as if nothing happened.
    kofra_test::WriteBytes(release_, "");
    EXPECT_EQ(FirstEnds(), 0);
    EXPECT_TRUE(Options().has_value());
}

TEST_F(OneInstance, TheHoldGoesWithAKilledProgram) {
    StartFirst();
    ASSERT_EQ(::kill(first_, SIGKILL), 0);
    ::waitpid(first_, nullptr, 0);
    first_ = 0;
    // Its Dupsel task may still run: the hold was not handed to it.
    const RunResult next = Run("");
    EXPECT_EQ(next.ExitCode, 0);
    EXPECT_FALSE(next.Has(kRefusal));
    EXPECT_FALSE(next.Starting("window main ").empty());
}

TEST_F(OneInstance, AnotherProgramDirectoryIsAnotherProgram) {
    StartFirst();
    Put("KOFRA2/KOFRAGUI.EXE", "MZ");
    const RunResult other = Run("", "--exe C:\\KOFRA2\\KOFRAGUI.EXE");
    EXPECT_EQ(other.ExitCode, 0);
    EXPECT_FALSE(other.Has(kRefusal));
    EXPECT_TRUE(Read("KOFRA2/KOFRAGUI.OPT").has_value());
}

// The hold itself: one holder at a time, nothing made in the directory, free again once
// the holder is gone.
TEST(DirectoryLock, OneHolderAtATimeAndNothingWritten) {
    kofra_test::TempWorld world("kofra_lock_");
    fs::create_directories(world.Drive('C') / "KOFRA");
    dos::FileSystem fs(dos::DriveMap{{'C', world.Drive('C')}});
    const std::string before = DriveState(world.Drive('C'));
    using State = dos::DirectoryLock::State;
    {
        const dos::DirectoryLock first(fs, "C:\\KOFRA\\");
        EXPECT_EQ(first.Result(), State::kHeld);
        const dos::DirectoryLock second(fs, "c:\\kofra");
        EXPECT_EQ(second.Result(), State::kTaken);
        // The same directory reached through another drive letter is the same directory.
        const dos::FileSystem other(dos::DriveMap{{'D', world.Drive('C')}});
        EXPECT_EQ(dos::DirectoryLock(other, "D:\\KOFRA\\").Result(), State::kTaken);
        const dos::DirectoryLock root(fs, "C:\\");
        EXPECT_EQ(root.Result(), State::kHeld);  // another directory
    }
    const dos::DirectoryLock again(fs, "C:\\KOFRA\\");
    EXPECT_EQ(again.Result(), State::kHeld);
    EXPECT_EQ(dos::DirectoryLock(fs, "C:\\FEHLT\\").Result(), State::kMissing);
    EXPECT_EQ(DriveState(world.Drive('C')), before);
}

}  // namespace
