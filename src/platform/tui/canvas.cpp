/*
 * Keeps the picture as one row-major array of cells and turns it back into text. Fill, Text and
 * Box draw through Put, which tests each cell against the clip rectangle; Restyle clips its whole
 * rectangle once instead. The clip always lies within the canvas, so passing it is also the bounds
 * check for the array. RowText and Dump read the characters back, without regard to clip or
 * attributes.
 */
#include "platform/tui/canvas.h"

#include <algorithm>

#include "platform/dos/codepage.h"

namespace tui {

// Rectangles that only touch do not overlap: x = 0, w = 5 and x = 5 give a width of 0. Columns 2
// to 7 and 5 to 14 give x = 5, w = 3.
CellRect Intersect(const CellRect& a, const CellRect& b) {
    int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    int x1 = std::min(a.Right(), b.Right()), y1 = std::min(a.Bottom(), b.Bottom());
    if (x1 <= x0 || y1 <= y0)
        return {x0, y0, 0, 0};
    return {x0, y0, x1 - x0, y1 - y0};
}

// The old picture is discarded, not copied over. The clip is reset with it, as the former one
// could reach beyond the new cells.
void Canvas::Resize(int width, int height) {
    width_ = std::max(0, width);
    height_ = std::max(0, height);
    cells_.assign(std::size_t(width_ * height_), Cell{});
    ResetClip();
}

void Canvas::Put(int x, int y, char32_t ch, Attr attr) {
    if (!clip_.Contains(x, y))
        return;
    // Control characters would upset the terminal; show them as a centred dot.
    if (ch < 0x20 || (ch >= 0x7F && ch < 0xA0))
        ch = U'\u00B7';
    cells_[std::size_t(y * width_ + x)] = Cell{ch, attr};
}

void Canvas::Fill(const CellRect& rect, char32_t ch, Attr attr) {
    for (int y = rect.y; y < rect.Bottom(); ++y)
        for (int x = rect.x; x < rect.Right(); ++x)
            Put(x, y, ch, attr);
}

// Clipped characters count too: five characters from column 78 of an 80-column canvas answer 83.
int Canvas::Text(int x, int y, std::u32string_view text, Attr attr) {
    for (char32_t ch : text)
        Put(x++, y, ch, attr);
    return x;
}

void Canvas::Restyle(const CellRect& rect, Attr attr) {
    CellRect r = Intersect(rect, clip_);
    for (int y = r.y; y < r.Bottom(); ++y)
        for (int x = r.x; x < r.Right(); ++x)
            cells_[std::size_t(y * width_ + x)].attr = attr;
}

// The edges leave out the corners, which are put last; a box of 2 by 2 is corners only. The inside
// keeps its contents.
void Canvas::Box(const CellRect& r, Attr attr, bool doubleLine) {
    if (r.w < 2 || r.h < 2)
        return;
    const char32_t h = doubleLine ? U'═' : U'─', v = doubleLine ? U'║' : U'│';
    const char32_t tl = doubleLine ? U'╔' : U'┌', tr = doubleLine ? U'╗' : U'┐';
    const char32_t bl = doubleLine ? U'╚' : U'└', br = doubleLine ? U'╝' : U'┘';
    for (int x = r.x + 1; x < r.Right() - 1; ++x) {
        Put(x, r.y, h, attr);
        Put(x, r.Bottom() - 1, h, attr);
    }
    for (int y = r.y + 1; y < r.Bottom() - 1; ++y) {
        Put(r.x, y, v, attr);
        Put(r.Right() - 1, y, v, attr);
    }
    Put(r.x, r.y, tl, attr);
    Put(r.Right() - 1, r.y, tr, attr);
    Put(r.x, r.Bottom() - 1, bl, attr);
    Put(r.Right() - 1, r.Bottom() - 1, br, attr);
}

// The row must exist, since At does not check it. A row of spaces gives an empty string, whatever
// its colours.
std::string Canvas::RowText(int y) const {
    std::u32string row;
    for (int x = 0; x < width_; ++x)
        row += At(x, y).ch;
    while (!row.empty() && row.back() == U' ')
        row.pop_back();
    return ToUtf8(row);
}

std::string Canvas::Dump() const {
    std::string out;
    for (int y = 0; y < height_; ++y)
        out += RowText(y) + "\n";
    return out;
}

std::u32string FromAnsi(std::string_view ansi) {
    std::u32string out;
    out.reserve(ansi.size());
    // The cast matters where char is signed: bytes from 0x80 up would otherwise turn negative.
    for (char c : ansi)
        out += dos::AnsiToCodePoint(static_cast<unsigned char>(c));
    return out;
}

std::u32string FromUtf8(std::string_view utf8) {
    std::u32string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        // DecodeUtf8 moves i forward itself, and the loop depends on that to end.
        char32_t cp = dos::DecodeUtf8(utf8, i);
        out += cp == 0xFFFFFFFF ? U'\uFFFD' : cp;
    }
    return out;
}

std::string ToUtf8(std::u32string_view text) {
    std::string out;
    for (char32_t ch : text)
        dos::AppendUtf8(out, ch);
    return out;
}

}  // namespace tui
