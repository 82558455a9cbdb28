/*
 * Draws a program window with its menu bar and open popup, and turns presses on the menus into
 * UserInput calls. The menu state is held by win::Menu, not by the view: drawing and pressing both
 * read it afresh. Both also lay the bar out from Frame() with the same LayoutMenuBar arguments, so
 * the slots on screen are the slots a press finds. PopupPress deals with presses while a popup is
 * open and leaves those on the window's own bar to BarPress.
 */
#include "platform/tui/main_window_view.h"

#include "platform/tui/frame_painter.h"
#include "platform/tui/window_manager.h"
#include "platform/win/application.h"
#include "platform/win/user_input.h"

namespace tui {

MainWindowView::MainWindowView(DeskContext& desk, win::Window& window)
    : ProgramView(desk, ViewKind::kMain, window) {}

void MainWindowView::Draw(Canvas& c, bool active, Caret&) const {
    FrameLayout f = Frame();
    PaintFrame(c, f, Title(), active, Style::kClient);
    if (const win::Menu* menu = window_->GetMenu(); menu && f.menuBar.h > 0) {
        c.Fill(f.menuBar, U' ', A(Style::kMenu));
        std::vector<BarSlot> slots =
            LayoutMenuBar(menu->Bar(), f.menuBar.x, f.menuBar.y, f.menuBar.w, nullptr);
        // Keeps labels inside the bar. The clip has to be reset after the loop, or the drawing
        // that follows would be cut to the bar too.
        c.SetClip(f.menuBar);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            bool hi = menu->Active() && menu->HighlightedBar() == int(i);
            Style s = hi ? Style::kMenuHighlight : Style::kMenu;
            if (hi)
                c.Fill({slots[i].x, slots[i].y, slots[i].width, 1}, U' ', A(s));
            // One column on each side of the label belongs to the slot: a slot 8 wide leaves 6 for
            // the text.
            PaintLabel(c, slots[i].x + 1, slots[i].y, ParseMenuLabel(menu->Bar()[i].text), s,
                       slots[i].width - 2);
        }
        c.ResetClip();
    }
    // While the help cursor is set, the caption shows it too.
    if (desk_.helpMode && window_ == desk_.app->MainWindow() && f.captionText.w > 2)
        c.Put(f.captionText.x, f.captionText.y, U'?', A(Style::kHelpMarker));
}

// Gives a value only when there is an active menu with an open popup on a window that is not
// minimised. DrawPopup and PopupPress rely on this when they use the menu and its popup index
// without further tests.
std::optional<PopupLayout> MainWindowView::OpenPopup() const {
    const win::Menu* menu = window_->GetMenu();
    if (!menu || !menu->Active() || menu->OpenPopup() < 0 || Minimized())
        return std::nullopt;
    FrameLayout f = Frame();
    auto slots = LayoutMenuBar(menu->Bar(), f.menuBar.x, f.menuBar.y, f.menuBar.w, nullptr);
    int bar = menu->OpenPopup();
    // The index comes from the model, so it is checked against the slots before use.
    if (bar >= int(slots.size()))
        return std::nullopt;
    return LayoutPopup(menu->Bar()[std::size_t(bar)].popup, slots[std::size_t(bar)].x,
                       slots[std::size_t(bar)].y + 1, desk_.width, desk_.height);
}

void MainWindowView::DrawPopup(Canvas& c) const {
    if (auto p = OpenPopup()) {
        const win::Menu* menu = window_->GetMenu();
        PaintPopup(c, menu->Bar()[std::size_t(menu->OpenPopup())].popup, *p,
                   menu->HighlightedItem(), nullptr);
    }
}

std::optional<bool> MainWindowView::PopupPress(const InputEvent& e) {
    auto p = OpenPopup();
    if (!p)
        return std::nullopt;
    win::Menu* menu = window_->GetMenu();
    const auto& items = menu->Bar()[std::size_t(menu->OpenPopup())].popup;
    if (p->box.Contains(e.x, e.y)) {
        // The box's first row is its border: with the box at row 4, a press on row 5 is item 0.
        // Borders, separators and items without a command swallow the press and leave the popup
        // open.
        int i = e.y - p->box.y - 1;
        if (i >= 0 && i < int(items.size()) && !items[std::size_t(i)].separator &&
            items[std::size_t(i)].command != 0)
            desk_.input->MenuChoose(*window_, items[std::size_t(i)].command);
        return true;
    }
    // A press on the menu bar goes on to the bar; anywhere else it closes the menu.
    WindowManager::Hit hit = desk_.wm->HitAt(e.x, e.y);
    if (hit.view == this && hit.code == win::HTMENU)
        return std::nullopt;
    desk_.input->MenuLeave(*window_);
    return true;
}

bool MainWindowView::BarPress(const InputEvent& e, const FrameLayout& f) {
    win::Window& w = *window_;
    const win::Menu* menu = w.GetMenu();
    if (!menu || !w.IsEnabled())
        return false;
    auto slots = LayoutMenuBar(menu->Bar(), f.menuBar.x, f.menuBar.y, f.menuBar.w, nullptr);
    for (int i = 0; i < int(slots.size()); ++i) {
        const BarSlot& s = slots[std::size_t(i)];
        // The row is compared as well as the column, since each slot has its own y. A slot at x 10
        // with width 6 takes columns 10 to 15.
        if (e.y != s.y || e.x < s.x || e.x >= s.x + s.width)
            continue;
        desk_.input->MouseOver(w, win::HTMENU);
        const win::MenuItem& item = menu->Bar()[std::size_t(i)];
        if (item.IsPopup()) {
            // A second press on the entry whose popup is open closes the menu.
            if (menu->Active() && menu->OpenPopup() == i)
                desk_.input->MenuLeave(w);
            else
                desk_.input->MenuOpen(w, i);
        } else {
            desk_.input->MenuChoose(w, item.command);
        }
        return true;
    }
    return false;
}

}  // namespace tui
