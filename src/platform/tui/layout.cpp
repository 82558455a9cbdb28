/*
 * Turns pixel and dialog-unit rectangles, window styles and menu texts into cell rectangles, and
 * turns mouse cells back into hit codes and scroll positions. The functions keep no state.
 * LayoutFrame divides a window into its parts and HitTest reads that same result, so a click is
 * judged by the layout the frame was given. Menu bar and popup widths both come from
 * ParseMenuLabel, so marks that are not shown take no room.
 */
#include "platform/tui/layout.h"

#include <algorithm>

#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/win/dialog.h"

namespace tui {

// Integer division cuts toward zero, so negatives are mirrored to round alike: 12 / 8 gives 2 and
// -12 / 8 gives -2. The divisor must be positive.
int RoundDiv(int value, int divisor) {
    if (value >= 0)
        return (value + divisor / 2) / divisor;
    return -((-value + divisor / 2) / divisor);
}

CellRect PixelsToCells(const win::Rect& p) {
    // The edges are rounded, not the width: x 3 and w 10 give columns 0 to 2, and a neighbour
    // starting at pixel 13 begins at column 2 without a gap.
    int x0 = RoundDiv(p.x, kPixelsPerColumn), x1 = RoundDiv(p.x + p.w, kPixelsPerColumn);
    int y0 = RoundDiv(p.y, kPixelsPerRow), y1 = RoundDiv(p.y + p.h, kPixelsPerRow);
    // A rectangle whose edges round to the same cell still gets one cell.
    return {x0, y0, std::max(1, x1 - x0), std::max(1, y1 - y0)};
}

CellRect DluToCells(int x, int y, int w, int h, int originX, int originY) {
    // A cell is the terminal's character: the base units are one cell each way.
    win::Rect r = win::DialogUnitsToScreen(win::DlgRect{x, y, w, h}, win::DialogBaseUnits{1, 1});
    return {originX + r.x, originY + r.y, r.w, r.h};
}

// No style bit is read for `maximized`, which stays false until the caller sets it.
FrameParts FramePartsOf(unsigned style) {
    FrameParts s;
    s.caption = (style & win::WS_CAPTION) != 0;
    s.sysMenu = (style & win::WS_SYSMENU) != 0;
    s.minimizeBox = (style & win::WS_MINIMIZEBOX) != 0;
    s.maximizeBox = (style & win::WS_MAXIMIZEBOX) != 0;
    s.thickFrame = (style & win::WS_THICKFRAME) != 0;
    s.vScroll = (style & win::WS_VSCROLL) != 0;
    s.hScroll = (style & win::WS_HSCROLL) != 0;
    return s;
}

FrameLayout LayoutFrame(const CellRect& outer, const FrameParts& parts, int menuRows) {
    FrameLayout f;
    f.outer = outer;
    f.parts = parts;
    const int top = outer.y, left = outer.x;
    const int right = outer.Right() - 1;  // frame column
    // Each box takes 3 cells from what is left, and is dropped if they are not there. At width 10
    // the interior is 8 cells: the system box and the maximize box take 6, the minimize box is
    // left out, and the title gets 2.
    int x0 = left + 1, x1 = right;        // caption interior [x0, x1)
    if (parts.sysMenu && x1 - x0 >= 3) {
        f.sysMenuBox = {x0, top, 3, 1};
        x0 += 3;
    }
    if (parts.maximizeBox && x1 - x0 >= 3) {
        f.maximizeBox = {x1 - 3, top, 3, 1};
        x1 -= 3;
    }
    if (parts.minimizeBox && x1 - x0 >= 3) {
        f.minimizeBox = {x1 - 3, top, 3, 1};
        x1 -= 3;
    }
    f.captionText = {x0, top, std::max(0, x1 - x0), 1};
    int y = top + 1;
    const int inner = std::max(0, outer.w - 2);
    const int bottom = outer.Bottom() - 1;  // frame row
    if (menuRows > 0) {
        // Menu rows that would run over the bottom frame row are cut off.
        int rows = std::min(menuRows, std::max(0, bottom - y));
        f.menuBar = {left + 1, y, inner, rows};
        y += rows;
    }
    CellRect client{left + 1, y, inner, std::max(0, bottom - y)};
    // The horizontal bar goes first, so the vertical one is measured on the shortened client and
    // ends above it.
    if (parts.hScroll && client.h > 0) {
        f.hScroll = {client.x, client.Bottom() - 1, client.w, 1};
        client.h -= 1;
    }
    if (parts.vScroll && client.w > 0) {
        f.vScroll = {client.Right() - 1, client.y, 1, client.h};
        client.w -= 1;
        if (f.hScroll.w > 0)
            f.hScroll.w -= 1;  // the corner stays empty
    }
    f.client = client;
    return f;
}

int HitTest(const FrameLayout& f, int x, int y) {
    const CellRect& o = f.outer;
    if (!o.Contains(x, y))
        return win::HTNOWHERE;
    const bool sizing = f.parts.thickFrame && !f.parts.maximized;
    const bool leftEdge = x == o.x, rightEdge = x == o.Right() - 1;
    const bool topEdge = y == o.y, bottomEdge = y == o.Bottom() - 1;
    // Corners come before the other edges, since they belong to two at once. Without a sizing
    // frame a top corner counts as caption.
    if (topEdge && (leftEdge || rightEdge))
        return sizing ? (leftEdge ? win::HTTOPLEFT : win::HTTOPRIGHT) : win::HTCAPTION;
    if (bottomEdge || leftEdge || rightEdge) {
        if (!sizing)
            return win::HTNOWHERE;  // a dialog frame: the border, no sizing
        if (bottomEdge)
            return leftEdge ? win::HTBOTTOMLEFT : rightEdge ? win::HTBOTTOMRIGHT : win::HTBOTTOM;
        // The frame cells next to a corner size both ways, as the corner segments do.
        if (y == o.y + 1)
            return leftEdge ? win::HTTOPLEFT : win::HTTOPRIGHT;
        return leftEdge ? win::HTLEFT : win::HTRIGHT;
    }
    if (topEdge) {
        if (f.sysMenuBox.Contains(x, y))
            return win::HTSYSMENU;
        if (f.minimizeBox.Contains(x, y))
            return win::HTREDUCE;
        if (f.maximizeBox.Contains(x, y))
            return win::HTZOOM;
        return win::HTCAPTION;
    }
    if (f.menuBar.Contains(x, y))
        return win::HTMENU;
    if (f.vScroll.Contains(x, y))
        return win::HTVSCROLL;
    if (f.hScroll.Contains(x, y))
        return win::HTHSCROLL;
    if (f.client.Contains(x, y))
        return win::HTCLIENT;
    return win::HTNOWHERE;  // the empty corner between the scroll bars
}

MenuLabel ParseMenuLabel(const std::string& ansi) {
    MenuLabel label;
    std::u32string all = FromAnsi(ansi);
    std::u32string* out = &label.text;
    for (std::size_t i = 0; i < all.size(); ++i) {
        char32_t ch = all[i];
        // Only the first tab switches to the accelerator; a later one stays in its text.
        if (ch == U'\t' && out == &label.text) {
            out = &label.accel;
            continue;
        }
        // "&Datei\tF3" gives text "Datei", mnemonic 0 and accelerator "F3". A doubled mark stands
        // for one '&', a single one at the very end is kept, and the first real mark sets the
        // mnemonic.
        if (ch == U'&' && i + 1 < all.size()) {
            ++i;
            if (all[i] != U'&' && out == &label.text && label.mnemonic < 0)
                label.mnemonic = int(label.text.size());
            *out += all[i];
            continue;
        }
        *out += ch;
    }
    return label;
}

char MnemonicKey(char32_t ch) {
    int b = dos::CodePointToAnsi(ch);
    if (b <= 0)
        return 0;
    std::string s(1, char(b));
    std::string up = dos::UpperAscii(s);
    unsigned char u = static_cast<unsigned char>(up[0]);
    // The lower-case accented letters lie 0x20 above their capitals; 0xF7 is the division sign and
    // has none.
    if (u >= 0xE0 && u <= 0xFE && u != 0xF7)
        u = static_cast<unsigned char>(u - 0x20);  // ä -> Ä and the like
    // Where char is signed, accented letters come out negative, so test for "none" with == 0.
    return char(u);
}

std::vector<BarSlot> LayoutMenuBar(const std::vector<win::MenuItem>& bar, int x, int y, int width,
                                   int* rows) {
    std::vector<BarSlot> slots;
    int col = 0, row = 0;
    for (const win::MenuItem& item : bar) {
        int w = int(ParseMenuLabel(item.text).text.size()) + 2;
        // An entry wider than the bar stays in column 0 instead of leaving an empty row before it.
        if (col > 0 && col + w > width) {
            col = 0;
            ++row;
        }
        slots.push_back({x + col, y + row, w});
        // "Datei" is 7 wide with its spaces, so the next entry starts at column 6, on the shared
        // space.
        col += w - 1;  // neighbours share the space between them
    }
    if (rows)
        *rows = bar.empty() ? 0 : row + 1;
    return slots;
}

PopupLayout LayoutPopup(const std::vector<win::MenuItem>& items, int x, int y, int screenW,
                        int screenH) {
    PopupLayout p;
    int text = 0, accel = 0;
    for (const win::MenuItem& item : items) {
        MenuLabel l = ParseMenuLabel(item.text);
        text = std::max(text, int(l.text.size()));
        accel = std::max(accel, int(l.accel.size()));
    }
    // Three cells part text and accelerator. Texts of 8 and 2 give 13, and the box is 17 wide with
    // a frame cell and a space on each side.
    p.textWidth = text + (accel > 0 ? accel + 3 : 0);
    p.box = KeepOnScreen({x, y, p.textWidth + 4, int(items.size()) + 2}, screenW, screenH);
    return p;
}

int ScrollBarPosition(int cell, int length, int pos, int range, int page) {
    int maxPos = std::max(0, range - page);
    if (length < 3)
        return pos;
    if (cell <= 0)
        return std::max(0, pos - 1);
    if (cell >= length - 1)
        return std::min(maxPos, pos + 1);
    int track = length - 2;
    // A track of one cell has no distance to scale by; the division below would be by zero.
    if (track <= 1)
        return pos;
    // With 12 cells, range 100 and page 20, cell 1 asks for 0, cell 5 for 4 * 80 / 9 = 35 and cell
    // 10 for 80.
    return std::clamp(int((long long)(cell - 1) * maxPos / (track - 1)), 0, maxPos);
}

CellRect KeepOnScreen(CellRect box, int screenW, int screenH) {
    if (box.Right() > screenW)
        box.x = screenW - box.w;
    if (box.Bottom() > screenH)
        box.y = screenH - box.h;
    // Done last, so a box too large for the screen keeps its top left corner in view and runs over
    // at the right and bottom.
    box.x = std::max(0, box.x);
    box.y = std::max(0, box.y);
    return box;
}

CellRect FitOnScreen(CellRect box, int screenW, int screenH) {
    // Shrinking comes first, so that the move afterwards can bring the whole box into view.
    box.w = std::min(box.w, screenW);
    box.h = std::min(box.h, screenH);
    return KeepOnScreen(box, screenW, screenH);
}

}  // namespace tui
