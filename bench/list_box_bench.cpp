// Filling a sorted list box with n entries (in order, in reverse, at random), against sorting
// each entry in as it comes (how the list box was filled before); and drawing a long list in
// the terminal while it scrolls, which must not cost more with more entries.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/tui/desktop.h"
#include "platform/win/application.h"

namespace {

namespace fs = std::filesystem;

enum Order { kInOrder, kReverse, kRandom };

// Listing lines of an archive's members, as the picker gets them.
std::vector<std::string> Names(int n, Order order) {
    std::vector<std::string> names;
    for (int i = 0; i < n; ++i) {
        // The sum always has six digits for i below 100000, and dropping the leading 1 leaves five
        // with their zeros: i = 42 gives "100042", then "00042", so the name is
        // VERZ00\Datei00042.txt. Equal widths make text order and number order agree.
        std::string number = std::to_string(100000 + i).substr(1);
        names.push_back("VERZ" + number.substr(0, 2) + "\\Datei" + number + ".txt");
    }
    if (order == kReverse)
        std::reverse(names.begin(), names.end());
    // The seed is fixed, so repeated runs of one build time the same shuffle.
    if (order == kRandom)
        std::shuffle(names.begin(), names.end(), std::mt19937(42));
    return names;
}

class QuietFrontend : public win::Frontend {
  public:
    // Returns at once instead of blocking, as no input arrives during a benchmark.
    void WaitForInput(win::WaitKind) override {}
};

// The window layer over a temporary drive.
struct Layer {
    Layer() : root(MakeRoot()), fs({{'C', root}}), app(fs, frontend) {}
    ~Layer() { fs::remove_all(root); }
    static fs::path MakeRoot() {
        // mkdtemp writes the final name over the X's, so this must be a writable array; the
        // returned path copies it before the array goes away.
        char tmpl[] = "/tmp/kofra_bench_list_XXXXXX";
        return ::mkdtemp(tmpl);
    }
    // Members are built in this order and destroyed in reverse: fs needs root, and app needs fs
    // and frontend, so app stays last.
    fs::path root;
    dos::FileSystem fs;
    QuietFrontend frontend;
    win::Application app;
};

const win::DialogTemplate& ListTemplate() {
    static const win::DialogTemplate t{
        "LISTE",
        "Liste",
        200,
        120,
        {{win::ControlKind::kListBox, 101, "", {4, 4, 190, 100}, win::kListSorted}}};
    return t;
}

// The names are made before the timed loop; each pass empties the same list box and refills it.
// The read at the end is timed too, so sorting put off until the list is needed still counts.
void BM_SortedFill(benchmark::State& state, Order order) {
    Layer layer;
    win::DialogProc proc;
    win::Dialog dialog(layer.app, nullptr, ListTemplate(), proc);
    const std::vector<std::string> names = Names(int(state.range(0)), order);
    for (auto _ : state) {
        dialog.ResetContent(101);
        for (const std::string& name : names)
            benchmark::DoNotOptimize(dialog.AddString(101, name));
        benchmark::DoNotOptimize(dialog.GetText(101, 0));  // read: the list in order
    }
    state.SetComplexityN(state.range(0));
}

// Each entry sorted in at once: the list box before it filled in bulk.
void BM_OneByOneFill(benchmark::State& state, Order order) {
    const std::vector<std::string> names = Names(int(state.range(0)), order);
    for (auto _ : state) {
        std::vector<std::string> items;
        std::vector<bool> selected;
        for (const std::string& name : names) {
            // upper_bound places an entry behind those that compare equal, so duplicates keep
            // their order of arrival. When every entry belongs at the front, 1000 of them cost 0 +
            // 1 + ... + 999 = 499500 moves.
            auto it = std::upper_bound(items.begin(), items.end(), name,
                                       [](const std::string& t, const std::string& item) {
                                           return win::ListCompare(t, item) < 0;
                                       });
            // The flag goes in first because inserting into items may invalidate the iterator the
            // offset is computed from.
            selected.insert(selected.begin() + (it - items.begin()), false);
            items.insert(it, name);
        }
        benchmark::DoNotOptimize(items.data());
    }
    state.SetComplexityN(state.range(0));
}

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : {1000, 2000, 4000, 8000, 16000, 30000})
        b->Arg(n);
    b->ArgName("n");
    b->Unit(benchmark::kMillisecond);
}

