// The terminal frontend's desktop: it draws the window model as a Windows 3.x desktop into
// a Canvas and turns keys and mouse events into the window layer's input calls. The
// terminal itself (ncurses, or a test double) sits behind TerminalIo.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/tui/canvas.h"
#include "platform/tui/dos_screen.h"
#include "platform/tui/keys.h"
#include "platform/tui/layout.h"
#include "platform/win/application.h"
#include "platform/win/frontend.h"

namespace tui {

class TerminalIo {
  public:
    virtual ~TerminalIo() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Shows the picture, with the text cursor at `cursor` or hidden.
    virtual void Present(const Canvas& canvas, std::optional<std::pair<int, int>> cursor) = 0;
    // The next event: waits at most `timeoutMs` (-1: no limit) and answers kTask when one of
    // `fds` became readable, kNone when the time is up.
    virtual InputEvent Wait(const std::vector<int>& fds, int timeoutMs) = 0;
    virtual void Beep() = 0;
    // Gives the terminal back (idempotent).
    virtual void Restore() = 0;
};

class Desktop : public win::Frontend {
  public:
    explicit Desktop(TerminalIo& io);
    ~Desktop() override;

    // ---- win::Frontend
    void Attach(win::Application& app) override;
    void WaitForInput(win::WaitKind kind) override;
    void PollInput() override;
    bool WantsTaskTerminals() const override { return true; }
    win::Rect Screen() const override;
    std::string ButtonText(int answer) const override;
    void OnWindowShown(win::Window& window) override;
    void OnWindowChanged(win::Window& window) override;
    void OnWindowDestroyed(win::Window& window) override;
    void OnMenuChanged(win::Window& window) override;
    void OnSystemMenu(win::Window& window) override;
    void OnBeginTrack(win::Window& window, int hitTest) override;
    void OnMessageBell(win::MessageWindow& window) override;
    void OnMessageTextChanged(win::MessageWindow& window) override;
    void OnMessageInactive(win::MessageWindow& window) override;
    void OnDialogCreated(win::Dialog& dialog) override;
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
    // Called when a quit signal arrived (SIGINT, SIGTERM, SIGHUP): restore and end.
    std::function<void(int signal)> onQuitSignal;

    // Where things are on the last rendered picture (tests click on them).
    struct DosWindow;
    std::optional<CellRect> WindowRect(const win::Window& window) const;
    std::optional<CellRect> ControlRect(const win::Dialog& dialog, int id) const;
    std::optional<CellRect> HelpRect() const;
    std::optional<CellRect> DosRect(int id) const;
    bool DosWindowOpen(int id) const;
    const DosScreen* DosScreenOf(int id) const;

  private:
    // What can be in front: the program's windows as one group, the help window, a DOS window.
    enum class Group { kProgram, kHelp, kDos };
    struct Layer {
        Group group = Group::kProgram;
        int task = 0;
    };
    // The object a system menu or a move/size works on.
    struct Target {
        enum Kind { kNone, kWindow, kHelp, kDos } kind = kNone;
        win::Window* window = nullptr;
        int task = 0;
    };
    enum class SysAction { kRestore, kMove, kSize, kMinimize, kMaximize, kClose };
    struct SysItem {
        std::string text;  // ANSI with '&'
        SysAction action = SysAction::kClose;
        bool enabled = true;
        bool separator = false;
    };
    struct SysMenu {
        bool open = false;
        Target target;
        std::vector<SysItem> items;
        int highlight = 0;
        CellRect box;
    };
    struct Track {
        bool active = false;
        bool keyboard = false;
        bool sizing = false;
        Target target;
        int hit = 0;
        int anchorX = 0;
        int anchorY = 0;
        CellRect start;
        CellRect now;
    };
    // A laid-out dialog control.
    struct PlacedControl {
        int index = 0;  // in Dialog::Controls()
        CellRect rect;
        CellRect list;  // list boxes: the entry rows
        CellRect vBar;
        CellRect hBar;
        int textRight = 0;  // buttons: how far the label may run (one past its last column)
    };
    struct ListView {
        int top = 0;
        int left = 0;
        int lastCaret = -2;  // the caret the view last followed
    };
    // What is under a cell, front to back.
    struct Hit {
        Group group = Group::kProgram;
        int task = 0;
        Target target;
        FrameLayout frame;
        int code = 0;  // hit-test code
    };
    std::optional<Hit> HitAt(int x, int y) const;
    std::optional<std::pair<PopupLayout, win::Window*>> OpenMenuPopup() const;
    PopupLayout SysPopup() const;
    void Present();
    void ScrollMessages(win::MessageWindow& window, int dx, int dy);

