// A temporary DOS world, a fresh context, and the headless frontend playing a script
// against the dialogs of the program, owned by a plain main window.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialogs/dialog_procedure.h"
#include "platform/dos/codepage.h"
#include "platform/script/script_frontend.h"
#include "settings/kofra.h"
#include "support/byte_files.h"
#include "support/headless_fixture.h"

using kofra_test::FatalStopped;
using kofra_test::ScriptFailed;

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

class DialogWorld : public kofra_test::HeadlessFixture<RecordingFrontend> {
  protected:
    DialogWorld() : HeadlessFixture("kofra_h3b_") {}

    void SetUp() override {
        HeadlessFixture::SetUp();
        std::filesystem::create_directories(base_ / "c" / "KOFRA");
        MakeKofra();
        kofra_->ProgramDir = "C:\\KOFRA\\";
        kofra_->HelpFilePath = "C:\\KOFRA\\kofragui.hlp";
    }

    // Sets up the window system with the user's actions; the owner is a main window.
    win::Window& Play(const std::string& script) { return StartWindows(script); }

    std::vector<std::string> Transcript() const { return TranscriptLines(); }
    // The transcript lines that begin with `prefix`.
    std::vector<std::string> Lines(const std::string& prefix) const {
        return TranscriptLines(prefix);
    }

    void PutFile(const std::string& relative, const std::string& bytes) {
        kofra_test::WriteBytes(base_ / "c" / relative, bytes);
    }

    kofra::Kofra& K() { return *kofra_; }
};
