// The window frontend's figures: the program's start until its main window is shown (and
// the peak memory of that start), a list box of 32,767 entries filled and shown, and a
// click in a dialog answered (from the click until the dialog shows the program's answer).
// Run on a display (scripts/bench_window.sh starts a virtual X server); without one Qt's
// offscreen platform is used and the start is not measured.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <QCoreApplication>
#include <QTest>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/dos/dos.h"
#include "platform/qt/qt_frontend.h"
#include "platform/win/application.h"
#include "platform/win/dialog.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

fs::path TempDir(const char* tag) {
    std::string tmpl = std::string("/tmp/kofra_bench_") + tag + "_XXXXXX";
    return ::mkdtemp(tmpl.data());
}

// The peak resident memory of a process, in kB (VmHWM).
long PeakRssKb(pid_t pid) {
    std::ifstream status("/proc/" + std::to_string(pid) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::atol(line.c_str() + 6);
    return -1;
}

// kofragui started with --ui window until its transcript says the main window is shown.
void BM_StartToMainWindowShown(benchmark::State& state) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        state.SkipWithError("no DISPLAY: run scripts/bench_window.sh");
        return;
    }
    const fs::path work = TempDir("start");
    fs::create_directories(work / "C" / "KOFRA");
    fs::create_directories(work / "C" / "PACKER");
    std::ofstream(work / "C" / "PACKER" / "PKZIP.EXE") << "MZ";
    const std::string drive = "C=" + (work / "C").string();
    const fs::path transcript = work / "t.txt";
    long peak = 0;
    auto once = [&]() -> double {
        fs::remove(transcript);
        const auto start = Clock::now();
        pid_t pid = ::fork();
        if (pid == 0) {
            ::execl(KOFRAGUI_BIN, KOFRAGUI_BIN, "--ui", "window", "--drive", drive.c_str(),
                    "--free-memory", "600000", "--transcript", transcript.c_str(),
                    static_cast<char*>(nullptr));
            ::_exit(127);
        }
        double seconds = -1;
        for (int i = 0; i < 20000 && seconds < 0; ++i) {
            std::ifstream in(transcript);
            std::stringstream text;
            text << in.rdbuf();
            if (text.str().find("\nwindow main ") != std::string::npos)
                seconds = std::chrono::duration<double>(Clock::now() - start).count();
            else
                std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        peak = std::max(peak, PeakRssKb(pid));
        ::kill(pid, SIGTERM);
        ::waitpid(pid, nullptr, 0);
        return seconds;
    };
    once();  // the first start searches the disk and warms the caches
    for (auto _ : state) {
        double s = once();
        if (s < 0) {
            state.SkipWithError("the main window was not shown");
            break;
        }
        state.SetIterationTime(s);
    }
    state.counters["peak_rss_MB"] = double(peak) / 1024.0;
    fs::remove_all(work);
}
BENCHMARK(BM_StartToMainWindowShown)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(10);

// The window layer with the window frontend over a temporary drive, and a main window.
struct Desk {
    Desk() : root(TempDir("desk")), fs({{'C', root}}), app(fs, frontend) {
        main = std::make_unique<win::Window>(app, "Main", win::Rect{100, 100, 400, 68},
                                             win::WS_CAPTION, win::WindowRole::kMain);
        app.SetMainWindow(main.get());
        main->ShowWindow(win::SW_SHOW);
    }
    ~Desk() {
        qtui::WindowFrontend::Driver() = nullptr;
        main.reset();
        fs::remove_all(root);
    }
    fs::path root;
    dos::FileSystem fs;
    qtui::WindowFrontend frontend;
    win::Application app;
    std::unique_ptr<win::Window> main;
};

const win::DialogTemplate& ListTemplate() {
    static const win::DialogTemplate t{
        "LISTE",
        "Liste",
        300,
        200,
        {{win::ControlKind::kListBox,
          101,
          "",
          {8, 8, 284, 160},
          win::kListSorted | win::kListMultiSel},
         {win::ControlKind::kPushButton, 1, "OK", {8, 176, 40, 14}, 0},
         {win::ControlKind::kPushButton, 2, "Abbruch", {56, 176, 40, 14}, 0}}};
    return t;
}

