/*
 * Gives the program's own windows their common behaviour on the cell screen: frame, title, keys,
 * presses and system menu. State is read from the win::Window, and actions go to UserInput, so the
 * view changes no window itself. Press sorts a press by its hit code and hands client, menu bar
 * and scroll bar presses to virtual methods that derived views override. Pixels become cells in
 * Frame, and cells become pixels again in ClientPress and Apply. Methods that use window_ directly
 * need a window for which Model() is not null.
 */
#include "platform/tui/program_view.h"

#include <algorithm>

#include "platform/win/application.h"
#include "platform/win/user_input.h"

namespace tui {

// The id is stored now because it could not be read from the window once that is gone.
ProgramView::ProgramView(DeskContext& desk, ViewKind kind, win::Window& window)
    : View(desk, kind), window_(&window), windowId_(window.Id()) {}

win::Window* ProgramView::Model() const {
    // The window object may be gone (or another one made in its place): its id tells.
    return desk_.app && desk_.app->IsWindow(window_) && window_->Id() == windowId_ ? window_
                                                                                   : nullptr;
}

// A window that is gone counts as not shown, and likewise as neither minimised nor maximised in
// the two methods below.
bool ProgramView::Shown() const {
    win::Window* w = Model();
    return w && w->IsVisible();
}

bool ProgramView::Minimized() const {
    win::Window* w = Model();
    return w && w->State() == win::ShowState::kMinimized;
}

bool ProgramView::Maximized() const {
    win::Window* w = Model();
    return w && w->State() == win::ShowState::kMaximized;
}

FrameLayout ProgramView::Frame() const {
    FrameParts parts = FramePartsOf(window_->Style());
    CellRect outer;
    // A maximised window covers the whole desk, whatever its stored rect says.
    if (window_->State() == win::ShowState::kMaximized) {
        outer = {0, 0, desk_.width, desk_.height};
        parts.maximized = true;
    } else {
        outer = PixelsToCells(window_->GetRect());
        // Small windows still get a frame: a rect that comes to 3 by 1 cells is laid out as 8 by
        // 2.
        outer.w = std::max(outer.w, 8);
        outer.h = std::max(outer.h, 2);
    }
    int rows = 0;
    if (const win::Menu* menu = window_->GetMenu(); menu && !menu->Bar().empty())
        LayoutMenuBar(menu->Bar(), 0, 0, std::max(1, outer.w - 2), &rows);
    return LayoutFrame(outer, parts, rows);
}

std::u32string ProgramView::Title() const {
    return FromAnsi(window_->Title());
}

bool ProgramView::Key(const InputEvent& e) {
    return ProgramKey(e);
}

// Searches the open popup if there is one, otherwise the bar, and the first match wins. `key` has
// to come through MnemonicKey, as the letters of the entries do. Returns true only if an entry was
// opened or chosen.
bool MenuMnemonic(DeskContext& desk, win::Window& window, char key) {
    win::Menu* menu = window.GetMenu();
    if (!menu || key == 0)
        return false;
    auto matches = [&](const win::MenuItem& item) {
        MenuLabel l = ParseMenuLabel(item.text);
        // A negative mnemonic means that the label has no marked letter, so it is tested before it
        // serves as an index.
        return !item.separator && l.mnemonic >= 0 &&
               MnemonicKey(l.text[std::size_t(l.mnemonic)]) == key;
    };
    if (menu->Active() && menu->OpenPopup() >= 0) {
        const auto& items = menu->Bar()[std::size_t(menu->OpenPopup())].popup;
        for (const win::MenuItem& item : items) {
            // An item without a command cannot be chosen; the search goes on to a later one with
            // the same letter.
            if (matches(item) && item.command != 0) {
                desk.input->MenuChoose(window, item.command);
                return true;
            }
        }
        desk.Beep();
        return false;
    }
    const auto& bar = menu->Bar();
    for (int i = 0; i < int(bar.size()); ++i) {
        if (!matches(bar[std::size_t(i)]))
            continue;
        if (bar[std::size_t(i)].IsPopup()) {
            // The highlight skips leading separators: in a popup of separator, item, item it
            // starts at 1.
            int first = 0;
            while (first < int(bar[std::size_t(i)].popup.size()) &&
                   bar[std::size_t(i)].popup[std::size_t(first)].separator)
                ++first;
            desk.input->MenuHighlight(window, i, first);
        } else {
            desk.input->MenuChoose(window, bar[std::size_t(i)].command);
        }
        return true;
    }
    // An unknown letter beeps only inside the menu; otherwise it stays silent.
    if (menu->Active())
        desk.Beep();
    return false;
}

bool ProgramView::ProgramKey(const InputEvent& e) {
    win::UserInput& app = *desk_.input;
    // The main window's menu, while the main window is on the screen (not an icon).
    win::Window* main = app.MainWindow();
    // From here on, a null `main` stands for every state in which the menu cannot be used, so the
    // tests below need only the pointer.
    if (!(main && app.IsWindow(main) && main->IsVisible() &&
          main->State() != win::ShowState::kMinimized))
        main = nullptr;
    if (e.kind == InputEvent::Kind::kChar) {
        // Characters are used here for the menu only: with Alt down, or without it once the menu
        // is active. Others return false.
        if (main && main->IsEnabled() && main->GetMenu() &&
            ((e.mods & win::kModAlt) || main->GetMenu()->Active()))
            return MenuMnemonic(desk_, *main, MnemonicKey(e.ch));
        return false;
    }
    // F10 (or Alt alone) enters the menu with its first entry highlighted.
    if ((e.vk == win::VK_F10 || e.vk == win::VK_MENU) && e.mods == 0 && main &&
        !app.ActiveDialog() && main->GetMenu() && !main->GetMenu()->Active() && main->IsEnabled()) {
        app.MenuEnter(*main);
        app.MenuHighlight(*main, 0, -1);
        return true;
    }
    app.InputKey(e.vk, e.mods);
    return true;
}

bool ProgramView::Press(const InputEvent& e, int hit, bool dbl) {
    win::Window& w = *window_;
    FrameLayout f = Frame();
    switch (hit) {
        case win::HTCLIENT:
            return ClientPress(e, f, dbl);
        case win::HTMENU:
            return BarPress(e, f);
        case win::HTVSCROLL:
        case win::HTHSCROLL:
            // The program hears of the press before the view scrolls.
            desk_.input->ClickNonClient(w, hit);
            ScrollPress(e, hit, f);
            return true;
        case win::HTNOWHERE:
            return false;
        default:
            // Double-click shortcuts are off in help mode, so the press goes to the program like a
            // single one. So does a double click on the caption of a window without a maximise
            // box.
            if (dbl && !desk_.helpMode) {
                if (hit == win::HTSYSMENU)
                    return Close();
                if (hit == win::HTCAPTION && (w.Style() & win::WS_MAXIMIZEBOX))
                    return Show(Maximized() ? win::SW_RESTORE : win::SW_SHOWMAXIMIZED);
            }
            // The frame parts go to the program; the default processing opens the system
            // menu, starts moving or sizing, or minimises and maximises.
            desk_.input->ClickNonClient(w, hit);
            return true;
    }
}

bool ProgramView::ClientPress(const InputEvent& e, const FrameLayout& f, bool) {
    // Aims at the middle of the cell: column 3 of the client becomes 3 whole columns of pixels
    // plus half of one.
    desk_.input->ClickClient(*window_, (e.x - f.client.x) * kPixelsPerColumn + kPixelsPerColumn / 2,
                             (e.y - f.client.y) * kPixelsPerRow + kPixelsPerRow / 2);
    return true;
}

bool ProgramView::BarPress(const InputEvent&, const FrameLayout&) {
    return false;
}

void ProgramView::ScrollPress(const InputEvent&, int, const FrameLayout&) {}

void ProgramView::Hover(int hit) {
    desk_.input->MouseOver(*window_, hit);
}

// A disabled window takes no presses.
bool ProgramView::TakesPress() const {
    return window_->IsEnabled();
}

// The flag beside each action tells whether it is available now. A maximised window offers
// Restore, Close and, if it has the box, Minimize; Move and Size need the normal state.
std::vector<SysEntry> ProgramView::SystemMenu() const {
    const bool minimized = Minimized(), maximized = Maximized();
    FrameParts s = FramePartsOf(window_->Style());
    return {{SysAction::kRestore, minimized || maximized},
            {SysAction::kMove, !minimized && !maximized},
            {SysAction::kSize, s.thickFrame && !minimized && !maximized},
            {SysAction::kMinimize, s.minimizeBox && !minimized},
            {SysAction::kMaximize, s.maximizeBox && !maximized},
            {SysAction::kClose, true}};
}

bool ProgramView::Show(int cmdShow) {
    // Any command other than minimise and maximise becomes a restore.
    win::WPARAM sc = cmdShow == win::SW_MINIMIZE        ? win::SC_MINIMIZE
                     : cmdShow == win::SW_SHOWMAXIMIZED ? win::SC_MAXIMIZE
                                                        : win::SC_RESTORE;
    desk_.input->SystemCommand(*window_, unsigned(sc));
    return true;
}

// Returns true once the request is passed on, whether or not the window then closes.
bool ProgramView::Close() {
    desk_.input->CloseWindow(*window_);
    return true;
}

bool ProgramView::Apply(const CellRect& now, const CellRect& before) {
    // Keep the pixel offsets inside the cells: the program reads the rect back.
    win::Rect r = window_->GetRect();
    // Adds only the difference in cells: from column 5 to 7 moves the rect by two columns of
    // pixels, and a side that did not change keeps its exact value.
    r.x += (now.x - before.x) * kPixelsPerColumn;
    r.y += (now.y - before.y) * kPixelsPerRow;
    r.w += (now.w - before.w) * kPixelsPerColumn;
    r.h += (now.h - before.h) * kPixelsPerRow;
    desk_.input->MoveWindow(*window_, r);
    return true;
}

}  // namespace tui
