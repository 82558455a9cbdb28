// List boxes.
#include <algorithm>

#include "platform/tui/control_view.h"
#include "platform/tui/frame_painter.h"
#include "platform/win/application.h"
#include "platform/win/user_input.h"

namespace tui {

// Splits the control's cells into list area and scroll bars. Draw, Press, Sync and Wheel all go
// through this method, so what is painted and what a press hits agree. With a rect of {0, 0, 20,
// 10} and 30 items, the list is first {1, 1, 18, 8}; the vertical bar takes column 18 and leaves
// the list 17 wide.
ListBoxView::Parts ListBoxView::PartsOf(const win::Control& c, const CellRect& rect) {
    Parts p;
    bool border = rect.h >= 3 && rect.w >= 4;
    p.list = border ? CellRect{rect.x + 1, rect.y + 1, rect.w - 2, rect.h - 2} : rect;
    if (int(c.items.size()) > p.list.h && p.list.w > 1) {
        p.vBar = {p.list.Right() - 1, p.list.y, 1, p.list.h};
        p.list.w -= 1;
    }
    // Tested after the vertical bar has taken its column, because that narrows the width the
    // extent has to fit in. On a bordered box the bar lies on the bottom border and costs no row;
    // without a border it takes the last list row, and the vertical bar is shortened to match.
    if (c.horizontalExtent > 0 && RoundDiv(c.horizontalExtent, kPixelsPerColumn) > p.list.w) {
        if (border) {
            p.hBar = {p.list.x, rect.Bottom() - 1, p.list.w, 1};
        } else if (p.list.h > 1) {
            p.hBar = {p.list.x, p.list.Bottom() - 1, p.list.w, 1};
            p.list.h -= 1;
            if (p.vBar.h > 0)
                p.vBar.h -= 1;
        }
    }
    return p;
}

// Keeps the last page full: 20 items in 5 rows allow a top of 0 to 15. A list that fits, or is
// empty, stays at 0, and a row count of 0 is treated as 1.
void ListBoxView::Clamp(const win::Control& c, int rows) {
    top_ = std::clamp(top_, 0, std::max(0, int(c.items.size()) - std::max(1, rows)));
}

void ListBoxView::Sync(const win::Control& c, const PlacedControl& p) {
    const int rows = PartsOf(c, p.rect).list.h;
    // A negative top_ means that no position has been set yet, so the control's own top index is
    // the start.
    if (top_ < 0)
        top_ = c.topIndex;
    // The view follows the caret when it moved, and stays where the user scrolled otherwise.
    if (c.caret != lastCaret_ && c.caret >= 0 && rows > 0) {
        // Scrolls by the least that shows the caret. With top_ 3 and 5 rows, a caret at 12 gives a
        // top of 8, so rows 8 to 12 are visible.
        if (c.caret < top_)
            top_ = c.caret;
        else if (c.caret >= top_ + rows)
            top_ = c.caret - rows + 1;
    }
    lastCaret_ = c.caret;
    // Needed even when the caret did not move, since the item count or the box height may have
    // changed.
    Clamp(c, rows);
}

// Leaves lastCaret_ alone, so the next Sync does not pull the view back to the caret.
void ListBoxView::Wheel(const win::Control& c, const PlacedControl& p, int step) {
    top_ = std::max(0, top_) + step;
    Clamp(c, PartsOf(c, p.rect).list.h);
}

void ListBoxView::Draw(Canvas& canvas, const win::Control& c, const PlacedControl& p, bool focused,
                       Caret&) const {
    const CellRect& r = p.rect;
    Parts parts = PartsOf(c, r);
    // Draw is const and may meet a top_ that is still negative, so it works with a local value.
    const int top = std::max(0, top_);
    canvas.Fill(r, U' ', A(Style::kEdit));
    if (parts.list.x != r.x)
        canvas.Box(r, A(Style::kEdit), false);
    for (int row = 0; row < parts.list.h; ++row) {
        int i = top + row;
        if (i >= int(c.items.size()))
            break;
        // `selected` runs parallel to `items` and must have an element for each of them.
        bool sel = c.selected[std::size_t(i)];
        Attr at = A(sel ? Style::kSelected : Style::kEdit,
                    focused && i == (c.caret >= 0 || !c.MultiSel() ? c.caret : 0));
        // Filled over the full list width, so that the selection colour also covers the cells
        // after a short text.
        canvas.Fill({parts.list.x, parts.list.y + row, parts.list.w, 1}, U' ', at);
        std::u32string item = FromAnsi(c.items[std::size_t(i)]);
        // left_ counts columns. An item that ends before it leaves a blank row, and the test keeps
        // substr within the string.
        if (int(item.size()) > left_)
            canvas.Text(parts.list.x, parts.list.y + row,
                        Fit(item.substr(std::size_t(left_)), parts.list.w), at);
    }
    // The caret entry is marked on the border, so it shows without colours too; a
    // multiple-selection box has its caret on the first entry until it moves. Without a
    // caret entry the mark is on the first row; with one scrolled out of view, on the row
    // nearest to it.
    if (focused && parts.list.x != r.x && parts.list.h > 0) {
        int caretRow = c.caret >= 0 ? c.caret : c.MultiSel() && !c.items.empty() ? 0 : -1;
        int row = caretRow < 0 ? 0 : std::clamp(caretRow - top, 0, parts.list.h - 1);
        canvas.Put(r.x, parts.list.y + row, U'►', A(Style::kEdit));
    }
    PaintScrollBar(canvas, parts.vBar, true, top, int(c.items.size()), parts.list.h);
    PaintScrollBar(canvas, parts.hBar, false, left_, RoundDiv(c.horizontalExtent, kPixelsPerColumn),
                   parts.list.w);
}

// Handles a press in the order disabled, scroll bars, list, double click, selection. The second
// flag returned is true only when the press scrolled, selected or double-clicked something.
ControlView::PressResult ListBoxView::Press(win::UserInput& app, const win::Control& c,
                                            const PlacedControl& p, const InputEvent& e, bool dbl) {
    if (!c.enabled)
        return {true, false};
    Parts parts = PartsOf(c, p.rect);
    const int top = std::max(0, top_);
    if (parts.vBar.Contains(e.x, e.y)) {
        // Scrolling moves only the view; the selection and the caret entry are not touched here.
        top_ = ScrollBarPosition(e.y - parts.vBar.y, parts.vBar.h, top, int(c.items.size()),
                                 parts.list.h);
        app.FocusControl(c.Id());
        return {true, true};
    }
    if (parts.hBar.Contains(e.x, e.y)) {
        int extent = RoundDiv(c.horizontalExtent, kPixelsPerColumn);
        left_ = ScrollBarPosition(e.x - parts.hBar.x, parts.hBar.w, left_, extent, parts.list.w);
        app.FocusControl(c.Id());
        return {true, true};
    }
    if (!parts.list.Contains(e.x, e.y))
        return {true, false};
    // A press on the third list row with a top of 8 gives index 10. Rows below the last item are
    // turned away before the index is used.
    int index = top + (e.y - parts.list.y);
    if (index >= int(c.items.size()))
        return {true, false};
    if (dbl) {
        app.DoubleClickListItem(c.Id(), index);
        return {true, true};
    }
    // Collects the whole new selection, not just the change. If the pressed entry ends up
    // selected, it is the last in the list.
    std::vector<int> indices;
    if (c.MultiSel() && (e.mods & win::kModCtrl)) {
        // Ctrl+click toggles the entry; the others stay as they are.
        for (int i = 0; i < int(c.items.size()); ++i)
            if (c.selected[std::size_t(i)] && i != index)
                indices.push_back(i);
        if (!c.selected[std::size_t(index)])
            indices.push_back(index);
    } else if (c.MultiSel() && (e.mods & win::kModShift) && c.caret >= 0) {
        // The range runs from the caret entry to the pressed one in either direction: caret 5 and
        // a press on 2 give 3, 4, 5, 2.
        int a = std::min(c.caret, index), b = std::max(c.caret, index);
        for (int i = a; i <= b; ++i)
            if (i != index)
                indices.push_back(i);
        indices.push_back(index);
    } else {
        indices.push_back(index);
    }
    app.SelectListItems(c.Id(), indices);
    return {true, true};
}

}  // namespace tui
