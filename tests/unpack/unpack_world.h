// A temporary DOS world (drives C: and D: on temp directories, C:\KOFRA holding the
// program), a fresh context on it, and the window layer with the headless frontend
// playing a script. WinExec goes to a task host of the test: it keeps every batch it was
// given and, for a listing batch, writes the listing the test chose into the data file,
// as the archiver would.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crt/crt_window.h"
#include "platform/dos/clock.h"
#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/dos/random.h"
#include "platform/script/script_frontend.h"
#include "platform/win/application.h"
#include "platform/win/task_host.h"
#include "platform/win/window.h"
#include "registry/program_table.h"
#include "settings/kofra.h"
#include "settings/program_dir.h"

namespace unpacktest {

struct FatalStopped {};
class ThrowingFatalStop : public kofra::FatalStop {
  public:
    [[noreturn]] void Stop() override { throw FatalStopped{}; }
};

// A script action that did not fit what was open, or a script used up too early.
struct ScriptFailed {};

class MessageLines : public crt::CrtListener {
  public:
    void OnLineComplete(const crt::CrtWindow&, std::string_view text) override {
        Lines.emplace_back(text);
    }
    std::vector<std::string> Lines;
};

// A file's lines, split at CR LF.
inline std::vector<std::string> CrLfLines(const std::string& bytes) {
    std::vector<std::string> out;
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find("\r\n", start);
        if (end == std::string::npos) {
            out.push_back(bytes.substr(start));
            break;
        }
        out.push_back(bytes.substr(start, end - start));
        start = end + 2;
    }
    return out;
}

inline std::string Slurp(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// Runs nothing: keeps the batches, and answers a listing batch with `Listing`.
class RecordingTasks : public win::TaskHost {
  public:
    StartResult Start(const dos::FileSystem& fs, std::string_view batchDosPath) override {
        std::vector<std::string> lines;
        if (auto p = fs.HostPath(batchDosPath))
            lines = CrLfLines(Slurp(*p));
        Batches.push_back(lines);
        for (const std::string& line : lines)
            if (line.find("{TEMP}TP.DAT") != std::string::npos && Listing) {
                if (auto out = fs.HostPath("C:\\KOFRA\\{TEMP}TP.DAT"))
                    std::ofstream(*out, std::ios::binary) << *Listing;
            }
        return {int(Batches.size()), 0};
    }
    void Poll() override {}
    bool Running(int) const override { return false; }
    std::optional<int> ExitCode(int) const override { return 0; }
    bool AnyRunning() const override { return false; }
    std::vector<int> WaitFds() const override { return {}; }
    void SendInput(int, std::string_view) override {}
    void Close(int) override {}
    std::filesystem::path LogPath(int) const override { return {}; }

    std::vector<std::vector<std::string>> Batches;
    std::optional<std::string> Listing;  // nullopt: the data file never appears
};

class UnpackWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kofra_h10_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        base_ = tmpl;
        Put("C", "KOFRA/KOFRAGUI.EXE", "program");
        std::filesystem::create_directories(base_ / "D");
        fs_.emplace(dos::DriveMap{{'C', base_ / "C"}, {'D', base_ / "D"}});
        clock_.emplace(*dos::ParseDateTime("1998-03-01 07:04:09"));
        text_.AddListener(&messages_);
    }
    void TearDown() override {
        main_.reset();
        app_.reset();
        frontend_.reset();
        kofra_.reset();
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }

    kofra::Kofra& K() {
        if (!kofra_) {
            kofra_ = std::make_unique<kofra::Kofra>(
                kofra::Services{*fs_, *clock_, random_, text_, fatal_, [] { return 400000u; }},
                std::vector<std::string>{"C:\\KOFRA\\KOFRAGUI.EXE"});
            kofra::DetermineProgramDir(*kofra_);
            kofra_->State.ProtocolMode = kofra::kLogAllMode;
        }
        return *kofra_;
    }

    // The main window over the headless frontend, which plays `script`.
    win::Window& Main(const std::string& script = "") {
        K();
        // A second run replaces the window layer of the first, window first.
        main_.reset();
        app_.reset();
        frontend_ =
            std::make_unique<script::ScriptFrontend>(script::ParseScript(script), transcript_);
        frontend_->fail = [](int) { throw ScriptFailed{}; };
        win::AppConfig config;
        config.exec = {win::ExecMode::kRun};
        // Time runs on with every look at the clock, so that waits end at once.
        config.monotonicMs = [this] { return fakeMs_ += 5; };
        app_ = std::make_unique<win::Application>(*fs_, *frontend_, config);
        app_->SetTaskHost(&tasks_);
        main_ = std::make_unique<win::Window>(
            *app_, "Kofra für Windows, V6.0"_ansi, win::Rect{150, 150, 400, 68},
            win::WS_CAPTION | win::WS_SYSMENU, win::WindowRole::kMain);
        app_->SetMainWindow(main_.get());
        return *main_;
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
    void Select(const std::vector<std::string>& names) {
        K().SelectionList.Clear();
        for (std::size_t i = 0; i < names.size(); ++i)
            K().SelectionList.Set(i + 1, names[i]);
    }

    void Put(const std::string& drive, const std::string& relative,
             const std::string& content = "x") {
        const auto p = base_ / drive / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    std::filesystem::path Host(const std::string& drive, const std::string& relative) const {
        return base_ / drive / relative;
    }
    std::string Batch() const { return Slurp(Host("C", "KOFRA/{TEMP}TP.BAT")); }
    std::vector<std::string> BatchLines() const { return CrLfLines(Batch()); }
    std::vector<std::string> ProtocolLines() const {
        return CrLfLines(Slurp(Host("C", "KOFRA/PROTOKOL.TXT")));
    }
    // Transcript lines (UTF-8) that begin with `prefix`.
    std::vector<std::string> Transcript(const std::string& prefix = "") const {
        std::vector<std::string> out;
        std::istringstream in(transcript_.str());
        for (std::string line; std::getline(in, line);)
            if (line.starts_with(prefix))
                out.push_back(line);
        return out;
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

    std::filesystem::path base_;
    std::uint64_t fakeMs_ = 0;
    std::optional<dos::FileSystem> fs_;
    std::optional<dos::Clock> clock_;
    dos::Random random_{1};
    crt::CrtWindow text_;
    MessageLines messages_;
    ThrowingFatalStop fatal_;
    std::unique_ptr<kofra::Kofra> kofra_;
    std::ostringstream transcript_;
    RecordingTasks tasks_;
    std::unique_ptr<script::ScriptFrontend> frontend_;
    std::unique_ptr<win::Application> app_;
    std::unique_ptr<win::Window> main_;
};

}  // namespace unpacktest
