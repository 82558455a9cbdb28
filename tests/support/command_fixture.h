// A headless test of a menu command: drives C: and D: on temp directories, C:\KOFRA holding
// the program, a context that writes every protocol line, and a main window titled as the
// program's, so that the command's dialogs, message boxes and WinExec calls run as they do
// in the program.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "platform/dos/codepage.h"
#include "platform/win/application.h"
#include "settings/kofra.h"
#include "settings/program_dir.h"
#include "support/byte_files.h"
#include "support/headless_fixture.h"

namespace kofra_test {

class CommandFixture : public HeadlessFixture<> {
  protected:
    explicit CommandFixture(std::string tag)
        : HeadlessFixture(std::move(tag), {{'C', "C"}, {'D', "D"}}) {
        text_.AddListener(&messages_);
    }
    ~CommandFixture() override { text_.RemoveListener(&messages_); }

    void SetUp() override {
        HeadlessFixture::SetUp();
        Put("C", "KOFRA/KOFRAGUI.EXE", "program");
    }

    // The context, with every protocol line written.
    kofra::Kofra& K() {
        if (!kofra_) {
            MakeKofra();
            kofra::DetermineProgramDir(*kofra_);
            kofra_->State.ProtocolMode = kofra::kLogAllMode;
        }
        return *kofra_;
    }

    // The program's main window over the headless frontend, which plays `script` (one action
    // a line); a window layer before goes first.
    win::Window& StartMain(const std::string& script, const win::AppConfig& config,
                           const std::function<void(win::Application&)>& prepare = {}) {
        K();
        return StartWindows(script, config,
                            {"Kofra für Windows, V6.0"_ansi, win::Rect{150, 150, 400, 68},
                             win::WS_CAPTION | win::WS_SYSMENU},
                            prepare);
    }

    // The same with WinExec in mode `exec`; recording answers 33 and keeps the batch.
    win::Window& Main(const std::string& script = "",
                      win::ExecMode exec = {win::ExecMode::kRecord}) {
        win::AppConfig config;
        config.exec = exec;
        return StartMain(script, config);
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
        WriteBytes(Host(drive, relative), content);
    }
    std::filesystem::path Host(const std::string& drive, const std::string& relative) const {
        return base_ / drive / relative;
    }
    static std::string Slurp(const std::filesystem::path& p) { return ReadBytes(p); }
    std::string Batch() const { return Slurp(Host("C", "KOFRA/{TEMP}TP.BAT")); }
    std::vector<std::string> BatchLines() const { return CrLfLines(Batch()); }
    std::string Protocol() const { return Slurp(Host("C", "KOFRA/PROTOKOL.TXT")); }
    std::vector<std::string> ProtocolLines() const { return CrLfLines(Protocol()); }
    bool BatchExists() const { return std::filesystem::exists(Host("C", "KOFRA/{TEMP}TP.BAT")); }
    // The batch lines that call `program`.
    std::vector<std::string> CommandLines(const std::string& program) const {
        std::vector<std::string> out;
        for (const auto& line : BatchLines())
            if (line.starts_with(program))
                out.push_back(line);
        return out;
    }
    // Forgets what a run before left: message lines, transcript, batch and protocol.
    void ForgetRun() {
        messages_.Lines.clear();
        transcript_.str("");
        std::filesystem::remove(Host("C", "KOFRA/{TEMP}TP.BAT"));
        std::filesystem::remove(Host("C", "KOFRA/PROTOKOL.TXT"));
    }
    // No batch was written or started, and the message window ended with `last`.
    void ExpectNoBatch(const std::string& last) {
        EXPECT_FALSE(BatchExists());
        EXPECT_TRUE(Transcript("exec ").empty());
        ASSERT_FALSE(messages_.Lines.empty());
        EXPECT_EQ(messages_.Lines.back(), last);
    }
    // Transcript lines (UTF-8) that begin with `prefix`.
    std::vector<std::string> Transcript(const std::string& prefix = "") const {
        return TranscriptLines(prefix);
    }

    MessageLines messages_;
};

}  // namespace kofra_test
