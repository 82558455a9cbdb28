// What short names cost: making the names of a directory full of long names (a camera's
// IMG_20240101_123456.JPG), and looking files up by them once the directory is read.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/dos/dos_name.h"

namespace {

namespace fs = std::filesystem;

std::vector<std::string> CameraNames(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back("IMG_2024" + std::to_string(100000 + i) + ".JPG");
    return names;
}

// Should grow with the count, not with its square.
void BM_ShortNamesOfADirectory(benchmark::State& state) {
    const auto names = CameraNames(static_cast<int>(state.range(0)));
    const std::vector<std::string_view> views(names.begin(), names.end());
    for (auto _ : state)
        benchmark::DoNotOptimize(dos::DosNamesOf(views));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ShortNamesOfADirectory)
    ->RangeMultiplier(4)
    ->Range(1000, 64000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oNLogN);

// One lookup by short name in a directory that was read before: the same for any size.
void BM_LookupByShortName(benchmark::State& state) {
    char tmpl[] = "/tmp/kofra_bench_names_XXXXXX";
    const fs::path root = ::mkdtemp(tmpl);
    fs::create_directories(root / "FOTOS");
    for (const std::string& name : CameraNames(static_cast<int>(state.range(0))))
        std::ofstream(root / "FOTOS" / name) << "x";
    ::sleep(1);  // older than a tick of the file system's clock, so the table is kept
    dos::FileSystem fs(dos::DriveMap{{'C', root}});
    const auto listed = fs.Find("C:\\FOTOS\\*.*", 0);
    std::size_t i = 0;
    for (auto _ : state)
        benchmark::DoNotOptimize(fs.HostPath("C:\\FOTOS\\" + listed[i++ % listed.size()].name));
    fs::remove_all(root);
}
BENCHMARK(BM_LookupByShortName)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace
