// The listing wait: the data file at once, after some ticks, never (Cancel, Retry), and a
// listing task that has not ended yet.
#include "batch/listing_wait.h"

#include <chrono>
#include <numeric>
#include <thread>

#include "batch/batch_script.h"
#include "batch_world.h"
#include "platform/win/task_host.h"
#include "support/temp_world.h"

namespace {

// The length of one timer step in milliseconds. GetTickCount moves in jumps of this size, so the
// tests count steps instead of comparing exact times.
constexpr double kTickMs = 54.925;

// The complete transcript line of the message box. It is compared as one string, so the flags, the
// title, the wording and the escaped \r all have to match.
const std::string kQuestion =
    "messagebox 37 \"Kofra für Windows, V6.0\" \"Datendatei konnte nicht geöffnet "
    "werden.\\rDieser Fehler tritt unter OS2/WARP oder WINDOWS\\rgelegentlich auf.\\r- Bitte "
    "wählen Sie mindestens einmal wiederholen! -\"";

// One task that runs until the clock passes `endMs`.
class ClockTask : public win::TaskHost {
  public:
    // Keeps a reference to the fixture's clock, not a copy, so the task ends by itself when the
    // clock moves on. The clock has to outlive the task.
    explicit ClockTask(const std::uint64_t& now) : now_(now) {}
    StartResult Start(const dos::FileSystem&, std::string_view) override { return {1, 0}; }
    void Poll() override {}
    // The task has ended as soon as the clock equals endMs. With the initial endMs of 0 it counts
    // as ended right after its start, so a test that wants a running task sets endMs after
    // StartListing.
    bool Running(int) const override { return now_ < endMs; }
    std::optional<int> ExitCode(int id) const override {
        // There is no exit code while the task runs, so a test can set exitCode beforehand without
        // the wait seeing it too early.
        return Running(id) ? std::nullopt : std::optional<int>(exitCode);
    }
    bool AnyRunning() const override { return Running(1); }
    std::vector<int> WaitFds() const override { return {}; }
    void SendInput(int, std::string_view) override {}
    void Close(int) override {}
    std::filesystem::path LogPath(int) const override { return {}; }
    std::uint64_t endMs = 0;
    int exitCode = 0;

