// A test on a temporary DOS world with a fresh application context: the file system on
// the world's drives, a fixed clock, a seeded random source, the message window and a
// fatal stop that throws, so that a test can look at what was left.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crt/crt_window.h"
#include "platform/dos/clock.h"
#include "platform/dos/dos.h"
#include "platform/dos/random.h"
#include "settings/kofra.h"
#include "support/temp_world.h"

namespace kofra_test {

// Thrown by the test double of the fatal stop.
struct FatalStopped {};

class ThrowingFatalStop : public kofra::FatalStop {
  public:
    [[noreturn]] void Stop() override {
        ++Stops;
        throw FatalStopped{};
    }
    int Stops = 0;
};

// The complete lines of the message window, as the frontend would show them.
class MessageLines : public crt::CrtListener {
  public:
    void OnLineComplete(const crt::CrtWindow&, std::string_view text) override {
        Lines.emplace_back(text);
    }
    std::vector<std::string> Lines;
};

inline constexpr const char* kProgramPath = "C:\\KOFRA\\KOFRAGUI.EXE";
inline constexpr const char* kTestNow = "1998-03-01 07:04:09";

class ContextFixture : public ::testing::Test {
  protected:
    explicit ContextFixture(std::string tag = "kofra_", DriveFolders drives = {{'C', "c"}})
        : tag_(std::move(tag)), drives_(std::move(drives)) {}

    void SetUp() override { OpenWorld(); }
    void TearDown() override { CloseWorld(); }

    // A new temporary world with the file system and clock on it.
    void OpenWorld() {
        CloseWorld();
        world_.emplace(tag_, drives_);
        base_ = world_->Root();
        fs_.emplace(world_->Drives());
        clock_.emplace(*dos::ParseDateTime(kTestNow));
    }
    // Ends the context first, then the world with all it holds.
    void CloseWorld() {
        kofra_.reset();
        fs_.reset();
        clock_.reset();
        world_.reset();
    }

    // A fresh context on the services, replacing the one before.
    kofra::Kofra& MakeKofra(std::vector<std::string> params = {kProgramPath}) {
        kofra_.reset();
        kofra_ = std::make_unique<kofra::Kofra>(
            kofra::Services{*fs_, *clock_, random_, text_, fatal_, [this] { return memory_; }},
            std::move(params));
        return *kofra_;
    }

    std::string tag_;
    DriveFolders drives_;
    std::optional<TempWorld> world_;
    std::filesystem::path base_;
    std::optional<dos::FileSystem> fs_;
    std::optional<dos::Clock> clock_;
    dos::Random random_{1};
    crt::CrtWindow text_;
    ThrowingFatalStop fatal_;
    std::uint32_t memory_ = 400000;
    std::unique_ptr<kofra::Kofra> kofra_;
};

}  // namespace kofra_test
