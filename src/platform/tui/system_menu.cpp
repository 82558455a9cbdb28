// The system menu of the window in front (Alt+Space, the system-menu box, an icon).
#include "platform/dos/codepage.h"
#include "platform/tui/frame_painter.h"
#include "platform/tui/window_manager.h"
#include "platform/win/application.h"

namespace tui {

namespace {

// Menu items hold ANSI text while these literals are UTF-8, hence the conversion; if it fails the
// label is empty. The letter after & is the one SysMenuKey matches, and the text after the tab
// names the shortcut.
std::string Label(SysAction a) {
    switch (a) {
        case SysAction::kRestore:
            return dos::Utf8ToAnsi("&Wiederherstellen").value_or("");
        case SysAction::kMove:
            return dos::Utf8ToAnsi("&Verschieben").value_or("");
        case SysAction::kSize:
            return dos::Utf8ToAnsi("&Größe ändern").value_or("");
        case SysAction::kMinimize:
            return dos::Utf8ToAnsi("Sy&mbol").value_or("");
        case SysAction::kMaximize:
            return dos::Utf8ToAnsi("Vo&llbild").value_or("");
        case SysAction::kClose:
            return dos::Utf8ToAnsi("&Schließen\tAlt+F4").value_or("");
    }
    return {};
}

// The popup's rows: the entries, with a separator before "Schließen". Entry index per row,
// -1 for the separator.
struct Rows {
    // The three vectors run in parallel, so every row must be added to all of them.
    std::vector<win::MenuItem> items;
    std::vector<bool> enabled;
    std::vector<int> entry;
};

Rows RowsOf(const std::vector<SysEntry>& entries) {
    Rows r;
    for (int i = 0; i < int(entries.size()); ++i) {
        // A row index and an entry index differ from the separator on: six entries with closing
        // last give seven rows with entry values 0, 1, 2, 3, 4, -1, 5.
        if (entries[std::size_t(i)].action == SysAction::kClose && i > 0) {
            r.items.push_back(win::MenuItem::Separator());
            r.enabled.push_back(false);
            r.entry.push_back(-1);
        }
        // All items carry the same command 1, because a row is resolved by its index and not by
        // its command.
        r.items.push_back(win::MenuItem::Item(Label(entries[std::size_t(i)].action), 1));
        r.enabled.push_back(entries[std::size_t(i)].enabled);
        r.entry.push_back(i);
    }
    return r;
}

}  // namespace

void WindowManager::OpenSystemMenu(View& view) {
    // The menu works on a snapshot: the entries and their enabled flags are taken now and not
    // refreshed while it is open. The view is kept by id, so SysMenuRun can find out whether it
    // still exists.
    sys_ = SysMenu{};
    sys_.view = view.Id();
    sys_.entries = view.SystemMenu();
    Rows rows = RowsOf(sys_.entries);
    // Below the system-menu box, or above the icon of a minimised window.
    if (view.Minimized()) {
        // The popup needs its rows plus two border lines above the icon: 7 rows over an icon at
        // row 24 start at 15 and end at 23.
        for (const auto& [v, icon] : Icons())
            if (v == &view)
                sys_.anchor = {icon.x, icon.y - int(rows.items.size()) - 2, 0, 0};
        sys_.atIcon = true;
    } else {
        CellRect r = view.Frame().outer;
        sys_.anchor = {r.x + 1, r.y + 1, 0, 0};
    }
    sys_.highlight = 0;
    // If no row is enabled the highlight ends one past the last row, which SysMenuRun turns down.
    while (sys_.highlight < int(rows.items.size()) && !rows.enabled[std::size_t(sys_.highlight)])
        ++sys_.highlight;
    sys_.open = true;
}

PopupLayout WindowManager::SysPopup() const {
    return LayoutPopup(RowsOf(sys_.entries).items, sys_.anchor.x, sys_.anchor.y, desk_.width,
                       desk_.height);
}

void WindowManager::DrawSysMenu(Canvas& c) const {
    if (!sys_.open)
        return;
    Rows rows = RowsOf(sys_.entries);
    PaintPopup(c, rows.items, SysPopup(), sys_.highlight, &rows.enabled);
}

// A mnemonic takes precedence over vk. The first row with that letter is run even if it is
// disabled, in which case SysMenuRun beeps and the menu stays open.
bool WindowManager::SysMenuKey(int vk, char mnemonic) {
    Rows rows = RowsOf(sys_.entries);
    int n = int(rows.items.size());
    if (mnemonic) {
        for (int i = 0; i < n; ++i) {
            MenuLabel l = ParseMenuLabel(rows.items[std::size_t(i)].text);
            if (l.mnemonic >= 0 && MnemonicKey(l.text[std::size_t(l.mnemonic)]) == mnemonic)
                return SysMenuRun(i);
        }
        desk_.Beep();
        return false;
    }
    switch (vk) {
        case win::VK_ESCAPE:
        case win::VK_MENU:
        case win::VK_F10:
            sys_.open = false;
            return false;
        case win::VK_UP:
        case win::VK_DOWN: {
            int step = vk == win::VK_DOWN ? 1 : -1;
            int i = sys_.highlight;
            for (int k = 0; k < n; ++k) {
                // Adding n keeps the remainder from going negative: with 7 rows, up from row 0
                // gives 6. Separators are skipped, but disabled entries can be highlighted; the
                // loop ends after one full round at the latest.
                i = (i + step + n) % n;
                if (rows.entry[std::size_t(i)] >= 0)
                    break;
            }
            sys_.highlight = i;
            return false;
        }
        case win::VK_RETURN:
            return SysMenuRun(sys_.highlight);
        default:
            return false;
    }
}

bool WindowManager::SysMenuPress(const InputEvent& e, bool dbl) {
    PopupLayout p = SysPopup();
    // A press outside the box closes the menu. One inside the border opens it again before
    // SysMenuRun, which closes it only for an enabled entry, so a press on a separator or a
    // disabled entry leaves it open.
    sys_.open = false;
    if (p.box.Contains(e.x, e.y) && e.y > p.box.y && e.y < p.box.Bottom() - 1) {
        sys_.open = true;
        return SysMenuRun(e.y - p.box.y - 1);
    }
    // The second press of a double click on an icon restores its window.
    if (sys_.atIcon && dbl)
        for (const auto& [view, icon] : Icons())
            if (view->Id() == sys_.view && icon.Contains(e.x, e.y))
                return view->Show(win::SW_RESTORE);
    return false;
}

bool WindowManager::SysMenuRun(int index) {
    Rows rows = RowsOf(sys_.entries);
    if (index < 0 || index >= int(rows.items.size()) || rows.entry[std::size_t(index)] < 0)
        return false;
    if (!rows.enabled[std::size_t(index)]) {
        desk_.Beep();
        return false;
    }
    // The menu is closed before the action, because moving and sizing begin a tracking mode of
    // their own. The window may have gone since the menu opened; then closing the menu is all that
    // happens.
    sys_.open = false;
    View* view = Find(sys_.view);
    if (!view)
        return false;
    switch (sys_.entries[std::size_t(rows.entry[std::size_t(index)])].action) {
        case SysAction::kRestore:
            return view->Show(win::SW_RESTORE);
        case SysAction::kMinimize:
            return view->Show(win::SW_MINIMIZE);
        case SysAction::kMaximize:
            return view->Show(win::SW_SHOWMAXIMIZED);
        case SysAction::kMove: {
            CellRect r = view->Frame().outer;
            // Moving starts as if the caption were held at the top left cell of the frame, and
            // sizing below as if the bottom right corner were held.
            StartTrack(*view, win::HTCAPTION, true, r.x, r.y);
            return false;
        }
        case SysAction::kSize: {
            CellRect r = view->Frame().outer;
            StartTrack(*view, win::HTBOTTOMRIGHT, true, r.Right(), r.Bottom());
            return false;
        }
        case SysAction::kClose:
            return Close(*view);
    }
    return false;
}

}  // namespace tui
