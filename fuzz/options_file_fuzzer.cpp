// KOFRAGUI.OPT as it may lie on a disk: any bytes, any length. Loading it must give a state
// that saves to a whole file, and that file must load to the same state again.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "platform/crt/crt_window.h"
#include "platform/dos/clock.h"
#include "platform/dos/dos.h"
#include "platform/dos/random.h"
#include "settings/kofra.h"
#include "settings/options_file.h"
#include "support/byte_files.h"
#include "support/temp_world.h"

namespace {

// Loading and saving the options never end the program.
class NoFatalStop : public kofra::FatalStop {
  public:
    [[noreturn]] void Stop() override {
        std::fprintf(stderr, "fatal stop while reading the options\n");
        std::abort();
    }
};

struct Run {
    kofra_test::TempWorld world{"kofra_fuzz_options_"};
    dos::FileSystem fs{world.Drives()};
    dos::Clock clock{dos::DateTime{}};
    dos::Random random{1};
    crt::CrtWindow window;
    NoFatalStop fatal;
    std::filesystem::path file = world.Drive('C') / "KOFRA" / kofra::kOptionsFileName;
};

Run& TheRun() {
    static Run run;
    return run;
}

std::string FileBytes(const std::array<std::uint16_t, kofra::kOptionsWords>& words) {
    std::string out;
    for (std::uint16_t w : words) {
        out += static_cast<char>(w & 0xFF);
        out += static_cast<char>(w >> 8);
    }
    return out;
}

// A file of full length whose string words hold bytes only and whose lengths fit.
bool IsCanonical(std::string_view bytes) {
    if (bytes.size() != 2 * kofra::kOptionsWords)
        return false;
    for (std::size_t w = 0; w < kofra::kOptionsStringWords; ++w)
        if (bytes[2 * w + 1] != 0)
            return false;
    for (std::size_t i = 0; i < 9; ++i)
        if (static_cast<std::uint8_t>(bytes[2 * i]) > kofra::HeldString::kMaxLength)
            return false;
    return true;
}

// A fresh context on the run's world, as at program start.
std::unique_ptr<kofra::Kofra> Context(Run& run) {
    auto k = std::make_unique<kofra::Kofra>(
        kofra::Services{run.fs, run.clock, run.random, run.window, run.fatal, [] { return 0u; }},
        std::vector<std::string>{"C:\\KOFRA\\KOFRAGUI.EXE"});
    k->ProgramDir = "C:\\KOFRA\\";
    return k;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Run& run = TheRun();
    const std::string bytes(fuzz::Bytes(data, size));
    kofra_test::WriteBytes(run.file, bytes);

    auto k = Context(run);
    kofra::LoadOptions(*k);
    const kofra::AppState& first = k->State;
    for (const kofra::HeldString* s :
         {&first.PackSourceDir, &first.PackTargetDir, &first.UnpackSourceDir,
          &first.UnpackTargetDir, &first.ArchiveName, &first.FileMask, &first.ConvertSourceDir,
          &first.MacroName, &first.SearchName})
        FUZZ_CHECK(s->size() <= kofra::HeldString::kMaxLength);
    FUZZ_CHECK(first.ProtocolMode <= kofra::kLogAllMode);
    const auto words = kofra::EncodeOptions(first);

    kofra::SaveOptions(*k);
    const std::string saved = kofra_test::ReadBytes(run.file);
    FUZZ_CHECK(saved == FileBytes(words));
    // A file the program could have written comes back byte for byte.
    if (IsCanonical(bytes))
        FUZZ_CHECK(saved == bytes);
    FUZZ_CHECK(!std::filesystem::exists(run.file.parent_path() / "KOFRAGUI.$$$"));

    auto again = Context(run);
    kofra::LoadOptions(*again);
    FUZZ_CHECK(kofra::EncodeOptions(again->State) == words);
    FUZZ_CHECK(again->State.ProtocolMode == first.ProtocolMode);
    return 0;
}
