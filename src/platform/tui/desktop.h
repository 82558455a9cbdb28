// The terminal frontend's desktop: the window layer's frontend that keeps a view for every
// window the program shows (and for the help and DOS windows), hands them to the window
// manager, draws the picture into a Canvas and turns the terminal's events into input.
// The terminal itself (ncurses, or a test double) sits behind TerminalIo.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/crt/dos_screen.h"
#include "platform/tui/canvas.h"
#include "platform/tui/frame_budget.h"
#include "platform/tui/keys.h"
#include "platform/tui/layout.h"
#include "platform/tui/terminal_io.h"
#include "platform/tui/view.h"
#include "platform/tui/window_manager.h"
#include "platform/win/application.h"
#include "platform/win/frontend.h"
#include "platform/win/user_input.h"

namespace tui {

using crt::DosScreen;  // the console model both frontends show

class DosView;
class HelpView;

class Desktop : public win::Frontend {
  public:
    // `clock` tells double clicks and paces the pictures drawn while the program is busy
    // (FrameBudget).
    explicit Desktop(TerminalIo& io, const Clock& clock = SteadyClock());
    ~Desktop() override;

    // ---- win::Frontend
    void Attach(win::Application& app) override;
    void WaitForInput(win::WaitKind kind) override;
    void PollInput() override;
    bool PollInputFor(int timeoutMs) override;
    bool WantsTaskTerminals() const override { return true; }
    win::Rect Screen() const override;
    void OnWindowShown(win::Window& window) override;
    void OnWindowChanged(win::Window& window) override;
    void OnWindowDestroyed(win::Window& window) override;
    void OnMenuChanged(win::Window& window) override;
    void OnSystemMenu(win::Window& window) override;
    void OnBeginTrack(win::Window& window, int hitTest) override;
    void OnMessageBell(win::MessageWindow& window) override;
    void OnMessageTextChanged(win::MessageWindow& window) override;
    void OnMessageInactive(win::MessageWindow& window) override;
    void OnDialogInitialized(win::Dialog& dialog) override;
    void OnDialogChanged(win::Dialog& dialog) override;
    void OnDialogEnded(win::Dialog& dialog, int code) override;
    void OnBeep(unsigned type) override;
    void OnHelpWindowChanged(const win::HelpWindow& help) override;
    void OnCursorChanged(win::Cursor cursor) override;
    void OnTaskStarted(int id, std::string_view cmdLine) override;
    void OnTaskOutput(int id, std::string_view bytes) override;
    void OnTaskEnded(int id, int exitCode) override;
    void OnExit(int code) override;

    // ---- For the terminal and for tests.
    // Draws the current picture (the size of the terminal).
    const Canvas& Render();
    // Handles one event; answers whether it reached the program (then the caller returns
    // to the window layer's loop).
    bool Handle(const InputEvent& event);
    // Called when a quit signal arrived (SIGINT, SIGTERM, SIGHUP, SIGQUIT) or the terminal
    // went away (as SIGHUP): restore and end.
    std::function<void(int signal)> onQuitSignal;

    // Where things are on the last rendered picture (tests click on them).
    std::optional<CellRect> WindowRect(const win::Window& window) const;
    std::optional<CellRect> ControlRect(const win::Dialog& dialog, int id) const;
    std::optional<CellRect> HelpRect() const;
    std::optional<CellRect> DosRect(int id) const;
    bool DosWindowOpen(int id) const;
    const DosScreen* DosScreenOf(int id) const;

  private:
    void Present();
    // Draws what the busy program changed, as the frame budget allows.
    void PresentWhileBusy();
    // An event that is no input for a window (the tasks stirred, a quit signal, a resize, a
    // time-out): answers whether it was one.
    bool TakeHousekeeping(const InputEvent& e);
    // An event that arrived while the program is busy.
    void TakeWhileBusy(const InputEvent& e);
    DosView* Dos(int task) const;
    HelpView* Help() const;

    TerminalIo& io_;
    std::optional<win::UserInput> input_;
    DeskContext desk_;
    WindowManager wm_;
    Canvas canvas_;
    Caret caret_;
    CellRect helpRect_;  // where the help window was last
    bool helpPlaced_ = false;
    int dosCascade_ = 0;
    std::vector<InputEvent> deferred_;  // program input that arrived in PollInput
    bool exited_ = false;
    bool dirty_ = true;
    bool presenting_ = false;  // drawing reads the model, which may report changes back
    FrameBudget budget_;
};

}  // namespace tui
