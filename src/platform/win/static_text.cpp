// How a static text control breaks its text into rows.
#include <algorithm>

#include "platform/win/dialog.h"

namespace win {

// Breaks the text into rows at CR, LF or CR LF, then wraps each line at spaces to at most `width`
// characters, so an empty line, or a break at the very end, still gives an empty row.
std::vector<std::string> WrapText(std::string_view text, int width) {
    width = std::max(1, width);
    std::vector<std::string> rows;
    std::size_t at = 0;
    for (;;) {
        std::size_t end = text.find_first_of("\r\n", at);
        std::string_view line = text.substr(at, end == std::string_view::npos ? end : end - at);
        do {
            if (int(line.size()) <= width) {
                rows.emplace_back(line);
                break;
            }
            // Searching from index `width` itself lets a word fill the row: "aaa bb" at width 3
            // cuts at 3 and gives "aaa" and "bb".
            std::size_t cut = line.rfind(' ', std::size_t(width));
            if (cut == std::string_view::npos || cut == 0)
                cut = std::size_t(width);
            rows.emplace_back(line.substr(0, cut));
            line.remove_prefix(cut);
            if (!line.empty() && line.front() == ' ')
                line.remove_prefix(1);
        } while (!line.empty());
        if (end == std::string_view::npos)
            break;
        at = end + (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n' ? 2 : 1);
    }
    return rows;
}

}  // namespace win
