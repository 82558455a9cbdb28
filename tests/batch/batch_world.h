// A temporary DOS world with a fresh context, and the window system with the headless
// frontend playing a script. The clock runs 5 ms per reading, so tick waits pass quickly.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/dos/codepage.h"
#include "settings/kofra.h"
#include "support/byte_files.h"
#include "support/headless_fixture.h"

using kofra_test::ScriptFailed;

class BatchWorld : public kofra_test::HeadlessFixture<> {
  protected:
    BatchWorld() : HeadlessFixture("kofrabatch-") {}

    void SetUp() override {
        HeadlessFixture::SetUp();
        std::filesystem::create_directories(base_ / "c" / "KOFRA");
        MakeKofra();
        kofra_->ProgramDir = "C:\\KOFRA\\";
    }

    // The window system with the user's actions and a main window as owner.
    win::Window& Play(const std::string& script, win::ExecMode exec = {}) {
        win::AppConfig config;
        config.exec = exec;
        config.monotonicMs = [this] {
            now_ += 5;
            if (onClock)
                onClock(now_);
            return now_;
        };
        return StartWindows(script, config);
    }

    std::vector<std::string> Transcript() const { return TranscriptLines(); }
    std::vector<std::string> Lines(const std::string& prefix) const {
        return TranscriptLines(prefix);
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
        kofra_test::WriteBytes(Host(relative), bytes);
    }
    std::string ReadFile(const std::string& relative) const {
        return kofra_test::ReadBytes(Host(relative));
    }

    kofra::Kofra& K() { return *kofra_; }

    std::function<void(std::uint64_t)> onClock;  // sees every reading of the clock
    std::uint64_t now_ = 1000;
};
