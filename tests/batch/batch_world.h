// A temporary DOS world with a fresh context, and the window system with the headless
// frontend playing a script. The clock runs 5 ms per reading, so tick waits pass quickly.
#pragma once

#include <stdlib.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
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
#include "settings/kofra.h"

struct ScriptFailed {};

class ThrowingFatalStop : public kofra::FatalStop {
  public:
    [[noreturn]] void Stop() override { throw ScriptFailed{}; }
};

class BatchWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kofrabatch-XXXXXX").string();
        ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
        base_ = tmpl;
        std::filesystem::create_directories(base_ / "c" / "KOFRA");
        fs_.emplace(dos::DriveMap{{'C', base_ / "c"}});
        clock_.emplace(*dos::ParseDateTime("1998-03-01 07:04:09"));
        k_ = std::make_unique<kofra::Kofra>(
            kofra::Services{*fs_, *clock_, random_, text_, fatal_, [] { return 400000u; }},
            std::vector<std::string>{"C:\\KOFRA\\KOFRAGUI.EXE"});
        k_->ProgramDir = "C:\\KOFRA\\";
    }
    void TearDown() override {
        owner_.reset();
        app_.reset();
        frontend_.reset();
        k_.reset();
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }

    // The window system with the user's actions and a main window as owner.
    win::Window& Play(const std::string& script, win::ExecMode exec = {}) {
        owner_.reset();  // a window leaves its application first
        app_.reset();
        frontend_.reset();
        auto parsed = script::ParseScript(script);
        EXPECT_EQ(parsed.errorLine, 0) << parsed.error;
        frontend_ = std::make_unique<script::ScriptFrontend>(parsed, transcript_);
        frontend_->fail = [](int) { throw ScriptFailed{}; };
        win::AppConfig config;
        config.exec = exec;
        config.monotonicMs = [this] {
            now_ += 5;
            if (onClock)
                onClock(now_);
            return now_;
        };
        app_ = std::make_unique<win::Application>(*fs_, *frontend_, config);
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
    std::vector<std::string> Lines(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& l : Transcript())
            if (l.starts_with(prefix))
                out.push_back(l);
        return out;
    }
    // The complete lines of the message window (ANSI).
    std::vector<std::string> Messages() const {
        std::vector<std::string> out;
        for (int row = 0; row < text_.CursorRow(); ++row)
            out.emplace_back(text_.Line(row));
        return out;
    }

    std::filesystem::path Host(const std::string& relative) const { return base_ / "c" / relative; }
    void PutFile(const std::string& relative, const std::string& bytes) {
        std::ofstream(Host(relative), std::ios::binary) << bytes;
    }
    std::string ReadFile(const std::string& relative) const {
        std::ifstream in(Host(relative), std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }

    kofra::Kofra& K() { return *k_; }

    std::function<void(std::uint64_t)> onClock;  // sees every reading of the clock
    std::uint64_t now_ = 1000;
    std::filesystem::path base_;
    std::optional<dos::FileSystem> fs_;
    std::optional<dos::Clock> clock_;
    dos::Random random_{1};
    crt::CrtWindow text_;
    ThrowingFatalStop fatal_;
    std::unique_ptr<kofra::Kofra> k_;
    std::ostringstream transcript_;
    std::unique_ptr<script::ScriptFrontend> frontend_;
    std::unique_ptr<win::Application> app_;
    std::unique_ptr<win::Window> owner_;
};