// Complexity fits the times to the given curve, using the n set by SetComplexityN, and reports the
// coefficient and the error; a poor fit does not fail the run.
BENCHMARK_CAPTURE(BM_SortedFill, in_order, kInOrder)->Apply(Sizes)->Complexity(benchmark::oNLogN);
BENCHMARK_CAPTURE(BM_SortedFill, reverse, kReverse)->Apply(Sizes)->Complexity(benchmark::oNLogN);
BENCHMARK_CAPTURE(BM_SortedFill, random, kRandom)->Apply(Sizes)->Complexity(benchmark::oNLogN);
BENCHMARK_CAPTURE(BM_OneByOneFill, in_order, kInOrder)
    ->Apply(Sizes)
    ->Complexity(benchmark::oNSquared);
BENCHMARK_CAPTURE(BM_OneByOneFill, reverse, kReverse)
    ->Apply(Sizes)
    ->Complexity(benchmark::oNSquared);
BENCHMARK_CAPTURE(BM_OneByOneFill, random, kRandom)->Apply(Sizes)->Complexity(benchmark::oNSquared);

class NullTerminal : public tui::TerminalIo {
  public:
    int Width() const override { return 80; }
    int Height() const override { return 24; }
    // The finished picture is dropped, so the timing covers drawing it but no terminal output.
    void Present(const tui::Canvas&, std::optional<std::pair<int, int>>) override {}
    tui::InputEvent Wait(const std::vector<int>&, int) override { return {}; }
    void Beep() override {}
    void Restore() override {}
};

// One picture of a dialog whose list of n entries scrolls by a wheel step each time.
void BM_DrawScrollingList(benchmark::State& state) {
    // The inner block destroys the dialog, windows and file system before the directory is
    // removed. A Layer would not do here, since its app is tied to QuietFrontend and this one must
    // draw through the desktop.
    fs::path root = Layer::MakeRoot();
    {
        dos::FileSystem dfs({{'C', root}});
        NullTerminal terminal;
        tui::Desktop desk(terminal);
        win::Application app(dfs, desk);
        win::Window main(app, "Haupt", {150, 150, 400, 68}, win::WS_CAPTION,
                         win::WindowRole::kMain);
        app.SetMainWindow(&main);
        main.ShowWindow(win::SW_SHOWNORMAL);
        win::DialogProc proc;
        win::Dialog dialog(app, &main, ListTemplate(), proc);
        for (const std::string& name : Names(int(state.range(0)), kRandom))
            dialog.AddString(101, name);
        dialog.ShowWindow(win::SW_SHOW);
        // The benchmark announces the dialog to the desktop itself, and takes it back with
        // OnDialogEnded while the dialog still exists.
        desk.OnDialogInitialized(dialog);
        desk.Render();
        const tui::CellRect list = *desk.ControlRect(dialog, 101);
        tui::InputEvent wheel;
        wheel.kind = tui::InputEvent::Kind::kMouse;
        wheel.action = tui::MouseAction::kWheelDown;
        // Two cells in from the list's corner, so the wheel event falls on the list.
        wheel.x = list.x + 2;
        wheel.y = list.y + 2;
        for (auto _ : state) {
            // Only one wheel step and one drawing are timed; filling the list and the first
            // drawing happen before the loop.
            desk.Handle(wheel);
            benchmark::DoNotOptimize(desk.Render().Width());
        }
        desk.OnDialogEnded(dialog, 0);
    }
    fs::remove_all(root);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_DrawScrollingList)
    ->Arg(10)
    ->Arg(1000)
    ->Arg(30000)
    ->Complexity(benchmark::o1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
