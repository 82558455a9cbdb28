/*
 * Shows the message window's text buffer through the client area and turns keys, wheel steps and
 * scroll bar presses into new view positions. The position is kept by the text model, not by the
 * view: Draw reads it from there, and moves are sent through UserInput::ScrollMessageWindow as an
 * absolute column and row. Sync passes the client size the other way, so that the model knows how
 * much is visible. Keys that do not scroll go on to ProgramKey.
 */
#include "platform/tui/message_window_view.h"

#include <algorithm>

#include "platform/crt/crt_window.h"
#include "platform/tui/frame_painter.h"
#include "platform/win/application.h"
#include "platform/win/user_input.h"

namespace tui {

// messages_ is the same object as the base's window_, kept under its own type to reach Text(). It
// is valid only as long as Model() returns the window.
MessageWindowView::MessageWindowView(DeskContext& desk, win::MessageWindow& window)
    : ProgramView(desk, ViewKind::kMessages, window), messages_(window) {}

void MessageWindowView::Sync() {
    // The text model scrolls its view to the cursor; it needs to know how much the client shows.
    if (!Model() || Minimized())
        return;
    FrameLayout f = Frame();
    desk_.input->SizeMessageView(f.client.w, f.client.h);
}

void MessageWindowView::Draw(Canvas& c, bool active, Caret&) const {
    FrameLayout f = Frame();
    PaintFrame(c, f, Title(), active, Style::kClient);
    const crt::CrtWindow& text = messages_.Text();
    for (int r = 0; r < f.client.h; ++r) {
        int row = text.ViewRow() + r;
        if (row >= crt::CrtWindow::kLines)
            break;
        std::string_view line = text.Line(row);
        // A line that ends before the view column has nothing to show, and substr would throw if
        // started past its end.
        if (int(line.size()) <= text.ViewColumn())
            continue;
        std::u32string shown = FromAnsi(line.substr(std::size_t(text.ViewColumn())));
        c.Text(f.client.x, f.client.y + r, Fit(shown, f.client.w), A(Style::kClient));
        // A line that goes on past the right edge is marked there: the arrows and the
        // scroll bar bring the rest into view.
        std::size_t end = shown.find_last_not_of(U' ');
        // `end` counts from 0: in a client 40 wide, a last character at index 39 fits and one at
        // 40 brings the mark. Trailing spaces do not count. The mark replaces the text's last
        // cell, so it is put after the text.
        if (f.client.w > 1 && end != std::u32string::npos && int(end) >= f.client.w)
            c.Put(f.client.x + f.client.w - 1, f.client.y + r, U'►', A(Style::kScrollBar));
    }
    PaintScrollBar(c, f.vScroll, true, text.ViewRow(), crt::CrtWindow::kLines, f.client.h);
    PaintScrollBar(c, f.hScroll, false, text.ViewColumn(), crt::CrtWindow::kColumns, f.client.w);
}

// Applies no limits: VK_UP at row 0 asks for row -1. ScrollMessageWindow therefore has to cope
// with positions outside the buffer, as it does for VK_END, which passes kLines.
void MessageWindowView::ScrollBy(int dx, int dy) {
    const crt::CrtWindow& t = messages_.Text();
    desk_.input->ScrollMessageWindow(t.ViewColumn() + dx, t.ViewRow() + dy);
}

bool MessageWindowView::Key(const InputEvent& e) {
    // In front, the message window scrolls with the cursor keys (not while a menu is open).
    win::Window* main = desk_.app->MainWindow();
    // IsWindow is asked before the pointer is used, as the main window may be gone. While its menu
    // is active the cursor keys belong to the menu and go through ProgramKey.
    bool menuOpen =
        main && desk_.app->IsWindow(main) && main->GetMenu() && main->GetMenu()->Active();
    if (e.kind != InputEvent::Kind::kKey || menuOpen)
        return ProgramKey(e);
    const crt::CrtWindow& text = messages_.Text();
    // One row less than the view, so that a row of the old page stays visible: 10 rows move by 9.
    // The step is at least 1.
    int page = std::max(1, text.ViewRows() - 1);
    switch (e.vk) {
        case win::VK_UP:
            ScrollBy(0, -1);
            return false;
        case win::VK_DOWN:
            ScrollBy(0, 1);
            return false;
        case win::VK_LEFT:
            ScrollBy(-1, 0);
            return false;
        case win::VK_RIGHT:
            ScrollBy(1, 0);
            return false;
        case win::VK_PRIOR:
            ScrollBy(0, -page);
            return false;
        case win::VK_NEXT:
            ScrollBy(0, page);
            return false;
        case win::VK_HOME:
            // Home and End also go back to column 0.
            desk_.input->ScrollMessageWindow(0, 0);
            return false;
        case win::VK_END:
            desk_.input->ScrollMessageWindow(0, crt::CrtWindow::kLines);
            return false;
        default:
            return ProgramKey(e);
    }
}

void MessageWindowView::Wheel(const InputEvent&, int step) {
    ScrollBy(0, step);
}

void MessageWindowView::ScrollPress(const InputEvent& e, int hit, const FrameLayout& f) {
    const crt::CrtWindow& text = messages_.Text();
    // A press on one bar changes one axis; the other is passed back as it stands because the call
    // sets both. Any hit but HTVSCROLL counts as horizontal, and ProgramView::Press sends just the
    // two scroll bar codes.
    if (hit == win::HTVSCROLL)
        desk_.input->ScrollMessageWindow(
            text.ViewColumn(), ScrollBarPosition(e.y - f.vScroll.y, f.vScroll.h, text.ViewRow(),
                                                 crt::CrtWindow::kLines, f.client.h));
    else
        desk_.input->ScrollMessageWindow(
            ScrollBarPosition(e.x - f.hScroll.x, f.hScroll.w, text.ViewColumn(),
                              crt::CrtWindow::kColumns, f.client.w),
            text.ViewRow());
}

}  // namespace tui
