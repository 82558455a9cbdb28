/*
 * Draws window frames, scroll bars and popup menus onto a Canvas, using rectangles that the layout
 * functions have already worked out. Later strokes overwrite earlier ones, so the painters go from
 * background to detail: fill, border, then text and marks. The caller passes highlight, scroll
 * position and the like with each call.
 */
#include "platform/tui/frame_painter.h"

#include <algorithm>

namespace tui {

std::u32string Fit(std::u32string text, int width) {
    if (width <= 0)
        return {};
    if (int(text.size()) > width)
        text.resize(std::size_t(width));
    return text;
}

std::u32string FitCaption(std::u32string text, int width) {
    if (width <= 0)
        return {};
    if (int(text.size()) <= width)
        return text;
    // Cut after the last whole word that leaves room for the dots; a first word longer than
    // that is cut inside.
    const int room = width - 3;
    // No letter fits beside three dots in 3 cells or fewer: width 2 gives "..".
    if (room <= 0)
        return std::u32string(std::size_t(width), U'.');
    std::size_t cut = std::size_t(room);
    // The search includes index `room` itself, so a word that ends exactly there stays whole:
    // "Message window" at width 10 has its space at 7 and becomes "Message...".
    std::size_t space = text.rfind(U' ', cut);
    // A space at index 0 is passed over, as cutting there would leave nothing but the dots.
    if (space != std::u32string::npos && space > 0)
        cut = space;
    text.resize(cut);
    while (!text.empty() && (text.back() == U' ' || text.back() == U','))
        text.pop_back();
    return text + U"...";
}

int PaintLabel(Canvas& c, int x, int y, const MenuLabel& l, Style s, int maxWidth) {
    for (int i = 0; i < int(l.text.size()) && i < maxWidth; ++i)
        c.Put(x + i, y, l.text[std::size_t(i)], A(s, i == l.mnemonic));
    return x + std::min(int(l.text.size()), maxWidth);
}

void PaintFrame(Canvas& c, const FrameLayout& f, const std::u32string& title, bool active,
                Style client) {
    c.Fill(f.outer, U' ', A(Style::kFrame));
    c.Box(f.outer, A(Style::kFrame), f.parts.thickFrame);
    Style cap = active ? Style::kCaptionActive : Style::kCaptionInactive;
    // The caption strip leaves out the first and last cell, which keep the border's corners.
    c.Fill({f.outer.x + 1, f.outer.y, std::max(0, f.outer.w - 2), 1}, U' ', A(cap));
    std::u32string t = FitCaption(title, f.captionText.w);
    // With an odd number of spare cells the extra one falls to the right: 7 characters in 10 cells
    // start at offset 1.
    c.Text(f.captionText.x + (f.captionText.w - int(t.size())) / 2, f.captionText.y, t, A(cap));
    if (f.sysMenuBox.w > 0)
        c.Text(f.sysMenuBox.x, f.sysMenuBox.y, U"[-]", A(Style::kScrollBar));
    if (f.minimizeBox.w > 0)
        c.Text(f.minimizeBox.x, f.minimizeBox.y, U"[▼]", A(Style::kScrollBar));
    if (f.maximizeBox.w > 0)
        c.Text(f.maximizeBox.x, f.maximizeBox.y, f.parts.maximized ? U"[↕]" : U"[▲]",
               A(Style::kScrollBar));
    // The client fill starts below the menu rows, which are left for the caller to paint.
    const int top = f.menuBar.h > 0 ? f.menuBar.Bottom() : f.outer.y + 1;
    c.Fill(
        {f.outer.x + 1, top, std::max(0, f.outer.w - 2), std::max(0, f.outer.Bottom() - 1 - top)},
        U' ', A(client));
}

void PaintScrollBar(Canvas& c, const CellRect& bar, bool vertical, int pos, int range, int page) {
    int len = vertical ? bar.h : bar.w;
    if (len <= 0)
        return;
    auto at = [&](int i, char32_t ch) {
        if (vertical)
            c.Put(bar.x, bar.y + i, ch, A(Style::kScrollBar));
        else
            c.Put(bar.x + i, bar.y, ch, A(Style::kScrollBar));
    };
    for (int i = 0; i < len; ++i)
        at(i, U'░');
    if (len >= 2) {
        at(0, vertical ? U'▲' : U'◄');
        at(len - 1, vertical ? U'▼' : U'►');
    }
    int track = len - 2;
    if (track >= 1 && range > page) {
        // Example: 12 cells, range 100, page 20, pos 40 give 40 * 9 / 80 = 4, so the thumb is at
        // cell 5. The product is taken in long long so that large positions do not overflow.
        int thumb = int((long long)std::clamp(pos, 0, range - page) * (track - 1) /
                        std::max(1, range - page));
        at(1 + thumb, U'█');
    }
}

void PaintPopup(Canvas& c, const std::vector<win::MenuItem>& items, const PopupLayout& p,
                int highlight, const std::vector<bool>* enabled) {
    c.Fill(p.box, U' ', A(Style::kMenu));
    c.Box(p.box, A(Style::kMenu), false);
    for (int i = 0; i < int(items.size()); ++i) {
        int y = p.box.y + 1 + i;
        const win::MenuItem& item = items[std::size_t(i)];
        if (item.separator) {
            c.Put(p.box.x, y, U'├', A(Style::kMenu));
            for (int x = p.box.x + 1; x < p.box.Right() - 1; ++x)
                c.Put(x, y, U'─', A(Style::kMenu));
            c.Put(p.box.Right() - 1, y, U'┤', A(Style::kMenu));
            continue;
        }
        // A null `enabled` means every item applies; otherwise it needs an entry for each item,
        // separators included.
        bool on = !enabled || (*enabled)[std::size_t(i)];
        // The highlight wins over the greyed style, so a disabled item can still show as selected.
        Style s = i == highlight ? Style::kMenuHighlight : on ? Style::kMenu : Style::kMenuDisabled;
        if (i == highlight)
            c.Fill({p.box.x + 1, y, p.box.w - 2, 1}, U' ', A(s));
        MenuLabel l = ParseMenuLabel(item.text);
        PaintLabel(c, p.box.x + 2, y, l, s, p.textWidth);
        // Ends one cell before the column of the submenu arrow, so the two never overlap.
        if (!l.accel.empty())
            c.Text(p.box.Right() - 2 - int(l.accel.size()), y, l.accel, A(s));
        if (item.IsPopup())
            c.Put(p.box.Right() - 2, y, U'►', A(s));
    }
}

}  // namespace tui
