// How the window model maps onto character cells.
//
// Screen pixels: 8 pixels make a column, 16 a row, origin at the top left of the terminal;
// a window's edges are rounded to the nearest cell edge, so windows that touch in pixels
// touch in cells. Dialog units: 4 make a column and 8 a row (a dialog unit is a quarter of
// the 8-pixel character width and an eighth of its 16-pixel height).
//
// A framed window: row 0 is the caption (its first and last cells are the top corners of
// the frame), then the menu bar rows, then the client; the frame is the left and right
// columns and the bottom row.
#pragma once

#include <string>
#include <vector>

#include "platform/tui/canvas.h"
#include "platform/win/menu.h"
#include "platform/win/win_types.h"

namespace tui {

inline constexpr int kPixelsPerColumn = 8;
inline constexpr int kPixelsPerRow = 16;
inline constexpr int kDluPerColumn = 4;
inline constexpr int kDluPerRow = 8;

// Rounds to the nearest multiple, halves away from zero (as a division, for negatives too).
int RoundDiv(int value, int divisor);

CellRect PixelsToCells(const win::Rect& pixels);
// A dialog-unit rectangle inside a client whose top left cell is (originX, originY).
CellRect DluToCells(int x, int y, int w, int h, int originX, int originY);

// What a window's frame holds.
struct FrameParts {
    bool caption = true;
    bool sysMenu = true;
    bool minimizeBox = false;
    bool maximizeBox = false;
    bool thickFrame = false;  // sizing frame (double line), otherwise a dialog frame
    bool vScroll = false;
    bool hScroll = false;
    bool maximized = false;  // maximized: the frame does not size
};
FrameParts FramePartsOf(unsigned style);

// Where each part of a laid-out window is.
struct FrameLayout {
    CellRect outer;
    FrameParts parts;
    CellRect sysMenuBox;   // empty when absent
    CellRect minimizeBox;  // empty when absent
    CellRect maximizeBox;  // empty when absent
    CellRect captionText;  // the caption between the boxes
    CellRect menuBar;      // the menu rows (empty when the window has no menu)
    CellRect client;       // inside the frame, below the menu, without scroll bars
    CellRect vScroll;      // right column of the client area, when present
    CellRect hScroll;      // bottom row of the client area, when present
};
FrameLayout LayoutFrame(const CellRect& outer, const FrameParts& parts, int menuRows);

// The hit-test code of a cell (HTNOWHERE outside the window).
int HitTest(const FrameLayout& frame, int x, int y);

// The menu bar: where each entry's text is. Entries are separated by one space and wrap
// onto further rows when the bar is too narrow, as Windows wraps a menu bar.
struct BarSlot {
    int x = 0;
    int y = 0;
    int width = 0;  // the text without the '&' marks and a space each side (shared with the
                    // neighbours)
};
std::vector<BarSlot> LayoutMenuBar(const std::vector<win::MenuItem>& bar, int x, int y, int width,
                                   int* rows);

// A popup below or beside an anchor: the box with its frame, one row per item.
struct PopupLayout {
    CellRect box;
    int textWidth = 0;  // the items' text column width
};
PopupLayout LayoutPopup(const std::vector<win::MenuItem>& items, int x, int y, int screenW,
                        int screenH);

// A menu text split at its '&' marks: the text and the index of the mnemonic (-1: none).
// A tab separates an accelerator text, which goes into `accel`.
struct MenuLabel {
    std::u32string text;
    int mnemonic = -1;
    std::u32string accel;
};
MenuLabel ParseMenuLabel(const std::string& ansi);

// The character a key press selects a mnemonic with (upper case ANSI letter), or 0.
char MnemonicKey(char32_t ch);

// The position a click on a scroll bar of `length` cells asks for (`cell` counted from its
// start): the arrows step by one, the track jumps there.
int ScrollBarPosition(int cell, int length, int pos, int range, int page);

// Keeps a box of the given size on a screen: moved left and up as far as needed, never
// beyond the top left corner.
CellRect KeepOnScreen(CellRect box, int screenW, int screenH);
// The same for a box that may be larger than the screen: it is made as small as the screen.
CellRect FitOnScreen(CellRect box, int screenW, int screenH);

}  // namespace tui
