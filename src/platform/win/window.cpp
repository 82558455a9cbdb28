/*
 * Keeps a window's state and gives its messages their default processing. Changes made before the
 * first show stay silent; OnWindowShown then announces the window once, and later changes go out
 * as OnWindowChanged or OnMenuChanged. Messages reach WndProc, which tries the registered handlers
 * and falls back to DefWindowProc, which in turn calls ShowWindow, DestroyWindow or the frontend.
 * Destruction is final for the screen but not for the object: MoveWindow, ShowWindow and
 * DestroyWindow then return at once.
 */
#include "platform/win/window.h"

#include "platform/win/application.h"

namespace win {

Window::Window(Application& app, std::string title, Rect rect, unsigned style, WindowRole role)
    : app_(app),
      title_(std::move(title)),
      rect_(rect),
      normalRect_(rect),
      style_(style),
      role_(role) {
    id_ = app_.RegisterWindow(this);
}

Window::~Window() {
    // Runs for a window already unregistered by DestroyWindow too, so UnregisterWindow has to
    // accept a second call. No WM_DESTROY is sent from here.
    app_.UnregisterWindow(this);
}

void Window::SetTitle(std::string title) {
    title_ = std::move(title);
    if (everShown_)
        app_.GetFrontend().OnWindowChanged(*this);
}

void Window::SetStyle(unsigned style) {
    style_ = style;
    if (everShown_)
        app_.GetFrontend().OnWindowChanged(*this);
}

void Window::MoveWindow(Rect rect) {
    if (destroyed_)
        return;
    rect_ = rect;
    // A move while minimised or maximised changes only rect_, so that normalRect_ still holds the
    // place SW_RESTORE goes back to.
    if (state_ == ShowState::kNormal || state_ == ShowState::kHidden)
        normalRect_ = rect;
    if (everShown_) {
        // Packs the first value in the low 16 bits and the second above them: x 10, y 20 gives
        // 1310730. The mask keeps a negative x from overwriting the bits of y.
        app_.SendMessage(this, WM_MOVE, 0, LPARAM(rect.x & 0xFFFF) | (LPARAM(rect.y) << 16));
        app_.SendMessage(this, WM_SIZE, 0, LPARAM(rect.w & 0xFFFF) | (LPARAM(rect.h) << 16));
        app_.GetFrontend().OnWindowChanged(*this);
    }
}

void Window::EnableWindow(bool enable) {
    if (enabled_ == enable)
        return;
    enabled_ = enable;
    if (everShown_)
        app_.GetFrontend().OnWindowChanged(*this);
}

void Window::ShowWindow(int cmdShow) {
    if (destroyed_)
        return;
    // Kept so that repeating the current state sends the frontend nothing.
    ShowState before = state_;
    switch (cmdShow) {
        case SW_HIDE:
            state_ = ShowState::kHidden;
            break;
        case SW_SHOWMINIMIZED:
        case SW_MINIMIZE:
            state_ = ShowState::kMinimized;
            break;
        case SW_SHOWMAXIMIZED:
            state_ = ShowState::kMaximized;
            break;
        case SW_RESTORE:
        case SW_SHOWNORMAL:
            state_ = ShowState::kNormal;
            rect_ = normalRect_;
            break;
        default:
            // SW_SHOW and unknown commands only reveal a hidden window; a minimised or maximised
            // one stays as it is.
            if (state_ == ShowState::kHidden)
                state_ = ShowState::kNormal;
            break;
    }
    if (state_ == ShowState::kHidden) {
        if (before != state_ && everShown_)
            app_.GetFrontend().OnWindowChanged(*this);
        return;
    }
    if (!everShown_) {
        // Set before the call and never cleared, so that a change made from inside OnWindowShown
        // is already reported, and showing again after SW_HIDE counts as a change.
        everShown_ = true;
        app_.GetFrontend().OnWindowShown(*this);
    } else if (before != state_) {
        app_.GetFrontend().OnWindowChanged(*this);
    }
}

void Window::DestroyWindow() {
    if (destroyed_)
        return;
    // Sent while the window is still registered and not marked destroyed, so WM_DESTROY handlers
    // can work with it as a live window.
    app_.SendMessage(this, WM_DESTROY, 0, 0);
    destroyed_ = true;
    state_ = ShowState::kHidden;
    app_.UnregisterWindow(this);
    app_.GetFrontend().OnWindowDestroyed(*this);
    // The program ends with its main window, or with the message window (as a text window
    // program ends when its window is closed).
    if (this == app_.MainWindow() || this == app_.GetMessageWindow())
        app_.PostQuitMessage(0);
}

void Window::SetMenu(Menu menu) {
    // Replaces and frees the previous Menu, so pointers obtained earlier from GetMenu become
    // invalid.
    menu_ = std::make_unique<Menu>(std::move(menu));
    if (everShown_)
        app_.GetFrontend().OnMenuChanged(*this);
}

void Window::OnMessage(unsigned message, MessageHandler handler) {
    // One handler per message: a later call replaces the earlier one, and an empty handler
    // restores the default processing.
    messageHandlers_[message] = std::move(handler);
}

void Window::OnCommand(int command, CommandHandler handler) {
    commandHandlers_[command] = std::move(handler);
}

LRESULT Window::WndProc(unsigned message, WPARAM wParam, LPARAM lParam) {
    auto it = messageHandlers_.find(message);
    // A handler's true becomes the result 0; a handler cannot return any other value to the
    // sender.
    if (it != messageHandlers_.end() && it->second && it->second(*this, wParam, lParam))
        return 0;
    if (message == WM_COMMAND) {
        // Only the low 16 bits are the command number: 0x00010064 runs the handler of 100.
        auto c = commandHandlers_.find(int(wParam & 0xFFFF));
        if (c != commandHandlers_.end() && c->second) {
            c->second(*this);
            return 0;
        }
    }
    return DefWindowProc(message, wParam, lParam);
}

LRESULT Window::DefWindowProc(unsigned message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_CLOSE:
            if (!canClose || canClose(*this))
                DestroyWindow();
            return 0;
        case WM_SETCURSOR:
            if ((lParam & 0xFFFF) == HTCLIENT)
                app_.SetCursor(classCursor_);
            else
                app_.SetCursor(kArrowCursor);
            return 1;
        case WM_SYSCOMMAND:
            // Drops the low four bits before comparing, so 0xF012 counts as SC_MOVE (0xF010).
            switch (wParam & 0xFFF0) {
                case SC_CLOSE:
                    // Posted, not called directly, so closing passes through WndProc, where a
                    // WM_CLOSE handler or canClose can still stop it.
                    app_.PostMessage(this, WM_CLOSE);
                    break;
                case SC_MINIMIZE:
                    ShowWindow(SW_MINIMIZE);
                    break;
                case SC_MAXIMIZE:
                    if (style_ & WS_MAXIMIZEBOX)
                        ShowWindow(SW_SHOWMAXIMIZED);
                    break;
                case SC_RESTORE:
                    ShowWindow(SW_RESTORE);
                    break;
                // From the system menu: the frontend moves or sizes by keyboard (no button held).
                case SC_MOVE:
                    if (state_ == ShowState::kNormal)
                        app_.GetFrontend().OnBeginTrack(*this, HTCAPTION);
                    break;
                case SC_SIZE:
                    if (state_ == ShowState::kNormal && (style_ & WS_THICKFRAME))
                        app_.GetFrontend().OnBeginTrack(*this, HTBOTTOMRIGHT);
                    break;
                default:
                    break;
            }
            return 0;
        case WM_NCLBUTTONDOWN: {
            int hit = int(wParam);
            if (hit == HTREDUCE && (style_ & WS_MINIMIZEBOX)) {
                ShowWindow(SW_MINIMIZE);
            } else if (hit == HTZOOM && (style_ & WS_MAXIMIZEBOX)) {
                // The maximize box works as a toggle: a second click restores the normal
                // rectangle.
                ShowWindow(state_ == ShowState::kMaximized ? SW_RESTORE : SW_SHOWMAXIMIZED);
            } else if (hit == HTMENU) {
                if (menu_)
                    app_.MenuEnter(*this);
            } else if (hit == HTSYSMENU) {
                app_.GetFrontend().OnSystemMenu(*this);
            } else if (hit == HTCAPTION ||
                       (hit >= HTLEFT && hit <= HTBOTTOMRIGHT && (style_ & WS_THICKFRAME))) {
                // Codes 10 to 17 are the borders and corners, which need WS_THICKFRAME; the
                // caption can be dragged whatever the style.
                app_.GetFrontend().OnBeginTrack(*this, hit);
            }
            return 0;
        }
        case WM_KEYDOWN:
            // F10 enters the menu; an icon shows no menu bar, so it opens its system menu.
            if ((int(wParam) == VK_F10 || int(wParam) == VK_MENU) && menu_) {
                if (state_ == ShowState::kMinimized)
                    app_.GetFrontend().OnSystemMenu(*this);
                else
                    app_.MenuEnter(*this);
            }
            return 0;
        default:
            return 0;
    }
}

}  // namespace win
