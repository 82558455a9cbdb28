// A temporary DOS world, a fresh context, and the headless frontend playing a script
// against the dialogs of the program, owned by a plain main window.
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

#include "dialogs/dialog_procedure.h"
#include "platform/crt/crt_window.h"
#include "platform/dos/clock.h"
#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/dos/random.h"
#include "platform/script/script_frontend.h"
#include "platform/win/application.h"
#include "settings/kofra.h"

struct ScriptFailed {};
struct FatalStopped {};

class ThrowingFatalStop : public kofra::FatalStop {
  public:
    [[noreturn]] void Stop() override { throw FatalStopped{}; }
};

// The headless frontend, remembering the horizontal extent of list boxes when a dialog
// is initialised.
class RecordingFrontend : public script::ScriptFrontend {
  public:
    using script::ScriptFrontend::ScriptFrontend;
    void OnDialogInitialized(win::Dialog& dialog) override {
        for (const win::Control& c : dialog.Controls())
            if (c.Kind() == win::ControlKind::kListBox)
                Extents.push_back(c.horizontalExtent);
        script::ScriptFrontend::OnDialogInitialized(dialog);
    }
    std::vector<int> Extents;
};

class DialogWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        char tmpl[] = "/tmp/kofra_h3b_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        base_ = tmpl;
        std::filesystem::create_directories(base_ / "c" / "KOFRA");
        fs_.emplace(dos::DriveMap{{'C', base_ / "c"}});
        clock_.emplace(*dos::ParseDateTime("1998-03-01 07:04:09"));
        k_ = std::make_unique<kofra::Kofra>(
            kofra::Services{*fs_, *clock_, random_, text_, fatal_, [] { return 400000u; }},
            std::vector<std::string>{"C:\\KOFRA\\KOFRAGUI.EXE"});
        k_->ProgramDir = "C:\\KOFRA\\";
        k_->HelpFilePath = "C:\\KOFRA\\kofragui.hlp";
    }
    void TearDown() override {
        owner_.reset();
        app_.reset();
        frontend_.reset();
        k_.reset();
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }

    // Sets up the window system with the user's actions; the owner is a main window.
    win::Window& Play(const std::string& script) {
        auto parsed = script::ParseScript(script);
        EXPECT_EQ(parsed.errorLine, 0) << parsed.error;
        owner_.reset();
        app_.reset();
        frontend_.reset();
        frontend_ = std::make_unique<RecordingFrontend>(parsed, transcript_);
        frontend_->fail = [](int) { throw ScriptFailed{}; };
        app_ = std::make_unique<win::Application>(*fs_, *frontend_);
        owner_ = std::make_unique<win::Window>(*app_, "Main", win::Rect{0, 0, 400, 68},
                                               win::WS_CAPTION, win::WindowRole::kMain);
        app_->SetMainWindow(owner_.get());
        return *owner_;
    }

    std::vector<std::string> Transcript() const {
        std::vector<std::string> lines;
        std::istringstream in(transcript_.str());
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // The transcript lines that begin with `prefix`.
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& l : Transcript())
            if (l.starts_with(prefix))
                out.push_back(l);
        return out;
    }

    void PutFile(const std::string& relative, const std::string& bytes) {
        std::ofstream(base_ / "c" / relative, std::ios::binary) << bytes;
    }

    kofra::Kofra& K() { return *k_; }

    std::filesystem::path base_;
    std::optional<dos::FileSystem> fs_;
    std::optional<dos::Clock> clock_;
    dos::Random random_{1};
    crt::CrtWindow text_;
    ThrowingFatalStop fatal_;
    std::unique_ptr<kofra::Kofra> k_;
    std::ostringstream transcript_;
    std::unique_ptr<RecordingFrontend> frontend_;
    std::unique_ptr<win::Application> app_;
    std::unique_ptr<win::Window> owner_;
};
