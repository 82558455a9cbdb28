// How long the walks over a whole drive take: the discovery search walks the drive once per
// program (thirteen times), and every walk that finds nothing visits every directory.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/crt/crt_window.h"
#include "platform/dos/clock.h"
#include "platform/dos/dos.h"
#include "platform/dos/random.h"
#include "registry/discovery.h"
#include "registry/tree_walker.h"
#include "settings/kofra.h"

namespace {

namespace fs = std::filesystem;

class NoFatalStop : public kofra::FatalStop {
  public:
    [[noreturn]] void Stop() override { std::abort(); }
};

// Makes `name` in `dir`: a link to `target`, or, for the drive without loops, a plain file
// of the same name, so that both drives list the same number of entries.
void Entry(const fs::path& dir, const char* name, const char* target, bool loops) {
    if (loops)
        fs::create_directory_symlink(target, dir / name);
    else
        std::ofstream(dir / name) << "x";
}

// A drive of `width` directories with `width` subdirectories each, ten files in every one.
// With `loops`, every directory also links back to itself twice (ln -s . L; ln -s . M),
// every subdirectory to its parent and to the root, and a /usr-like USR\BIN\X11 -> . is
// there: the same directories, reachable along endless paths.
fs::path MakeDrive(int width, bool loops = false) {
    char tmpl[] = "/tmp/kofra_bench_XXXXXX";
    fs::path root = ::mkdtemp(tmpl);
    for (int i = 0; i < width; ++i) {
        const fs::path top = root / ("D" + std::to_string(i));
        for (int j = 0; j < width; ++j) {
            fs::path dir = top / ("S" + std::to_string(j));
            fs::create_directories(dir);
            for (int f = 0; f < 10; ++f)
                std::ofstream(dir / ("F" + std::to_string(f) + ".TXT")) << "x";
            Entry(dir, "UP", "..", loops);
            Entry(dir, "ROOT", "../..", loops);
        }
        Entry(top, "L", ".", loops);
        Entry(top, "M", ".", loops);
    }
    fs::create_directories(root / "USR" / "BIN");
    Entry(root / "USR" / "BIN", "X11", ".", loops);
    fs::create_directories(root / "KOFRA");
    fs::create_directories(root / "PACKER");
    std::ofstream(root / "PACKER" / "PKZIP.EXE") << "x";  // one program, so the search succeeds
    return root;
}

struct World {
    explicit World(int width, bool loops = false)
        : root(MakeDrive(width, loops)),
          fs(dos::DriveMap{{'C', root}}),
          random(1),
          k(kofra::Services{fs, clock, random, messages, fatal, [] { return 1u << 20; }},
            {"C:\\KOFRA\\KOFRAGUI.EXE"}) {}
    ~World() { fs::remove_all(root); }
    fs::path root;
    dos::FileSystem fs;
    dos::Clock clock;
    dos::Random random;
    crt::CrtWindow messages;
    NoFatalStop fatal;
    kofra::Kofra k;
};

void BM_WalkFindingNothing(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(kofra::FindFileOnDrive(w.k, "NICHTDA.EXE"));
    state.counters["directories"] = double(state.range(0) * state.range(0) + state.range(0));
}
BENCHMARK(BM_WalkFindingNothing)->Arg(5)->Arg(10)->Arg(20)->Unit(benchmark::kMillisecond);

// The second argument turns the extra entries into link loops: the search should cost the
// same with them.
void BM_DiscoverySearch(benchmark::State& state) {
    World w(static_cast<int>(state.range(0)), state.range(1) != 0);
    w.k.Params.push_back("NEU");  // forces the search
    for (auto _ : state)
        kofra::DiscoverPrograms(w.k);
    state.SetLabel(state.range(1) ? "with loops" : "without loops");
}
BENCHMARK(BM_DiscoverySearch)
    ->ArgsProduct({{5, 10, 20}, {0, 1}})
    ->ArgNames({"width", "loops"})
    ->Unit(benchmark::kMillisecond);

}  // namespace
