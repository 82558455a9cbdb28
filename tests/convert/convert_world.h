// A temporary DOS world (drives C: and D: on temp directories, C:\KOFRA holding the
// program), a fresh context on it, and the window layer with the headless frontend
// driven by a script, so that the convert command's dialogs, message boxes and WinExec calls
// run as they do in the program. WinExec records the batch and answers 33.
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
#include "platform/win/window.h"
#include "settings/kofra.h"
#include "settings/program_dir.h"

namespace converttest {

// The fatal stop of a test: throws, so that the test can look at what was left.
struct FatalStopped {};
class ThrowingFatalStop : public kofra::FatalStop {
  public:
    [[noreturn]] void Stop() override {
        ++Stops;
        throw FatalStopped{};
    }
    int Stops = 0;
};

// A script action that did not fit what was open, or a script used up too early.
struct ScriptFailed {};

// The lines of the message window, as the frontend would show them.
class MessageLines : public crt::CrtListener {
  public:
    void OnLineComplete(const crt::CrtWindow&, std::string_view text) override {
        Lines.emplace_back(text);
    }
    std::vector<std::string> Lines;
};

class ConvertWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kofra_h11_XXXXXX";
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

    // The context, with every protocol line written.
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

    // The main window over the headless frontend, which plays `script` (one action a line).
    win::Window& Main(const std::string& script = "",
                      win::ExecMode exec = {win::ExecMode::kRecord}) {
        K();
        main_.reset();
        app_.reset();
        frontend_ =
            std::make_unique<script::ScriptFrontend>(script::ParseScript(script), transcript_);
        frontend_->fail = [](int) { throw ScriptFailed{}; };
        win::AppConfig config;
        config.exec = exec;
        app_ = std::make_unique<win::Application>(*fs_, *frontend_, config);
        main_ = std::make_unique<win::Window>(
            *app_, "Kofra für Windows, V6.0"_ansi, win::Rect{150, 150, 400, 68},
            win::WS_CAPTION | win::WS_SYSMENU, win::WindowRole::kMain);
        app_->SetMainWindow(main_.get());
        return *main_;
    }

    void Program(kofra::ProgramId id, const std::string& path) { K().Programs.Add(id, path); }
    void Select(const std::vector<std::string>& names) {
        K().SelectionList.Clear();
        for (std::size_t i = 0; i < names.size(); ++i)
            K().SelectionList.Set(i + 1, names[i]);
    }

    // A host file of drive `drive` ("C", "D").
    void Put(const std::string& drive, const std::string& relative,
             const std::string& content = "x") {
        const auto p = base_ / drive / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    std::filesystem::path Host(const std::string& drive, const std::string& relative) const {
        return base_ / drive / relative;
    }
    static std::string Slurp(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A file's lines, split at CR LF.
    static std::vector<std::string> CrLfLines(const std::string& bytes) {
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
    std::string Batch() const { return Slurp(Host("C", "KOFRA/{TEMP}TP.BAT")); }
    std::vector<std::string> BatchLines() const { return CrLfLines(Batch()); }
    std::string Protocol() const { return Slurp(Host("C", "KOFRA/PROTOKOL.TXT")); }
    std::vector<std::string> ProtocolLines() const { return CrLfLines(Protocol()); }
    bool BatchExists() const { return std::filesystem::exists(Host("C", "KOFRA/{TEMP}TP.BAT")); }
    // Transcript lines (UTF-8) that begin with `prefix`.
    std::vector<std::string> Transcript(const std::string& prefix = "") const {
        std::vector<std::string> out;
        std::istringstream in(transcript_.str());
        for (std::string line; std::getline(in, line);)
            if (line.starts_with(prefix))
                out.push_back(line);
        return out;
    }

    std::filesystem::path base_;
    std::optional<dos::FileSystem> fs_;
    std::optional<dos::Clock> clock_;
    dos::Random random_{1};
    crt::CrtWindow text_;
    MessageLines messages_;
    ThrowingFatalStop fatal_;
    std::unique_ptr<kofra::Kofra> kofra_;
    std::ostringstream transcript_;
    std::unique_ptr<script::ScriptFrontend> frontend_;
    std::unique_ptr<win::Application> app_;
    std::unique_ptr<win::Window> main_;
};

}  // namespace converttest
