// A temporary DOS world (drive C: on a temp directory, C:\KOFRA holding the program) and a
// fresh application context on it, with a message window that records what it shows.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crt/crt_window.h"
#include "platform/dos/clock.h"
#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/dos/random.h"
#include "settings/kofra.h"
#include "settings/program_dir.h"

// Thrown by the test double of the fatal stop, so that a test can look at what was left.
struct FatalStopped {};

class ThrowingFatalStop : public kofra::FatalStop {
  public:
    [[noreturn]] void Stop() override {
        ++Stops;
        throw FatalStopped{};
    }
    int Stops = 0;
};

// What the headless frontend would transcribe: "msg <line>" and "bell".
class RecordingListener : public crt::CrtListener {
  public:
    void OnLineComplete(const crt::CrtWindow&, std::string_view text) override {
        Events.push_back("msg " + std::string(text));
    }
    void OnBell(const crt::CrtWindow&) override { Events.push_back("bell"); }
    std::vector<std::string> Lines() const {
        std::vector<std::string> out;
        for (const auto& e : Events)
            if (e.starts_with("msg "))
                out.push_back(e.substr(4));
        return out;
    }
    std::vector<std::string> Events;
};

class KofraWorld : public ::testing::Test {
  protected:
    static constexpr const char* kExe = "C:\\KOFRA\\KOFRAGUI.EXE";

    void SetUp() override {
        char tmpl[] = "/tmp/kofra_h2_XXXXXX";
        ASSERT_NE(::mkdtemp(tmpl), nullptr);
        base_ = tmpl;
        c_ = base_ / "c";
        Put(c_ / "KOFRA" / "KOFRAGUI.EXE", "MZ program");
        fs_.emplace(dos::DriveMap{{'C', c_}});
        clock_.emplace(*dos::ParseDateTime("1998-03-01 07:04:09"));
        window_.AddListener(&listener_);
    }
    void TearDown() override {
        kofra_.reset();
        std::error_code ec;
        std::filesystem::remove_all(base_, ec);
    }

    // A fresh context; ProgramDir is determined from parameter 0.
    kofra::Kofra& MakeKofra(std::vector<std::string> params = {kExe}) {
        kofra_ = std::make_unique<kofra::Kofra>(
            kofra::Services{*fs_, *clock_, random_, window_, fatal_, [this] { return memory_; }},
            std::move(params));
        kofra::DetermineProgramDir(*kofra_);
        return *kofra_;
    }

    static void Put(const std::filesystem::path& p, const std::string& content = "x") {
        std::filesystem::create_directories(p.parent_path());
        std::ofstream(p, std::ios::binary) << content;
    }
    static std::string Slurp(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::filesystem::path Host(const std::string& relative) const { return c_ / relative; }

    std::filesystem::path base_, c_;
    std::optional<dos::FileSystem> fs_;
    std::optional<dos::Clock> clock_;
    dos::Random random_{1};
    crt::CrtWindow window_;
    RecordingListener listener_;
    ThrowingFatalStop fatal_;
    std::uint32_t memory_ = 400000;
    std::unique_ptr<kofra::Kofra> kofra_;
};