// The program fills the list in OnInit; the time runs until the dialog is on the screen and
// painted.
struct FillProc : win::DialogProc {
    int n = 0;
    bool OnInit(win::Dialog& d) override {
        for (int i = 0; i < n; ++i) {
            std::string number = std::to_string(100000 + (i * 7919) % 100000).substr(1);
            d.AddString(101, "VERZ" + number.substr(0, 2) + "\\DATEI" + number + ".TXT");
        }
        return true;
    }
    void OnCommand(win::Dialog& d, int id, int) override {
        if (id == win::IDOK || id == win::IDCANCEL)
            d.EndDialog(id);
    }
};

void BM_ListBoxFilledAndShown(benchmark::State& state) {
    Desk desk;
    FillProc proc;
    proc.n = int(state.range(0));
    Clock::time_point start;
    double seconds = 0;
    qtui::WindowFrontend::Driver() = [&](qtui::WindowFrontend& fe, win::WaitKind) {
        qtui::DialogWidget* d = fe.ActiveDialog();
        if (d)
            d->repaint();
        QCoreApplication::processEvents();
        seconds = std::chrono::duration<double>(Clock::now() - start).count();
        fe.Input().ClickControl(win::IDCANCEL);
    };
    for (auto _ : state) {
        start = Clock::now();
        win::RunDialog(*desk.main, ListTemplate(), proc);
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ListBoxFilledAndShown)->Arg(32767)->UseManualTime()->Unit(benchmark::kMillisecond);

const win::DialogTemplate& ChecksTemplate() {
    static const win::DialogTemplate t{
        "OPTIONEN",
        "Bestimmen Sie die Optionen.",
        225,
        200,
        {{win::ControlKind::kCheckBox, 101, "Originaldateien löschen", {20, 20, 180, 12}, 0},
         {win::ControlKind::kCheckBox, 102, "Selbstextrahierend", {20, 40, 180, 12}, 0},
         {win::ControlKind::kPushButton, 1, "OK", {20, 170, 40, 14}, 0},
         {win::ControlKind::kPushButton, 2, "Abbruch", {80, 170, 40, 14}, 0}}};
    return t;
}

// A click on a check box: the procedure toggles it, as the flags dialogs do.
struct ToggleProc : win::DialogProc {
    void OnCommand(win::Dialog& d, int id, int) override {
        if (id == win::IDOK || id == win::IDCANCEL)
            d.EndDialog(id);
        else
            d.CheckDlgButton(id, !d.IsDlgButtonChecked(id));
    }
};

// From the click until the dialog waits again with the box showing the new state.
void BM_ClickAnswered(benchmark::State& state) {
    Desk desk;
    ToggleProc proc;
    Clock::time_point start;
    bool clicked = false;
    bool stop = false;
    double seconds = 0;
    qtui::WindowFrontend::Driver() = [&](qtui::WindowFrontend& fe, win::WaitKind) {
        qtui::DialogWidget* d = fe.ActiveDialog();
        if (clicked) {
            d->Control(101)->repaint();
            seconds = std::chrono::duration<double>(Clock::now() - start).count();
            clicked = false;
            return fe.Input().ClickControl(win::IDCANCEL);
        }
        if (stop)
            return fe.Input().ClickControl(win::IDCANCEL);
        // The click lands once the window is on the screen.
        if (!QTest::qWaitForWindowExposed(d, 5000)) {
            state.SkipWithError("the dialog was not shown");
            stop = true;
            return fe.Input().ClickControl(win::IDCANCEL);
        }
        clicked = true;
        start = Clock::now();
        QWidget* box = d->Control(101);
        QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    };
    for (auto _ : state) {
        win::RunDialog(*desk.main, ChecksTemplate(), proc);
        if (stop)
            break;
        state.SetIterationTime(seconds);
    }
}
BENCHMARK(BM_ClickAnswered)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display)
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
