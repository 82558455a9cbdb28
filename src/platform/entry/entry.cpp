/*
 * Takes a run from the command line to the exit code of the program's main function. Options are
 * parsed first, then the drives, clock and random generator are set up, then a frontend is chosen
 * and the window layer and task manager are built around it. All of these are locals of one
 * function and refer to each other by reference or pointer, so their order of declaration is also
 * their order of lifetime. An adapter passes calls from the window layer to the task manager and
 * events back.
 */
#include "platform/entry/entry.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "platform/crt/crt_window.h"
#include "platform/dos/clock.h"
#include "platform/dos/codepage.h"
#include "platform/dos/default_drive.h"
#include "platform/dos/memory.h"
#include "platform/dos/random.h"
#include "platform/entry/layout.h"
#include "platform/entry/usage.h"
#include "platform/qt/window_frontend.h"
#include "platform/script/script_frontend.h"
#include "platform/script/transcript.h"
#include "platform/task/task_manager.h"
#include "platform/tui/terminal.h"
#include "platform/win/application.h"

namespace entry {

namespace {

// Returns the exit code for a refused start, so that a caller can report and leave in one
// statement.
int Refuse(const std::string& text) {
    std::fprintf(stderr, "kofragui: %s\n", text.c_str());
    return 2;
}

// The window layer's view of the DOS task manager.
class TaskManagerHost : public win::TaskHost {
  public:
    // The forwarders test the handlers at each event, so these may be set after construction; an
    // event without a handler is dropped. They capture this object's address, so it must stay
    // where it was built.
    explicit TaskManagerHost(task::TaskManager& tasks) : tasks_(tasks) {
        tasks_.onOutput = [this](int id, std::string_view bytes) {
            if (onOutput)
                onOutput(id, bytes);
        };
        tasks_.onEnded = [this](int id, int code) {
            if (onEnded)
                onEnded(id, code);
        };
    }
    StartResult Start(const dos::FileSystem& fs, std::string_view batch) override {
        task::StartResult r = tasks_.Start(fs, batch);
        return StartResult{r.id, r.error};
    }
    void Poll() override { tasks_.Poll(); }
    bool Running(int id) const override { return tasks_.Running(id); }
    std::optional<int> ExitCode(int id) const override { return tasks_.ExitCode(id); }
    bool AnyRunning() const override { return tasks_.AnyRunning(); }
    std::vector<int> WaitFds() const override { return tasks_.WaitFds(); }
    void SendInput(int id, std::string_view bytes) override { tasks_.SendInput(id, bytes); }
    void Close(int id) override { tasks_.Close(id); }
    std::filesystem::path LogPath(int id) const override { return tasks_.LogPath(id); }

  private:
    task::TaskManager& tasks_;
};

// Where the DOS tasks' console output is logged: next to the transcript when there is one,
// otherwise under the user's state directory.
std::filesystem::path TaskLogDir(const PlatformOptions& o) {
    if (o.transcript) {
        // Appends to the file name itself: "run.txt" gives the directory "run.txt.tasks" beside
        // it.
        std::filesystem::path p = *o.transcript;
        p += ".tasks";
        return p;
    }
    // A variable that is set but empty counts as unset, here and for HOME.
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && *state)
        return std::filesystem::path(state) / "kofragui" / "tasks";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::filesystem::path(home) / ".local" / "state" / "kofragui" / "tasks";
    return std::filesystem::temp_directory_path() / "kofragui-tasks";
}

// The logs of a run with DOS windows are kept beside those of earlier runs: their names
// begin with the run's start time and process id.
std::string RunLogPrefix() {
    // The process id keeps apart two runs that start within the same second.
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
    return std::string(stamp) + "-" + std::to_string(::getpid()) + "-";
}
constexpr std::size_t kKeptTaskLogs = 50;

}  // namespace

std::filesystem::path ExecutableDir() {
    // With an error code neither call throws; when the link cannot be read, the current directory
    // stands in.
    std::error_code ec;
    std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec)
        return std::filesystem::current_path(ec);
    return exe.parent_path();
}

