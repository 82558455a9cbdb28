// A grid of character cells that the desktop draws into; the terminal copies it to the
// screen. Keeping the picture apart from ncurses lets tests read what would be shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace tui {

// What a cell looks like; the terminal maps each style to colours of the Windows 3.x scheme.
enum class Style : std::uint8_t {
    kDesktop,          // the desktop background
    kFrame,            // window frames
    kCaptionActive,    // blue caption, white text
    kCaptionInactive,  // white caption, black text
    kMenu,             // menu bar and popups: black on white
    kMenuHighlight,    // the highlighted menu entry: white on blue
    kMenuDisabled,     // grey text on white
    kClient,           // window client: black on white
    kDialog,           // dialog and message box background: black on grey
    kDialogDisabled,   // grey text on the dialog
    kFocus,            // the focused control's text: white on blue
    kEdit,             // edit fields and list boxes: black on white
    kSelected,         // selected list entries: white on blue
    kScrollBar,        // scroll bars: black on grey
    kLink,             // help links: green on white
    kDos,              // DOS window: grey on black
    kIconStop,         // white on red
    kIconQuestion,     // white on blue
    kIconExclamation,  // black on yellow
    kHelpMarker,       // the help cursor "?": black on yellow
    kField,            // one-line edit fields: black on white, on cyan where white is grey
    kCount
};

struct Attr {
    Style style = Style::kDesktop;
    bool underline = false;
    friend bool operator==(const Attr&, const Attr&) = default;
};

struct Cell {
    char32_t ch = U' ';
    Attr attr;
    friend bool operator==(const Cell&, const Cell&) = default;
};

struct CellRect {
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;
    bool Contains(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
    int Right() const { return x + w; }   // one past the last column
    int Bottom() const { return y + h; }  // one past the last row
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

CellRect Intersect(const CellRect& a, const CellRect& b);

class Canvas {
  public:
    Canvas(int width = 0, int height = 0) { Resize(width, height); }
    void Resize(int width, int height);
    int Width() const { return width_; }
    int Height() const { return height_; }

    // Drawing is clipped to the clip rectangle (the whole canvas by default).
    void SetClip(const CellRect& clip) { clip_ = Intersect(clip, {0, 0, width_, height_}); }
    void ResetClip() { clip_ = {0, 0, width_, height_}; }

    void Put(int x, int y, char32_t ch, Attr attr);
    void Fill(const CellRect& rect, char32_t ch, Attr attr);
    // Writes code points from x on; answers the column after the last one written.
    int Text(int x, int y, std::u32string_view text, Attr attr);
    // Changes the attributes of cells, keeping their characters (drop shadows, selections).
    void Restyle(const CellRect& rect, Attr attr);
    // A box outline; `doubleLine` for sizing frames.
    void Box(const CellRect& rect, Attr attr, bool doubleLine);

    const Cell& At(int x, int y) const { return cells_[std::size_t(y * width_ + x)]; }
    // A row as UTF-8, trailing spaces removed.
    std::string RowText(int y) const;
    // The whole picture as UTF-8 lines.
    std::string Dump() const;

  private:
    int width_ = 0;
    int height_ = 0;
    CellRect clip_;
    std::vector<Cell> cells_;
};

// Code points of ANSI (1252) text and of UTF-8 text (malformed bytes become U+FFFD).
std::u32string FromAnsi(std::string_view ansi);
std::u32string FromUtf8(std::string_view utf8);
std::string ToUtf8(std::u32string_view text);

}  // namespace tui
