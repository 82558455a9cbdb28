// Window objects: title, outer position and size in pixels (read back as the program needs
// it, with the last normal position kept while minimised or maximised), style flags, a
// menu, and handlers chosen by message and by command number. Everything a window does
// not handle gets the default processing of DefWindowProc.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/win/menu.h"
#include "platform/win/win_types.h"

namespace crt {
class CrtWindow;
}

namespace win {

class Application;

enum class WindowRole { kMain, kMessages, kDialog, kOther };
enum class ShowState { kHidden, kNormal, kMinimized, kMaximized };

// A message handler answers true when it handled the message (no default processing).
using MessageHandler = std::function<bool(Window& window, WPARAM wParam, LPARAM lParam)>;
using CommandHandler = std::function<void(Window& window)>;

class Window {
  public:
    Window(Application& app, std::string title, Rect rect, unsigned style,
           WindowRole role = WindowRole::kOther);
    virtual ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    Application& App() const { return app_; }
    WindowRole Role() const { return role_; }
    // The window's handle: unique in the run, never given to another window.
    int Id() const { return id_; }

    // Attributes. The title is ANSI.
    const std::string& Title() const { return title_; }
    void SetTitle(std::string title);
    unsigned Style() const { return style_; }
    void SetStyle(unsigned style);
    // Outer position and size; while minimised or maximised, NormalRect is the last normal one.
    Rect GetRect() const { return rect_; }
    Rect NormalRect() const { return normalRect_; }
    // Moves and sizes the window (the position before it is shown is the creation position).
    void MoveWindow(Rect rect);
    ShowState State() const { return state_; }
    bool IsVisible() const { return state_ != ShowState::kHidden; }
    bool IsEnabled() const { return enabled_; }
    void EnableWindow(bool enable);
    bool IsDestroyed() const { return destroyed_; }

    // Shows the window (SW_SHOW..., SW_MINIMIZE, SW_RESTORE, SW_HIDE); the first show of the
    // main window or the message window is what a frontend reports as "shown".
    void ShowWindow(int cmdShow);
    // Sends WM_DESTROY, takes the window off the screen; the object stays valid.
    void DestroyWindow();

    // Menu (LoadMenu result); nullptr when the window has none.
    void SetMenu(Menu menu);
    Menu* GetMenu() { return menu_ ? menu_.get() : nullptr; }
    const Menu* GetMenu() const { return menu_ ? menu_.get() : nullptr; }

    // The class cursor, shown by the default processing of WM_SETCURSOR.
    void SetClassCursor(Cursor cursor) { classCursor_ = cursor; }
    Cursor ClassCursor() const { return classCursor_; }

    // Handler tables. For WM_COMMAND the message handler (if any) runs first; when it does
    // not handle the message, the command handler of the number runs; then the default.
    void OnMessage(unsigned message, MessageHandler handler);
    void OnCommand(int command, CommandHandler handler);

    // Whether the window may close; the default processing of WM_CLOSE destroys the window
    // only when this answers true (or is unset).
    std::function<bool(Window&)> canClose;

    // The window procedure: handler tables first, then DefWindowProc. Dialogs override it.
    virtual LRESULT WndProc(unsigned message, WPARAM wParam, LPARAM lParam);
    LRESULT DefWindowProc(unsigned message, WPARAM wParam, LPARAM lParam);

  protected:
    void SetRole(WindowRole role) { role_ = role; }
    bool destroyed_ = false;

  private:
    Application& app_;
    int id_ = 0;
    std::string title_;
    Rect rect_;
    Rect normalRect_;
    unsigned style_;
    WindowRole role_;
    ShowState state_ = ShowState::kHidden;
    bool enabled_ = true;
    bool everShown_ = false;
    std::unique_ptr<Menu> menu_;
    Cursor classCursor_ = kArrowCursor;
    std::map<unsigned, MessageHandler> messageHandlers_;
    std::map<int, CommandHandler> commandHandlers_;
};

// The message window: a window whose client is a console-like text buffer (crt::CrtWindow).
// It follows its text model: when the model opens, the window takes the model's title and
// placement (a zero width: the platform places it) and is shown; when the model is marked
// inactive after a fatal stop, the title becomes the model's "(Inactive <title>)". Closing it
// is a WM_CLOSE the program handles like any other; the default destroys it, which closes
// the model and ends the message loop. Create it before anything is written to the model,
// so that every line reaches the frontend. It registers itself as the application's
// message window.
class MessageWindow : public Window {
  public:
    MessageWindow(Application& app, crt::CrtWindow& text,
                  unsigned style = WS_OVERLAPPEDWINDOW | WS_HSCROLL | WS_VSCROLL);
    ~MessageWindow() override;
    crt::CrtWindow& Text() const { return text_; }

    // Where the platform puts a message window whose model has no placement.
    static constexpr Rect kDefaultPlacement{0, 0, 640, 200};

  private:
    class Listener;
    crt::CrtWindow& text_;
    std::unique_ptr<Listener> listener_;
};

}  // namespace win
