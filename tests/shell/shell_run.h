// Runs the kofragui program headlessly on a temporary drive C: and reads back the
// transcript and the files it wrote.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/app_state.h"
#include "settings/options_file.h"
#include "support/byte_files.h"
#include "support/program_run.h"
#include "support/temp_world.h"

struct RunResult {
    int ExitCode = -1;
    std::vector<std::string> Lines;

    bool Has(const std::string& line) const { return Find(line) >= 0; }
    // Index of the first line equal to `line` at or after `from`; -1 when none.
    int Find(const std::string& line, int from = 0) const {
        return kofra_test::FindLine(Lines, line, from);
    }
    std::vector<std::string> Starting(const std::string& prefix) const {
        return kofra_test::StartingWith(Lines, prefix);
    }
};

class ShellRun : public ::testing::Test {
  protected:
    void SetUp() override {
        world_.emplace("kofra_h3b_shell_");
        base_ = world_->Root();
        Put("KOFRA/KOFRAGUI.EXE", "MZ");
        Put("PACKER/PKZIP.EXE", "MZ");
        Put("PACKER/ARJ.EXE", "MZ");
        std::filesystem::create_directories(C() / "TEMP");
    }
    // The world gives back the rights a test took away before it goes.
    void TearDown() override { world_.reset(); }

    std::filesystem::path C() const { return world_->Drive('C'); }

    void Put(const std::string& relative, const std::string& bytes) {
        kofra_test::WriteBytes(C() / relative, bytes);
    }
    std::optional<std::string> Read(const std::string& relative) const {
        return kofra_test::ReadBytesIf(C() / relative);
    }

    // Runs the program with the script; `extra` are further command-line arguments. What it
    // writes on its standard error goes to a file.
    RunResult Run(const std::string& script, const std::string& extra = "",
                  const std::string& memory = "400000") {
        std::vector<std::string> args = world_->DriveArgs();
        args.insert(args.end(), {"--now", "2024-03-01 10:00:00", "--winexec", "record",
                                 "--free-memory", memory});
        const auto more = kofra_test::SplitArgs(extra);
        args.insert(args.end(), more.begin(), more.end());
        kofra_test::SpawnOptions options;
        options.Stderr = base_ / "stderr.txt";
        const auto run = kofra_test::RunHeadless(KOFRAGUI_BIN, script, args, base_, "script.txt",
                                                 "transcript.txt", options);
        return {run.ExitCode, run.Lines()};
    }

    // The options file as a state; nullopt when there is none.
    std::optional<kofra::AppState> Options() const {
        auto bytes = Read("KOFRA/KOFRAGUI.OPT");
        if (!bytes)
            return std::nullopt;
        std::array<std::uint16_t, kofra::kOptionsWords> words{};
        const std::size_t n = std::min(bytes->size() / 2, words.size());
        for (std::size_t i = 0; i < n; ++i)
            words[i] = std::uint16_t(std::uint8_t((*bytes)[2 * i]) |
                                     (std::uint8_t((*bytes)[2 * i + 1]) << 8));
        kofra::AppState state;
        kofra::DecodeOptions(words, n, state);
        return state;
    }
    void WriteOptions(const kofra::AppState& state) {
        const auto words = kofra::EncodeOptions(state);
        std::string bytes;
        for (std::uint16_t w : words) {
            bytes += char(w & 0xFF);
            bytes += char(w >> 8);
        }
        Put("KOFRA/KOFRAGUI.OPT", bytes);
    }

    std::optional<kofra_test::TempWorld> world_;
    std::filesystem::path base_;
};

inline const std::string kHelpFile = "\"C:\\\\KOFRA\\\\kofragui.hlp\"";
inline std::string HelpLine(unsigned context) {
    return "help " + kHelpFile + " 1 " + std::to_string(context);
}
