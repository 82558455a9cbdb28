// A temporary DOS world (drives C: and D: on temp directories, C:\KOFRA holding the
// program), a fresh context on it, and the window layer with the headless frontend
// playing a script. WinExec goes to a task host of the test: it keeps every batch it was
// given and, for a listing batch, writes the listing the test chose into the data file,
// as the archiver would.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos/codepage.h"
#include "platform/win/task_host.h"
#include "settings/program_table.h"
#include "support/byte_files.h"
#include "support/command_fixture.h"

namespace unpacktest {

using kofra_test::CrLfLines;
using kofra_test::FatalStopped;
using kofra_test::ScriptFailed;

inline std::string Slurp(const std::filesystem::path& p) {
    return kofra_test::ReadBytes(p);
}

// Runs nothing: keeps the batches, and answers a listing batch with `Listing` and the end
// code `ListingExit`.
class RecordingTasks : public win::TaskHost {
  public:
    StartResult Start(const dos::FileSystem& fs, std::string_view batchDosPath) override {
        std::vector<std::string> lines;
        if (auto p = fs.HostPath(batchDosPath))
            lines = CrLfLines(Slurp(*p));
        Batches.push_back(lines);
        const int id = int(Batches.size());
        for (const std::string& line : lines)
            if (line.find("{TEMP}TP.DAT") != std::string::npos) {
                listings_.insert(id);
                if (auto out = fs.HostPath("C:\\KOFRA\\{TEMP}TP.DAT"); out && Listing)
                    kofra_test::WriteBytes(*out, *Listing);
            }
        return {id, 0};
    }
    void Poll() override {}
    bool Running(int id) const override { return listings_.contains(id) && !ListingExit; }
    std::optional<int> ExitCode(int id) const override {
        return listings_.contains(id) ? ListingExit : std::optional<int>(0);
    }
    bool AnyRunning() const override { return !listings_.empty() && !ListingExit; }
    std::vector<int> WaitFds() const override { return {}; }
    void SendInput(int, std::string_view) override {}
    void Close(int) override {}
    std::filesystem::path LogPath(int) const override { return {}; }

    std::vector<std::vector<std::string>> Batches;
    std::optional<std::string> Listing;  // nullopt: the listing batch writes no data file
    std::optional<int> ListingExit = 0;  // nullopt: the listing task runs on

  private:
    std::set<int> listings_;
};

class UnpackWorld : public kofra_test::CommandFixture {
  protected:
    UnpackWorld() : CommandFixture("kofra_h10_") {}

    // The main window over the headless frontend, which plays `script`.
    win::Window& Main(const std::string& script = "") {
        win::AppConfig config;
        config.exec = {win::ExecMode::kRun};
        // Time runs on with every look at the clock, so that waits end at once.
        config.monotonicMs = [this] { return fakeMs_ += 5; };
        return StartMain(script, config,
                         [this](win::Application& app) { app.SetTaskHost(&tasks_); });
    }

    // Archives in C:\ARCH, the target D:\ZIEL, every unpacker in C:\PACKER.
    void ArchAndTarget() {
        std::filesystem::create_directories(Host("C", "ARCH"));
        std::filesystem::create_directories(Host("D", "ZIEL"));
        K().State.UnpackSourceDir = "C:\\ARCH";
        K().State.UnpackTargetDir = "D:\\ZIEL";
        AllPrograms();
    }
    // Every unpacker in C:\PACKER.
    void AllPrograms() {
        const std::vector<std::pair<kofra::ProgramId, std::string>> programs = {
            {kofra::kPkunzip, "PKUNZIP.EXE"}, {kofra::kArj, "ARJ.EXE"},
            {kofra::kLharc, "LHARC.EXE"},     {kofra::kLha, "LHA.EXE"},
            {kofra::kSqz, "SQZ.EXE"},         {kofra::kUncrush, "UNCRUSH.EXE"},
            {kofra::kDiet, "DIET.EXE"},       {kofra::kUnlzexe, "UNLZEXE.EXE"},
        };
        for (const auto& [id, name] : programs) {
            K().Programs.Add(id, "C:\\PACKER\\" + name);
            Put("C", "PACKER/" + name, "exe");
        }
    }
    // The template names of the dialogs opened, in order.
    std::vector<std::string> Dialogs() const {
        std::vector<std::string> out;
        for (const std::string& line : Transcript("dialog ")) {
            const std::size_t end = line.find(' ', 7);
            out.push_back(line.substr(7, end - 7));
        }
        return out;
    }
    // The message window lines that echo batch lines, without the echo's frame.
    std::vector<std::string> Echoed() const {
        std::vector<std::string> out;
        const std::string head = "Befehlszeile \"";
        const std::string tail = "\" vorbereitet";
        for (const auto& l : messages_.Lines)
            if (l.starts_with(head) && l.ends_with(tail))
                out.push_back(l.substr(head.size(), l.size() - head.size() - tail.size()));
        return out;
    }

    std::uint64_t fakeMs_ = 0;
    RecordingTasks tasks_;
};

}  // namespace unpacktest
