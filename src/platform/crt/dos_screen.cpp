/*
 * Turns a terminal's byte stream into a grid of characters. Feed cuts the bytes into escape
 * sequences, control codes and UTF-8 characters and hands them to Escape, Control and Put, which
 * share the grid and the cursor. A unit cut off at the end of one call waits in pending_ and is
 * completed by the next, so the caller may split its output anywhere.
 */
#include "platform/crt/dos_screen.h"

#include <algorithm>

#include "platform/dos/codepage.h"

namespace crt {

DosScreen::DosScreen() {
    Clear();
}

// Also homes the cursor, but leaves the bell count and pending_ alone.
void DosScreen::Clear() {
    rows_.assign(kRows, std::u32string(kColumns, U' '));
    cx_ = cy_ = 0;
}

// Keeps the column. On the bottom row the top row is dropped and a blank one added below, while
// the cursor stays on row 24.
void DosScreen::LineFeed() {
    if (cy_ + 1 < kRows) {
        ++cy_;
        return;
    }
    rows_.erase(rows_.begin());
    rows_.emplace_back(kColumns, U' ');
}

void DosScreen::Put(char32_t ch) {
    // Wrapping waits for the next character: once column 79 is written cx_ stays at 80, so 80
    // characters followed by CR LF move down one row, not two.
    if (cx_ >= kColumns) {
        cx_ = 0;
        LineFeed();
    }
    rows_[std::size_t(cy_)][std::size_t(cx_)] = ch;
    ++cx_;
}

void DosScreen::Control(char32_t ch) {
    switch (ch) {
        case U'\r':
            cx_ = 0;
            break;
        case U'\n':
            LineFeed();
            break;
        case U'\b':
            if (cx_ > 0)
                --cx_;
            break;
        case U'\t':
            // Writes at least one space over what is there: from column 3, five spaces lead to
            // column 8.
            do
                Put(U' ');
            while (cx_ % 8 != 0 && cx_ < kColumns);
            break;
        case 0x07:
            ++bells_;
            break;
        case 0x0C:
            Clear();
            break;
        default:
            break;
    }
}

void DosScreen::Escape(std::string_view seq) {
    if (seq == "\033c") {
        Clear();
        return;
    }
    if (seq.size() < 3 || seq[1] != '[')
        return;
    char final = seq.back();
    // What lies between '[' and the final byte: "12;5" in "\033[12;5H", giving p = {12, 5}.
    // Missing numbers stay 0, and those after the second are ignored.
    std::string_view params = seq.substr(2, seq.size() - 3);
    int p[2] = {0, 0};
    int count = 0;
    for (char c : params) {
        if (c >= '0' && c <= '9') {
            if (count < 2)
                p[count] = p[count] * 10 + (c - '0');
        } else if (c == ';') {
            ++count;
        } else {
            return;  // private modes and the like
        }
    }
    switch (final) {
        case 'J':
            if (p[0] == 2 || p[0] == 3)
                Clear();
            else if (p[0] == 0) {
                // With a wrap still due cx_ is 80, and nothing in this row is erased.
                std::fill(rows_[std::size_t(cy_)].begin() + std::min(cx_, kColumns),
                          rows_[std::size_t(cy_)].end(), U' ');
                for (int r = cy_ + 1; r < kRows; ++r)
                    rows_[std::size_t(r)].assign(kColumns, U' ');
            }
            break;
        case 'H':
        case 'f':
            // Positions count from 1, and a missing or zero one means 1: 12;5 becomes row 11,
            // column 4.
            cy_ = std::clamp((p[0] ? p[0] : 1) - 1, 0, kRows - 1);
            cx_ = std::clamp((p[1] ? p[1] : 1) - 1, 0, kColumns - 1);
            break;
        case 'K':
            if (p[0] == 0)
                std::fill(rows_[std::size_t(cy_)].begin() + std::min(cx_, kColumns),
                          rows_[std::size_t(cy_)].end(), U' ');
            else if (p[0] == 2)
                rows_[std::size_t(cy_)].assign(kColumns, U' ');
            break;
        default:
            break;
    }
}

void DosScreen::Feed(std::string_view bytes) {
    std::string data = pending_ + std::string(bytes);
    pending_.clear();
    std::size_t i = 0;
    while (i < data.size()) {
        unsigned char c = static_cast<unsigned char>(data[i]);
        if (c == 0x1B) {
            // An escape sequence: ESC c, or CSI parameters and a final byte; other ESC x dropped.
            if (i + 1 >= data.size()) {
                pending_ = data.substr(i);
                return;
            }
            if (data[i + 1] != '[') {
                Escape(data.substr(i, 2));
                i += 2;
                continue;
            }
            std::size_t j = i + 2;
            while (j < data.size() && !(data[j] >= 0x40 && data[j] <= 0x7E))
                ++j;
            if (j >= data.size()) {
                pending_ = data.substr(i);
                return;
            }
            Escape(std::string_view(data).substr(i, j + 1 - i));
            i = j + 1;
            continue;
        }
        if (c < 0x20) {
            Control(c);
            ++i;
            continue;
        }
        if (c >= 0x80) {
            int len = (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
            // Without this wait a character split between two calls would be decoded as malformed.
            // A stray byte gets length 1 and goes on to DecodeUtf8, which steps over it.
            if (i + std::size_t(len) > data.size()) {
                pending_ = data.substr(i);
                return;
            }
        }
        char32_t cp = dos::DecodeUtf8(data, i);
        Put(cp == 0xFFFFFFFF ? U'\uFFFD' : cp);
    }
}

std::string DosScreen::RowText(int row) const {
    std::u32string r = rows_[std::size_t(row)];
    while (!r.empty() && r.back() == U' ')
        r.pop_back();
    std::string out;
    for (char32_t ch : r)
        dos::AppendUtf8(out, ch);
    return out;
}

}  // namespace crt
