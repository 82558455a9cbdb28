// The transcript of a run: one line per event the program showed, as docs/headless.md
// describes it. The headless frontend writes it; the other frontends write the same lines
// when --transcript is given (TranscribingFrontend), so that the same actions give the same
// transcript whichever face the user worked with.
#pragma once

#include <chrono>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/application.h"
#include "platform/win/frontend.h"
#include "platform/win/user_input.h"

namespace script {

class Transcript {
  public:
    explicit Transcript(std::ostream& out) : out_(out) {}
    // Hands on what a held message line left.
    ~Transcript() { out_.flush(); }
    Transcript(const Transcript&) = delete;
    Transcript& operator=(const Transcript&) = delete;

    // Writes one transcript line. A message line is handed on with the next other line (or
    // a tenth of a second later at most): a search that writes thousands of them does not
    // wait for a write of each.
    void Line(const std::string& text, bool held = false);

    // The program waits in `kind`: a dialog's state line is written when an action was
    // taken in it since it last waited.
    void Waiting(win::Application& app, win::WaitKind kind);
    // An action was taken while `dialog` (or nothing) waited.
    void ActionTaken(win::Application& app, win::Dialog* dialog);

    // What the program showed.
    void WindowShown(win::Window& window);
    void MessageLine(std::string_view line);
    void MessageBell();
    void MessageInactive(win::MessageWindow& window);
    void DialogCreated(win::Dialog& dialog);
    void DialogInitialized(win::Dialog& dialog);
    void DialogEnded(win::Dialog& dialog, int code);
    void Beep(unsigned type);
    void HelpCall(std::string_view file, unsigned command, unsigned long data);
    void CursorChanged(win::Cursor cursor);
    void Exec(std::string_view cmdLine, int show, unsigned result,
              const std::vector<std::string>& recordedLines);
    void TaskEnded(int id, int exitCode);
    void Exit(int code);

    // The `state` JSON of a dialog (one line).
    static std::string StateJson(const win::Dialog& dialog);

  private:
    std::ostream& out_;
    std::chrono::steady_clock::time_point flushed_{};
    std::string messageLine_;  // kept from one message line to the next
    // Dialogs an action was taken in whose state line is still due: it is written when the
    // dialog next waits, after nested dialogs and message boxes the action opened.
    std::vector<win::Dialog*> pendingState_;
};

// A frontend that shows the run through `inner` and writes its transcript beside.
class TranscribingFrontend : public win::Frontend {
  public:
    TranscribingFrontend(std::unique_ptr<win::Frontend> inner, std::ostream& out);

    void Attach(win::Application& app) override;
    void WaitForInput(win::WaitKind kind) override;
    void PollInput() override { inner_->PollInput(); }
    bool PollInputFor(int timeoutMs) override { return inner_->PollInputFor(timeoutMs); }
    bool WantsTaskTerminals() const override { return inner_->WantsTaskTerminals(); }
    win::Rect Screen() const override { return inner_->Screen(); }
    void OnWindowShown(win::Window& window) override;
    void OnWindowChanged(win::Window& window) override { inner_->OnWindowChanged(window); }
    void OnWindowDestroyed(win::Window& window) override { inner_->OnWindowDestroyed(window); }
    void OnMenuChanged(win::Window& window) override { inner_->OnMenuChanged(window); }
    void OnSystemMenu(win::Window& window) override { inner_->OnSystemMenu(window); }
    void OnBeginTrack(win::Window& window, int hitTest) override {
        inner_->OnBeginTrack(window, hitTest);
    }
    void OnMessageLine(win::MessageWindow& window, std::string_view line) override;
    void OnMessageBell(win::MessageWindow& window) override;
    void OnMessageTextChanged(win::MessageWindow& window) override {
        inner_->OnMessageTextChanged(window);
    }
    void OnMessageInactive(win::MessageWindow& window) override;
    void OnDialogCreated(win::Dialog& dialog) override;
    void OnDialogInitialized(win::Dialog& dialog) override;
    void OnDialogChanged(win::Dialog& dialog) override { inner_->OnDialogChanged(dialog); }
    void OnDialogEnded(win::Dialog& dialog, int code) override;
    void OnBeep(unsigned type) override;
    void OnHelpCall(std::string_view file, unsigned command, unsigned long data) override;
    void OnHelpWindowChanged(const win::HelpWindow& help) override {
        inner_->OnHelpWindowChanged(help);
    }
    void OnCursorChanged(win::Cursor cursor) override;
    void OnExec(std::string_view cmdLine, int show, unsigned result,
                const std::vector<std::string>& recordedLines) override;
    void OnTaskStarted(int id, std::string_view cmdLine) override {
        inner_->OnTaskStarted(id, cmdLine);
    }
    void OnTaskOutput(int id, std::string_view bytes) override { inner_->OnTaskOutput(id, bytes); }
    void OnTaskEnded(int id, int exitCode) override;
    void OnExit(int code) override;

    win::Frontend& Inner() const { return *inner_; }

  private:
    std::unique_ptr<win::Frontend> inner_;
    Transcript transcript_;
    win::Application* app_ = nullptr;
    std::unique_ptr<win::UserInput> input_;
};

}  // namespace script