  private:
    const std::uint64_t& now_;
};

// Runs the wait on the simulated clock now_. A test sets the scene with a script of answers, a
// data file, a ClockTask or a hook on the clock, calls the wait, and then checks the result, the
// timer steps used and the questions in the transcript.
class ListingWait : public BatchWorld {
  protected:
    // Timer steps that passed during `run`.
    template <typename F>
    int Steps(F run) {
        std::uint32_t start = app_->GetTickCount();
        run();
        // Adding 0.5 rounds to the nearest step: 2746 ms / 54.925 is 49.996, which would be cut to
        // 49 but counts as 50.
        return int((app_->GetTickCount() - start) / kTickMs + 0.5);
    }
    // Starts the listing batch as the one task of `task`; answers WinExec's result.
    unsigned StartListing(ClockTask& task) {
        // The host has to be in place before WinExec, so that the batch is started as a task of
        // this host.
        app_->SetTaskHost(&task);
        PutFile("KOFRA/{TEMP}TP.BAT", "LISTE\r\n");
        return app_->WinExec("C:\\KOFRA\\{TEMP}TP.BAT", win::SW_SHOW);
    }
};

// The first attempt comes before any pumping, so a file that is already there costs no timer step.
// An empty file is enough.
TEST_F(ListingWait, FilePresentAtOnce) {
    win::Window& owner = Play("");
    PutFile("KOFRA/{TEMP}TP.DAT", "");
    bool result = false;
    EXPECT_EQ(Steps([&] { result = kofra::WaitForDataFile(K(), owner); }), 0);
    EXPECT_TRUE(result);
    EXPECT_TRUE(Lines("messagebox").empty());
    EXPECT_EQ(K().Fs.Open(kofra::DataFilePath(K()), dos::OpenMode::kReadWrite) != nullptr, true);
}

TEST_F(ListingWait, FileAfterAFewTicks) {
    win::Window& owner = Play("");
    const std::uint64_t appear = now_ + 400;  // about seven timer steps
    // The wait does not return to the test until it is over, so the file has to be made from the
    // clock hook while the wait runs. The exists check makes sure it is written once.
    onClock = [&](std::uint64_t t) {
        if (t >= appear && !std::filesystem::exists(Host("KOFRA/{TEMP}TP.DAT")))
            PutFile("KOFRA/{TEMP}TP.DAT", "NAME.TXT\r\n");
    };
    bool result = false;
    int steps = Steps([&] { result = kofra::WaitForDataFile(K(), owner); });
    EXPECT_TRUE(result);
    // 400 ms are 7.3 steps, so the file turns up during the eighth. The bounds leave room for
    // where in a step the wait began.
    EXPECT_GE(steps, 6);
    EXPECT_LE(steps, 9);
    EXPECT_TRUE(Lines("messagebox").empty());
}

TEST_F(ListingWait, NeverCreatedCancel) {
    win::Window& owner = Play("answer cancel");
    // Starts as the opposite of the expected value, so a false can only come from the call.
    bool result = true;
    int steps = Steps([&] { result = kofra::WaitForDataFile(K(), owner); });
    EXPECT_FALSE(result);
    EXPECT_EQ(Lines("messagebox"), std::vector<std::string>{kQuestion});
    EXPECT_EQ(Lines("answer"), std::vector<std::string>{"answer 2"});
    EXPECT_NEAR(steps, 50, 1);  // one timer step per failed attempt
}

// Retry starts a whole new series, not a single attempt: two questions and about 100 steps. The
// tolerance is doubled along with the series.
TEST_F(ListingWait, NeverCreatedRetryGivesFiftyMore) {
    win::Window& owner = Play("answer retry\nanswer cancel");
    bool result = true;
    int steps = Steps([&] { result = kofra::WaitForDataFile(K(), owner); });
    EXPECT_FALSE(result);
    EXPECT_EQ(Lines("messagebox"), (std::vector<std::string>{kQuestion, kQuestion}));
    EXPECT_NEAR(steps, 100, 2);
}

TEST_F(ListingWait, RetryFindsTheFileInTheNextSeries) {
    win::Window& owner = Play("answer retry");
    // The first question in the transcript is the signal to create the file, so the first series
    // has to fail and the second one succeeds. The script holds one answer, enough for one
    // question.
    onClock = [&](std::uint64_t) {
        if (!Lines("messagebox").empty() && !std::filesystem::exists(Host("KOFRA/{TEMP}TP.DAT")))
            PutFile("KOFRA/{TEMP}TP.DAT", "");
    };
    EXPECT_TRUE(kofra::WaitForDataFile(K(), owner));
    EXPECT_EQ(Lines("messagebox").size(), 1u);
}

// A data file alone does not end the wait while the listing task runs, because its contents may be
// incomplete.
TEST_F(ListingWait, FileOfARunningListingTaskIsNotReadyYet) {
    win::Window& owner = Play("");
    ClockTask task(now_);
    ASSERT_EQ(StartListing(task), 33u);
    PutFile("KOFRA/{TEMP}TP.DAT", "halb");  // still being written
    task.endMs = now_ + 600;
    bool result = false;
    int steps = Steps([&] { result = kofra::WaitForDataFile(K(), owner); });
    EXPECT_TRUE(result);
    // 600 ms are 10.9 steps. A wait that looked only at the file would return after 0.
    EXPECT_GE(steps, 9);
    EXPECT_TRUE(Lines("messagebox").empty());
    // The task is a local of this test and the application belongs to the fixture, so the pointer
    // is taken back before the task goes out of scope.
    app_->SetTaskHost(nullptr);
}

TEST_F(ListingWait, ListingTaskLongerThanASeriesStillGetsTheQuestion) {
    win::Window& owner = Play("answer retry");
    ClockTask task(now_);
    ASSERT_EQ(StartListing(task), 33u);
    PutFile("KOFRA/{TEMP}TP.DAT", "");
    // 3300 ms outlast the first series of fifty steps, about 2746 ms. The question comes although
    // the file exists, and the task ends some ten steps into the second series.
    task.endMs = now_ + 60 * 55;  // sixty timer steps
    EXPECT_TRUE(kofra::WaitForDataFile(K(), owner));
    EXPECT_EQ(Lines("messagebox"), std::vector<std::string>{kQuestion});
    app_->SetTaskHost(nullptr);
}

TEST_F(ListingWait, TheEndOfTheListingTaskDecidesAtOnce) {
    struct Case {
        int ExitCode;
        bool DataFile;
        kofra::ListingEnd::Kind What;
    };
    // A nonzero exit code means failure whether or not there is a data file. Only with exit code 0
    // does the file decide between kListed and kNoDataFile.
    const Case cases[] = {
        {0, true, kofra::ListingEnd::kListed},
        {9, true, kofra::ListingEnd::kFailed},
        {1, false, kofra::ListingEnd::kFailed},
        {0, false, kofra::ListingEnd::kNoDataFile},
    };
    win::Window& owner = Play("");
    ClockTask task(now_);
    const unsigned instance = StartListing(task);
    ASSERT_EQ(instance, 33u);
    // The task is started once and serves all the rows: moving endMs past the clock makes the same
    // instance run again.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.ExitCode) + (c.DataFile ? " with" : " without"));
        // Removes the file of the row before, which would otherwise still be there in the rows
        // without one.
        std::filesystem::remove(Host("KOFRA/{TEMP}TP.DAT"));
        if (c.DataFile)
            PutFile("KOFRA/{TEMP}TP.DAT", "A.TXT\r\n");
        task.exitCode = c.ExitCode;
        task.endMs = now_ + 300;  // five timer steps
        kofra::ListingEnd end;
        const int steps = Steps([&] { end = kofra::WaitForListing(K(), owner, instance); });
        EXPECT_EQ(end.What, c.What);
        EXPECT_EQ(end.ExitCode, c.What == kofra::ListingEnd::kFailed ? c.ExitCode : 0);
        EXPECT_GE(steps, 4);
        EXPECT_LE(steps, 7);  // no series of fifty attempts once the task has ended
    }
    EXPECT_TRUE(Lines("messagebox").empty());
    app_->SetTaskHost(nullptr);
}

