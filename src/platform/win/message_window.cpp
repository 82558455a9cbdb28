/*
 * Joins a CRT text window to a window of the application. A listener on the text turns its events
 * into title, placement and frontend calls; in the other direction, destroying the window closes
 * the text. The constructor registers with both the application and the text and the destructor
 * undoes both, so those two must outlive the window.
 */
#include "platform/crt/crt_window.h"
#include "platform/win/application.h"
#include "platform/win/window.h"

namespace win {

class MessageWindow::Listener : public crt::CrtListener {
  public:
    explicit Listener(MessageWindow& window) : window_(window) {}
    void OnOpened(const crt::CrtWindow& text) override { window_Show(text); }
    void OnLineComplete(const crt::CrtWindow&, std::string_view line) override {
        window_.App().GetFrontend().OnMessageLine(window_, line);
    }
    void OnBell(const crt::CrtWindow&) override {
        window_.App().GetFrontend().OnMessageBell(window_);
    }
    void OnChanged(const crt::CrtWindow&) override {
        // Text changes are passed on only while the window is visible; finished lines and bells
        // are passed on regardless.
        if (window_.IsVisible())
            window_.App().GetFrontend().OnMessageTextChanged(window_);
    }
    void OnInactive(const crt::CrtWindow& text) override {
        window_.SetTitle(text.DisplayTitle());
        window_.App().GetFrontend().OnMessageInactive(window_);
    }
    void OnClosed(const crt::CrtWindow&) override {}

    void window_Show(const crt::CrtWindow& text) {
        window_.SetTitle(text.DisplayTitle());
        const crt::Rect& p = text.Placement();
        // A width of 0 or less means the text has no placement of its own.
        Rect r = p.width > 0 ? Rect{p.x, p.y, p.width, p.height} : kDefaultPlacement;
        window_.MoveWindow(r);
        window_.ShowWindow(SW_SHOW);
    }

  private:
    MessageWindow& window_;
};

MessageWindow::MessageWindow(Application& app, crt::CrtWindow& text, unsigned style)
    : Window(app, text.DisplayTitle(), kDefaultPlacement, style, WindowRole::kMessages),
      text_(text),
      listener_(std::make_unique<Listener>(*this)) {
    app.SetMessageWindow(this);
    text_.AddListener(listener_.get());
    // A text opened before the listener was added has already sent its OnOpened, so the window is
    // shown by hand.
    if (text_.IsOpen())
        listener_->window_Show(text_);
    OnMessage(WM_DESTROY, [](Window& w, WPARAM, LPARAM) {
        static_cast<MessageWindow&>(w).Text().Close();
        return false;
    });
}

MessageWindow::~MessageWindow() {
    text_.RemoveListener(listener_.get());
    // Another message window may have registered since; its entry must stay.
    if (App().GetMessageWindow() == this)
        App().SetMessageWindow(nullptr);
}

}  // namespace win
