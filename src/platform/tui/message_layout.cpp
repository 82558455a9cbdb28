#include "platform/tui/message_layout.h"

#include <algorithm>

#include "platform/crt/crt_window.h"
#include "platform/tui/canvas.h"

namespace tui {

namespace {

constexpr int kIndent = 2;

std::string_view TrimRight(std::string_view s) {
    while (!s.empty() && s.back() == ' ')
        s.remove_suffix(1);
    return s;
}

std::string_view TrimLeft(std::string_view s) {
    while (!s.empty() && s.front() == ' ')
        s.remove_prefix(1);
    return s;
}

// Whether `s` holds something to read: a letter or a digit (ANSI letters included).
bool HasText(std::string_view s) {
    return std::any_of(s.begin(), s.end(), [](char ch) {
        const unsigned char u = static_cast<unsigned char>(ch);
        return u >= 0x80 || (u >= '0' && u <= '9') || ((u | 0x20) >= 'a' && (u | 0x20) <= 'z');
    });
}

}  // namespace

std::vector<std::string> MessageLineRows(std::string_view line, int width) {
    width = std::max(1, width);
    // The rows after the first are indented, so that they read as the line's continuation.
    const std::string indent(width > 2 * kIndent ? std::size_t(kIndent) : 0, ' ');
    std::vector<std::string> rows;
    std::string_view lead;
    line = TrimRight(line);
    for (;;) {
        const std::size_t w = std::size_t(width) - lead.size();
        if (line.size() <= w || !HasText(line.substr(w))) {
            rows.push_back(std::string(lead) + std::string(TrimRight(line.substr(0, w))));
            return rows;
        }
        std::size_t cut = line.rfind(' ', w);
        std::string_view row = cut == std::string_view::npos ? "" : TrimRight(line.substr(0, cut));
        if (row.empty()) {
            cut = w;
            row = line.substr(0, w);
        }
        rows.push_back(std::string(lead) + std::string(row));
        line = TrimLeft(line.substr(cut));
        lead = indent;
    }
}

std::vector<std::u32string> MessageRows(const crt::CrtWindow& text, int width, int height) {
    std::vector<std::u32string> rows;
    if (width <= 0 || height <= 0)
        return rows;
    const int top = text.ViewRow();
    const int cursor = text.CursorRow();
    const bool following = cursor >= top && cursor < top + height;
    // Following the cursor, the rows below it are empty and need no room, nor does the
    // cursor's own row while nothing is written on it.
    int end = top + height;
    if (following)
        end = text.Line(cursor).empty() ? cursor : cursor + 1;
    end = std::min(end, crt::CrtWindow::kLines);
    for (int row = top; row < end; ++row) {
        std::string_view line = text.Line(row);
        const std::size_t from = std::min(line.size(), std::size_t(text.ViewColumn()));
        for (const std::string& part : MessageLineRows(line.substr(from), width))
            rows.push_back(FromAnsi(part));
        if (!following && int(rows.size()) >= height)
            break;
    }
    if (int(rows.size()) > height) {
        if (following)
            rows.erase(rows.begin(), rows.end() - height);
        else
            rows.resize(std::size_t(height));
    }
    return rows;
}

}  // namespace tui
