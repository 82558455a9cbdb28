// A context test with the window layer over the headless frontend in process: the
// frontend plays a script of the user's actions and writes its transcript to memory.
#pragma once

#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/script/script_frontend.h"
#include "platform/win/application.h"
#include "platform/win/window.h"
#include "support/byte_files.h"
#include "support/context_fixture.h"

namespace kofra_test {

// A script action that did not fit what was open, or a script used up too early.
struct ScriptFailed {};

// How the main window of a run looks.
struct MainWindowLook {
    std::string Title = "Main";
    win::Rect Frame{0, 0, 400, 68};
    unsigned Style = win::WS_CAPTION;
};

template <class Frontend = script::ScriptFrontend>
class HeadlessFixture : public ContextFixture {
  protected:
    using ContextFixture::ContextFixture;

    // The window layer goes before the fixture's members that its callbacks may use.
    void TearDown() override {
        StopWindows();
        ContextFixture::TearDown();
    }
    ~HeadlessFixture() override { StopWindows(); }

    // Replaces the window layer of a run before, window first, with one that plays
    // `script`, and answers its main window.
    // `prepare` sees the application before the main window is made.
    win::Window& StartWindows(const std::string& script, const win::AppConfig& config = {},
                              const MainWindowLook& look = {},
                              const std::function<void(win::Application&)>& prepare = {}) {
        StopWindows();
        auto parsed = script::ParseScript(script);
        EXPECT_EQ(parsed.errorLine, 0) << parsed.error;
        frontend_ = std::make_unique<Frontend>(parsed, transcript_);
        frontend_->fail = [](int) { throw ScriptFailed{}; };
        app_ = std::make_unique<win::Application>(*fs_, *frontend_, config);
        if (prepare)
            prepare(*app_);
        main_ = std::make_unique<win::Window>(*app_, look.Title, look.Frame, look.Style,
                                              win::WindowRole::kMain);
        app_->SetMainWindow(main_.get());
        return *main_;
    }
    void StopWindows() {
        main_.reset();  // a window leaves its application first
        app_.reset();
        frontend_.reset();
    }

    // The transcript's lines (UTF-8) that begin with `prefix`.
    std::vector<std::string> TranscriptLines(const std::string& prefix = "") const {
        return StartingWith(TextLines(transcript_.str()), prefix);
    }

    std::ostringstream transcript_;
    std::unique_ptr<Frontend> frontend_;
    std::unique_ptr<win::Application> app_;
    std::unique_ptr<win::Window> main_;
};

}  // namespace kofra_test
