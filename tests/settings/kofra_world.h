// A temporary DOS world (drive C: on a temp directory, C:\KOFRA holding the program) and a
// fresh application context on it, with a message window that records what it shows.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/crt/crt_window.h"
#include "platform/dos/codepage.h"
#include "settings/kofra.h"
#include "settings/program_dir.h"
#include "support/byte_files.h"
#include "support/context_fixture.h"

using kofra_test::FatalStopped;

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

class KofraWorld : public kofra_test::ContextFixture {
  protected:
    static constexpr const char* kExe = kofra_test::kProgramPath;

    KofraWorld() : ContextFixture("kofra_h2_") {}

    void SetUp() override {
        ContextFixture::SetUp();
        c_ = world_->Drive('C');
        Put(c_ / "KOFRA" / "KOFRAGUI.EXE", "MZ program");
        window_.AddListener(&listener_);
    }

    // A fresh context; ProgramDir is determined from parameter 0.
    kofra::Kofra& MakeKofra(std::vector<std::string> params = {kExe}) {
        kofra::Kofra& k = ContextFixture::MakeKofra(std::move(params));
        kofra::DetermineProgramDir(k);
        return k;
    }

    static void Put(const std::filesystem::path& p, const std::string& content = "x") {
        kofra_test::WriteBytes(p, content);
    }
    static std::string Slurp(const std::filesystem::path& p) { return kofra_test::ReadBytes(p); }
    std::filesystem::path Host(const std::string& relative) const { return c_ / relative; }

    std::filesystem::path c_;
    crt::CrtWindow& window_ = text_;
    RecordingListener listener_;
};