TEST_F(ListingWait, TheWaitEndsWithTheTaskNotAtTheNextTimerStep) {
    // Wherever within a timer step the task ends, the next attempt comes at once: the wait
    // returns a reading or two of the clock (5 ms each here) after the end.
    win::Window& owner = Play("");
    ClockTask task(now_);
    const unsigned instance = StartListing(task);
    PutFile("KOFRA/{TEMP}TP.DAT", "A.TXT\r\n");
    // Six ends, 10 ms apart, cover 50 ms and so nearly a whole timer step of 55 ms.
    for (int offset = 200; offset < 260; offset += 10) {
        SCOPED_TRACE(offset);
        task.endMs = now_ + std::uint64_t(offset);
        EXPECT_EQ(kofra::WaitForListing(K(), owner, instance).What, kofra::ListingEnd::kListed);
        // Waiting for the next timer step could cost up to 55 ms. The difference is unsigned, so a
        // return before the end of the task would wrap to a huge number and fail here too.
        EXPECT_LE(now_ - task.endMs, 15u);
        // The first wait has moved the clock past the old end, so the end is set anew for the same
        // check on WaitForDataFile.
        task.endMs = now_ + std::uint64_t(offset);
        EXPECT_TRUE(kofra::WaitForDataFile(K(), owner));
        EXPECT_LE(now_ - task.endMs, 15u);
    }
    EXPECT_TRUE(Lines("messagebox").empty());
    app_->SetTaskHost(nullptr);
}

TEST_F(ListingWait, ListingTaskThatRunsOnStillGetsTheQuestion) {
    win::Window& owner = Play("answer cancel");
    ClockTask task(now_);
    const unsigned instance = StartListing(task);
    PutFile("KOFRA/{TEMP}TP.DAT", "halb");
    task.endMs = now_ + 60 * 55;
    // Cancel while the task still runs gives kGivenUp, even though a data file exists.
    EXPECT_EQ(kofra::WaitForListing(K(), owner, instance).What, kofra::ListingEnd::kGivenUp);
    EXPECT_EQ(Lines("messagebox"), std::vector<std::string>{kQuestion});
    app_->SetTaskHost(nullptr);
}

TEST_F(ListingWait, WithoutATaskToFollowTheDataFileAloneDecides) {
    // WinExec started nothing (--winexec record), or the start failed.
    win::Window& owner = Play("answer cancel");
    PutFile("KOFRA/{TEMP}TP.DAT", "");
    EXPECT_EQ(kofra::WaitForListing(K(), owner, 33).What, kofra::ListingEnd::kListed);
    EXPECT_EQ(kofra::WaitForListing(K(), owner, 2).What, kofra::ListingEnd::kListed);
    std::filesystem::remove(Host("KOFRA/{TEMP}TP.DAT"));
    // With no task whose end could be seen, a missing file runs through the full series and the
    // question. The result is therefore kGivenUp and not kNoDataFile.
    EXPECT_EQ(kofra::WaitForListing(K(), owner, 33).What, kofra::ListingEnd::kGivenUp);
    EXPECT_EQ(Lines("messagebox"), std::vector<std::string>{kQuestion});
}