int Run(int argc, char** argv, ProgramMain programMain) {
    std::vector<std::string> argList;
    for (int i = 1; i < argc; ++i)
        argList.emplace_back(argv[i]);
    ParseResult parsed = ParseOptions(argList);
    // Must come before the test of the options, which are unset for help and version too.
    if (parsed.request != Request::kRun) {
        std::cout << (parsed.request == Request::kHelp ? UsageText() : VersionText());
        // Flushed before the stream is tested, so that a failed write, such as to a full disk,
        // gives 1.
        std::cout.flush();
        return std::cout ? 0 : 1;
    }
    if (!parsed.options)
        return Refuse(parsed.error);
    PlatformOptions& o = *parsed.options;

    const Layout layout = FindLayout(ExecutableDir());
    dos::DriveMap drives = o.drives;
    // The default drive is looked for or created only when no drive was given; a single --drive is
    // enough to leave it out.
    if (drives.empty()) {
        auto dir = dos::EnsureDefaultDrive(layout.driveTemplate);
        if (!dir) {
            auto where = dos::DefaultDriveDir();
            return Refuse(
                "the default drive C: " +
                (where ? where->string() : std::string("(neither XDG_DATA_HOME nor HOME)")) +
                " cannot be created from " + layout.driveTemplate.string());
        }
        drives['C'] = *dir;
    }
    dos::FileSystem fs(drives);
    if (o.cwd && !fs.ChDir(*o.cwd))
        return Refuse("--cwd names no directory: " + dos::AnsiToUtf8(*o.cwd));

    std::unique_ptr<dos::Clock> clock;
    // The parsed time is dereferenced without a test, so ParseOptions must already have refused a
    // value that does not parse.
    if (o.now)
        clock = std::make_unique<dos::Clock>(*dos::ParseDateTime(*o.now));
    else
        clock = std::make_unique<dos::Clock>();
    // Without --seed the time of day is the seed: 01:02:03 and 4 hundredths gives 0x01020304.
    dos::Random random = o.seed ? dos::Random(*o.seed) : dos::Random::FromClock(*clock);

    // Declared before the frontend, which writes to this stream by reference and so must be
    // destroyed first.
    std::ofstream transcriptFile;
    std::ostream* transcript = &std::cout;
    if (o.transcript) {
        transcriptFile.open(*o.transcript, std::ios::binary | std::ios::trunc);
        if (!transcriptFile)
            return Refuse("cannot write the transcript " + o.transcript->string());
        transcript = &transcriptFile;
    }
    // The face: windows on a desktop that can be reached, the terminal otherwise.
    std::string ui = o.ui;
    // The window system is asked only once a display has answered; if either says no, the terminal
    // is used.
    if (ui == "auto")
        ui = DisplayReachable() && qtui::WindowSystemUsable() ? "window" : "tui";
    std::unique_ptr<win::Frontend> frontend;
    if (ui == "script") {
        std::ifstream in(*o.script, std::ios::binary);
        if (!in)
            return Refuse("cannot read the script " + o.script->string());
        std::ostringstream text;
        // Copies the whole file, line ends untouched, since the stream was opened as binary.
        text << in.rdbuf();
        frontend =
            std::make_unique<script::ScriptFrontend>(script::ParseScript(text.str()), *transcript);
    } else {
        if (ui == "window") {
            const char* platform = std::getenv("QT_QPA_PLATFORM");
            // A non-empty QT_QPA_PLATFORM waives the display test, because Qt platforms such as
            // "offscreen" need none. Only an explicit window request gets this; the automatic
            // choice still wants a reachable display.
            if ((!DisplayReachable() && !(platform && *platform)) || !qtui::WindowSystemUsable())
                return Refuse(
                    "the window frontend needs a display (DISPLAY or WAYLAND_DISPLAY) "
                    "that it may use");
            frontend = qtui::CreateWindowFrontend();
            if (!frontend)
                return Refuse("the window frontend cannot open its windows");
        } else {
            frontend = tui::CreateCursesFrontend();
            if (!frontend)
                return Refuse("the terminal frontend needs a terminal");
        }
        // The other faces write the same transcript when asked for one.
        if (o.transcript)
            frontend =
                std::make_unique<script::TranscribingFrontend>(std::move(frontend), *transcript);
    }

    win::AppConfig config;
    config.modulePath = o.exe;
    config.freeMemory = o.freeMemory;
    config.measureFreeMemory = [] { return dos::MeasureFreeMemory(); };
    config.exec = o.exec;
    win::Application app(fs, *frontend, config);

    std::filesystem::path logDir = TaskLogDir(o);
    std::error_code ec;
    // An existing directory is no error, and a failure does not throw: the run goes on without a
    // refusal here.
    std::filesystem::create_directories(logDir, ec);
    task::TaskManager tasks(
        layout.interpreter,
        frontend->WantsTaskTerminals() ? task::ConsoleMode::kTerminal : task::ConsoleMode::kLog,
        logDir);
    // Only frontends that give tasks a terminal get the per-run log names; the others use the
    // plain log mode chosen above.
    if (frontend->WantsTaskTerminals())
        tasks.KeepLogs(RunLogPrefix(), kKeptTaskLogs);
    tasks.SetDosBox({o.dosbox, static_cast<int>(o.dosTimeout)});
    // Lives after both the task manager it refers to and the application that points to it, so it
    // is destroyed before either.
    TaskManagerHost host(tasks);
    app.SetTaskHost(&host);

    Platform platform{fs, *clock, random, app, {}};
    // Parameter 0 goes in first, so the program's own arguments start at index 1.
    platform.args.push_back(o.exe);
    platform.args.insert(platform.args.end(), o.args.begin(), o.args.end());
    int code = programMain(platform);
    // The frontend learns the code while the application and the tasks still exist.
    frontend->OnExit(code);
    std::cout.flush();
    // The application outlives the host and the task manager, which were declared after it;
    // detaching here keeps it from holding a pointer to a destroyed host.
    app.SetTaskHost(nullptr);
    return code;
}

}  // namespace entry
