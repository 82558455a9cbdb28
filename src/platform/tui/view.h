// A window on the desktop as the terminal shows it: one view per kind of window (the main
// window, the message window, a dialog, the help window, a DOS window), all behind this one
// small interface. The window manager owns the views, their order and the keyboard; a view
// draws itself (without changing its state), takes keys and mouse presses, and answers what
// its frame holds.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/tui/canvas.h"
#include "platform/tui/clock.h"
#include "platform/tui/keys.h"
#include "platform/tui/layout.h"

namespace win {
class Application;
class UserInput;
class Window;
}  // namespace win

namespace tui {

class TerminalIo;
class WindowManager;

// What every view may use: the application, the terminal, the screen size in cells, the
// window manager, the help cursor and the clock.
struct DeskContext {
    win::Application* app = nullptr;
    win::UserInput* input = nullptr;  // what the user does reaches the program here
    TerminalIo* io = nullptr;
    WindowManager* wm = nullptr;
    const Clock* clock = &SteadyClock();
    int width = 80;
    int height = 24;
    bool helpMode = false;
    void Beep() const;
};

enum class ViewKind { kMain, kMessages, kDialog, kHelp, kDos };

// The entries of a system menu, in order, with whether they apply now.
enum class SysAction { kRestore, kMove, kSize, kMinimize, kMaximize, kClose };
struct SysEntry {
    SysAction action;
    bool enabled = true;
};

// The text cursor's cell, when a view shows one.
using Caret = std::optional<std::pair<int, int>>;

class View {
  public:
    View(DeskContext& desk, ViewKind kind) : desk_(desk), kind_(kind) {}
    virtual ~View() = default;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    int Id() const { return id_; }
    void SetId(int id) { id_ = id; }
    ViewKind Kind() const { return kind_; }
    // The program's windows (main, message window, dialogs): their frame is the program's.
    bool IsProgram() const { return kind_ != ViewKind::kHelp && kind_ != ViewKind::kDos; }
    // The program's window it shows, while that window lives; nullptr for the others.
    virtual win::Window* Model() const { return nullptr; }
    // The id of that window (0 for the others), also once it is gone.
    virtual int ModelId() const { return 0; }

    virtual bool Shown() const { return true; }
    virtual bool Minimized() const { return false; }
    virtual bool Maximized() const { return false; }
    // Where the window is on the screen now.
    virtual FrameLayout Frame() const = 0;
    virtual std::u32string Title() const = 0;

    // Draws the window; `active` when it has the keyboard (then it may set the caret).
    virtual void Draw(Canvas& canvas, bool active, Caret& caret) const = 0;
    // Brings the view's own state in line with the model (scrolled to a moved caret).
    virtual void Sync() {}
    // Popups the view has open above every window (a menu), and a press on them: nullopt
    // when the press is not the popup's; otherwise whether it reached the program.
    virtual void DrawPopup(Canvas& canvas) const { (void)canvas; }
    virtual std::optional<bool> PopupPress(const InputEvent& e) {
        (void)e;
        return std::nullopt;
    }

    // Input; each answers whether it reached the program (the caller then returns to the
    // window layer's loop). A key or typed character while the view has the keyboard:
    virtual bool Key(const InputEvent& e) = 0;
    // A press of the left button on part `hit` of the window:
    virtual bool Press(const InputEvent& e, int hit, bool dbl) = 0;
    virtual void Wheel(const InputEvent& e, int step) {
        (void)e;
        (void)step;
    }
    // The mouse moved onto another part of the window.
    virtual void Hover(int hit) { (void)hit; }
    // Whether a press may reach the window now (a program window under a modal one may not).
    virtual bool TakesPress() const { return true; }

    // The system menu and what its entries do.
    virtual std::vector<SysEntry> SystemMenu() const = 0;
    virtual bool Show(int cmdShow) = 0;  // SW_MINIMIZE, SW_SHOWMAXIMIZED, SW_RESTORE
    virtual bool Close() = 0;
    // Moved or sized by the user from `before` to `now` (outer cells).
    virtual bool Apply(const CellRect& now, const CellRect& before) = 0;
    // The view is done and the window manager drops it (a closed DOS window).
    bool Gone() const { return gone_; }

  protected:
    DeskContext& desk_;
    bool gone_ = false;

  private:
    ViewKind kind_;
    int id_ = 0;
};

}  // namespace tui