TEST_F(ListingWait, PumpDispatchesMessagesWhileItWaits) {
    win::Window& owner = Play("");
    int seen = 0;
    owner.OnMessage(win::WM_USER + 5, [&](win::Window&, win::WPARAM, win::LPARAM) {
        ++seen;
        return true;
    });
    app_->PostMessage(&owner, win::WM_USER + 5);
    app_->PostMessage(&owner, win::WM_USER + 5);
    // 200 ms are 3.6 steps. Both posted messages have to be dispatched within this one call.
    int steps = Steps([&] { kofra::PumpMessagesFor(*app_, 200); });
    EXPECT_EQ(seen, 2);
    EXPECT_GE(steps, 3);
    EXPECT_LE(steps, 5);
}

// On the real clock: a frontend that notes how long the layer asks it to wait, and waits.
class SleepingFrontend : public win::Frontend {
  public:
    // The pump may only wait with a time limit. An unlimited wait for input would hang without a
    // user, so it counts as a failure.
    void WaitForInput(win::WaitKind) override { ADD_FAILURE() << "no input is asked for"; }
    bool PollInputFor(int timeoutMs) override {
        waits.push_back(timeoutMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(timeoutMs));
        return true;
    }
    std::vector<int> waits;
};

// The window layer on the real clock, with no task to wait for.
class RealClock : public ::testing::Test {
  protected:
    RealClock() : world_("kofra_tick_"), fs_(world_.Drives()), app_(fs_, frontend_) {}
    // The order of these members matters: the file system takes the drives of the world, and the
    // application takes the file system and the frontend.
    kofra_test::TempWorld world_;
    dos::FileSystem fs_;
    SleepingFrontend frontend_;
    win::Application app_;
};

TEST_F(RealClock, ThePumpSleepsUntilTheNextTimerStep) {
    // One attempt's pump: until the tick count moves, in one or two sleeps, not a spin.
    const std::uint32_t start = app_.GetTickCount();
    // Even 1 ms lasts until the tick count jumps, since the count shows nothing in between.
    kofra::PumpMessagesFor(app_, 1);
    EXPECT_GT(app_.GetTickCount(), start);
    ASSERT_FALSE(frontend_.waits.empty());
    EXPECT_LE(frontend_.waits.size(), 3u);
    for (int ms : frontend_.waits)
        EXPECT_LE(ms, 55);
    // Five steps' worth: the sleeps together reach the step that ends it.
    frontend_.waits.clear();
    const std::uint32_t from = app_.GetTickCount();
    kofra::PumpMessagesFor(app_, 250);
    EXPECT_GE(app_.GetTickCount() - from, 250u);
    EXPECT_LE(frontend_.waits.size(), 4u);
    // The starting count may already be almost a step old, so the five steps (275 ms) can need as
    // little as 220 ms of sleep. The bound lies a little below that.
    EXPECT_GE(std::accumulate(frontend_.waits.begin(), frontend_.waits.end(), 0), 190);
}

TEST_F(RealClock, TimeToATickIsWhenTheTickCountShowsIt) {
    const std::uint32_t now = app_.GetTickCount();
    EXPECT_EQ(app_.TimeToTick(now), 0u);
    // A tick in the past gives 0. The unsigned difference must not turn into a wait of weeks.
    EXPECT_EQ(app_.TimeToTick(now - 200), 0u);
    const std::uint32_t second = app_.TimeToTick(now + 1000);
    // The count first reaches now + 1000 at the 19th step, 1044 ms after the current one began,
    // and up to 55 ms of that may have passed already.
    EXPECT_GE(second, 880u);
    EXPECT_LE(second, 1060u);
    const std::uint32_t next = app_.TimeToTick(now + 1);
    EXPECT_LE(next, 55u);
    // Sleeping for exactly the answer has to be enough: an answer too short by a millisecond would
    // still show the old count.
    std::this_thread::sleep_for(std::chrono::milliseconds(next));
    EXPECT_GE(app_.GetTickCount(), now + 1);
}

}  // namespace