    // Layout.
    int ScreenW() const;
    int ScreenH() const;
    int MenuRows(const win::Window& window, int outerW) const;
    FrameLayout ProgramFrame(const win::Window& window) const;
    FrameLayout DialogFrame(const win::Dialog& dialog) const;
    std::vector<PlacedControl> PlaceControls(const win::Dialog& dialog,
                                             const FrameLayout& frame) const;
    FrameLayout HelpFrame() const;
    FrameLayout DosFrame(const DosWindow& dos) const;
    std::vector<win::Window*> PlainWindows() const;  // shown, not dialogs, bottom to top
    std::vector<std::pair<Target, CellRect>> Icons() const;
    bool Minimized(const Target& target) const;

    // Drawing.
    void DrawFrame(const FrameLayout& frame, const std::u32string& title, bool active,
                   Style client);
    void DrawScrollBar(const CellRect& bar, bool vertical, int pos, int range, int page);
    void DrawMenuBar(const win::Window& window, const FrameLayout& frame);
    void DrawPopup(const std::vector<win::MenuItem>& items, const PopupLayout& popup, int highlight,
                   const std::vector<bool>* enabled);
    void DrawPlainWindow(win::Window& window, bool active);
    void DrawMessages(win::MessageWindow& window, const FrameLayout& frame);
    void DrawDialog(win::Dialog& dialog, bool active);
    void DrawControl(const win::Dialog& dialog, const win::Control& c, const PlacedControl& p,
                     bool focused);
    void DrawHelp(bool active);
    void DrawDos(DosWindow& dos, bool active);
    void DrawIcons();

    // Input.
    bool HandleKey(const InputEvent& e);
    bool HandleChar(const InputEvent& e);
    bool HandleMouse(const InputEvent& e);
    bool ProgramKey(int vk, unsigned mods);
    bool MenuMnemonic(win::Window& window, char key);
    bool DialogMouse(win::Dialog& dialog, const InputEvent& e, bool dbl);
    bool HelpKey(int vk, unsigned mods);
    bool HelpMouse(const InputEvent& e, bool dbl);
    bool DosKey(DosWindow& dos, const InputEvent& e);
    bool FrameClick(const Target& target, const FrameLayout& frame, int hit, const InputEvent& e,
                    bool dbl);
    bool SysMenuKey(int vk, char mnemonic);
    bool SysMenuRun(int index);
    void OpenSysMenu(const Target& target);
    bool TrackKey(int vk);
    void TrackMove(int x, int y);
    bool TrackEnd(bool apply);
    void StartTrack(const Target& target, int hit, bool keyboard, int x, int y);
    bool ApplyRect(const Target& target, const CellRect& cells, const CellRect& before);
    bool ShowTarget(const Target& target, int cmdShow);
    bool CloseTarget(const Target& target);
    void Raise(Group group, int task = 0);
    void RaiseProgramWindow(win::Window* window);
    void CycleFocus();
    Layer Top() const;
    CellRect TargetRect(const Target& target) const;
    DosWindow* Dos(int id);
    const DosWindow* Dos(int id) const;
    win::Window* MainVisible() const;
    bool HelpMode() const;
    int HelpRowCount() const;  // rows of the help text as wrapped to the window
    void ListKeepCaret(const win::Control& c, int rows, ListView& view) const;
    ListView& ViewOf(const win::Dialog& dialog, int id);

    TerminalIo& io_;
    win::Application* app_ = nullptr;
    Canvas canvas_;
    std::vector<Layer> layers_;             // bottom to top
    std::vector<win::Window*> plainOrder_;  // program windows, bottom to top
    std::vector<win::Dialog*> dialogs_;     // open dialogs, oldest first
    std::map<std::pair<const win::Dialog*, int>, ListView> listViews_;
    std::vector<std::unique_ptr<DosWindow>> dos_;
    int dosCascade_ = 0;
    win::HelpWindow help_;
    CellRect helpRect_;
    bool helpPlaced_ = false;
    int helpFocus_ = -1;  // -1: no link focused; otherwise index in topic links
    win::Cursor cursor_ = win::kArrowCursor;
    SysMenu sys_;
    Track track_;
    int mouseX_ = -1;
    int mouseY_ = -1;
    bool buttonDown_ = false;
    int lastHover_ = -1;  // hit-test code last reported through MouseOver
    win::Window* lastHoverWindow_ = nullptr;
    std::uint64_t lastPressMs_ = 0;
    int lastPressX_ = -1;
    int lastPressY_ = -1;
    std::vector<InputEvent> deferred_;  // program input that arrived in PollInput
    bool exited_ = false;
    std::optional<std::pair<int, int>> cursorCell_;
    bool dirty_ = true;
};

}  // namespace tui
