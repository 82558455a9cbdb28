// The painter of window frames and of what frames hold: caption and boxes, the border,
// scroll bars, and popup menus. Views use it; it keeps no state.
#pragma once

#include <string>
#include <vector>

#include "platform/tui/canvas.h"
#include "platform/tui/layout.h"
#include "platform/win/menu.h"

namespace tui {

inline Attr A(Style s, bool underline = false) {
    return Attr{s, underline};
}

// The text cut to `width` code points.
std::u32string Fit(std::u32string text, int width);
// A caption cut to `width` code points: one that does not fit ends in "..." after the last
// whole word that leaves room for it (a single word too long for the room is cut).
std::u32string FitCaption(std::u32string text, int width);

// A label with its mnemonic underlined, at most `maxWidth` cells; answers the column after it.
int PaintLabel(Canvas& c, int x, int y, const MenuLabel& l, Style s, int maxWidth);

// The frame of a window: border (double for a sizing frame), caption with its title and
// boxes, and the client area filled in `client`.
void PaintFrame(Canvas& c, const FrameLayout& f, const std::u32string& title, bool active,
                Style client);

// A scroll bar: arrows at the ends, the thumb where `pos` is in `range` with `page` shown.
void PaintScrollBar(Canvas& c, const CellRect& bar, bool vertical, int pos, int range, int page);

// A popup menu; `enabled` (one per item) greys items that do not apply.
void PaintPopup(Canvas& c, const std::vector<win::MenuItem>& items, const PopupLayout& popup,
                int highlight, const std::vector<bool>* enabled);

}  // namespace tui
