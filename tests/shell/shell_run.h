// Runs the kofragui program headlessly on a temporary drive C: and reads back the
// transcript and the files it wrote.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "settings/app_state.h"
#include "settings/options_file.h"

struct RunResult {
    int ExitCode = -1;
    std::vector<std::string> Lines;

    bool Has(const std::string& line) const {
        return std::find(Lines.begin(), Lines.end(), line) != Lines.end();
    }
    // Index of the first line equal to `line` at or after `from`; -1 when none.
    int Find(const std::string& line, int from = 0) const {
        for (int i = from; i < int(Lines.size()); ++i)
            if (Lines[std::size_t(i)] == line)
                return i;
        return -1;
    }
    std::vector<std::string> Starting(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& l : Lines)
            if (l.starts_with(prefix))
                out.push_back(l);
        return out;
    }
};

class ShellRun : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kofra_h3b_shell_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        base_ = tmpl;
        Put("KOFRA/KOFRAGUI.EXE", "MZ");
        Put("PACKER/PKZIP.EXE", "MZ");
        Put("PACKER/ARJ.EXE", "MZ");
        std::filesystem::create_directories(C() / "TEMP");
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::permissions(C() / "KOFRA", std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ec);
        std::filesystem::remove_all(base_, ec);
    }

    std::filesystem::path C() const { return base_ / "c"; }

    void Put(const std::string& relative, const std::string& bytes) {
        std::filesystem::create_directories((C() / relative).parent_path());
        std::ofstream(C() / relative, std::ios::binary) << bytes;
    }
    std::optional<std::string> Read(const std::string& relative) const {
        std::ifstream in(C() / relative, std::ios::binary);
        if (!in)
            return std::nullopt;
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // Runs the program with the script; `extra` are further command-line arguments.
    RunResult Run(const std::string& script, const std::string& extra = "",
                  const std::string& memory = "400000") {
        std::ofstream(base_ / "script.txt", std::ios::binary) << script;
        const std::filesystem::path transcript = base_ / "transcript.txt";
        std::filesystem::remove(transcript);
        const std::string cmd = std::string(KOFRAGUI_BIN) + " --drive C=" + C().string() +
                                " --ui script --script " + (base_ / "script.txt").string() +
                                " --transcript " + transcript.string() +
                                " --now \"2024-03-01 10:00:00\" --winexec record --free-memory " +
                                memory + " " + extra + " 2>" + (base_ / "stderr.txt").string();
        RunResult r;
        const int status = std::system(cmd.c_str());
        r.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        std::ifstream in(transcript, std::ios::binary);
        for (std::string line; std::getline(in, line);)
            r.Lines.push_back(line);
        return r;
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

    std::filesystem::path base_;
};

inline const std::string kHelpFile = "\"C:\\\\KOFRA\\\\kofragui.hlp\"";
inline std::string HelpLine(unsigned context) {
    return "help " + kHelpFile + " 1 " + std::to_string(context);
}
