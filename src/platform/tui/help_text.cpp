/*
 * Lays out the help window's button row and body and wraps a topic's text to a width. WrapHelpBody
 * turns each line into cells that carry a character and a link index, gathers flowing lines into
 * one paragraph, and passes paragraphs and standing lines to WrapUnit. That breaks the cells into
 * rows, and RunsOf joins neighbours with the same link into runs. Because the link travels with
 * each cell, joining and wrapping do not lose it.
 */
#include "platform/tui/help_text.h"

#include <algorithm>

#include "platform/tui/canvas.h"
#include "platform/win/help.h"

namespace tui {

std::vector<HelpButtonSlot> HelpButtons(const FrameLayout& f) {
    std::vector<HelpButtonSlot> slots;
    // One free cell goes before each button: "[Inhalt]" takes 8 cells from client.x + 1, so the
    // next starts at client.x + 10.
    int x = f.client.x + 1;
    const std::pair<const char32_t*, HelpButton> kButtons[] = {
        {U"[Inhalt]", HelpButton::kIndex},
        {U"[Zurück]", HelpButton::kBack},
        {U"[Schließen]", HelpButton::kClose}};
    for (const auto& [text, button] : kButtons) {
        int w = int(std::u32string_view(text).size());
        slots.push_back({{x, f.client.y, w, 1}, button});
        x += w + 1;
    }
    return slots;
}

int HelpTextWidth(const FrameLayout& f) {
    return std::max(1, HelpBody(f).w - 2);
}

CellRect HelpBody(const FrameLayout& f) {
    CellRect body = f.client;
    // The button row and the row after it are left out of the body.
    body.y += 2;
    body.h = std::max(0, body.h - 2);
    return body;
}

namespace {

struct HelpCell {
    char32_t ch;
    int link;
};

// One body line as cells, each marked with the link it belongs to (link spans are byte
// offsets into the UTF-8 line).
std::vector<HelpCell> HelpCells(const win::HelpTopic& topic, int line) {
    const std::string& s = topic.body[std::size_t(line)];
    // -1 means no link. Spans are clamped to the line, and where two overlap the later link wins.
    std::vector<int> owner(s.size() + 1, -1);
    for (int k = 0; k < int(topic.links.size()); ++k) {
        const win::HelpLink& l = topic.links[std::size_t(k)];
        if (l.line != line)
            continue;
        std::size_t from = std::min(s.size(), std::size_t(std::max(0, l.column)));
        std::size_t to = std::min(s.size(), from + std::size_t(std::max(0, l.length)));
        for (std::size_t b = from; b < to; ++b)
            owner[b] = k;
    }
    std::vector<HelpCell> cells;
    std::size_t at = 0;
    while (at < s.size()) {
        // The length of the UTF-8 sequence that starts here (a stray byte counts alone).
        unsigned char lead = static_cast<unsigned char>(s[at]);
        std::size_t n = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        n = std::min(n, s.size() - at);
        // A character takes the link of its first byte, and a tab becomes one blank cell, so a
        // line that starts with a tab counts as indented later.
        for (char32_t ch : FromUtf8(std::string_view(s).substr(at, n)))
            cells.push_back({ch == U'\t' ? U' ' : ch, owner[at]});
        at += n;
    }
    return cells;
}

bool StandsAlone(const std::vector<HelpCell>& cells) {
    if (cells.empty() || cells[0].ch == U' ')
        return true;
    return cells.size() >= 2 && (cells[0].ch == U'-' || cells[0].ch == U'*') && cells[1].ch == U' ';
}

HelpRow RunsOf(const std::vector<HelpCell>& cells, std::size_t from, std::size_t to) {
    HelpRow row;
    for (std::size_t i = from; i < to; ++i) {
        if (row.empty() || row.back().link != cells[i].link)
            row.push_back({U"", cells[i].link});
        row.back().text.push_back(cells[i].ch);
    }
    return row;
}

void WrapUnit(const std::vector<HelpCell>& cells, int width, std::vector<HelpRow>& rows) {
    std::size_t indent = 0;
    while (indent < cells.size() && cells[indent].ch == U' ')
        ++indent;
    if (indent + 1 < cells.size() && (cells[indent].ch == U'-' || cells[indent].ch == U'*') &&
        cells[indent + 1].ch == U' ')
        indent += 2;  // a bullet's text lines up under its first word
    // An indent over half the width would leave continuation rows too narrow, so they start at the
    // margin: 12 of 20 columns becomes 0.
    if (int(indent) > width / 2)
        indent = 0;
    const std::size_t size = cells.size();
    std::size_t start = 0;
    bool first = true;
    while (true) {
        const std::size_t lead = first ? 0 : indent;
        const std::size_t room = std::size_t(std::max(1, width - int(lead)));
        std::size_t end = size;
        std::size_t next = size;
        if (size - start > room) {
            // Break at the last space that leaves the row within the width.
            std::size_t cut = start + room;
            while (cut > start && cells[cut].ch != U' ')
                --cut;
            // A break inside the first row's own indent would leave the bullet alone. "-
            // abcdefghij" at width 6 is cut within the word instead: "- abcd", "  efgh", "  ij".
            if (cut > start && cut > (first ? indent : 0)) {
                end = cut;
                next = cut;
            } else {
                end = start + room;
                next = end;
            }
        }
        while (end > start && cells[end - 1].ch == U' ')
            --end;
        HelpRow row;
        // The indent belongs to no link, even when a link goes on in this row.
        if (lead > 0)
            row.push_back({std::u32string(lead, U' '), -1});
        HelpRow text = RunsOf(cells, start, end);
        row.insert(row.end(), text.begin(), text.end());
        rows.push_back(std::move(row));
        while (next < size && cells[next].ch == U' ')
            ++next;
        if (next >= size)
            break;
        start = next;
        first = false;
    }
}

}  // namespace

std::vector<HelpRow> WrapHelpBody(const win::HelpTopic& topic, int width) {
    width = std::max(1, width);
    std::vector<HelpRow> rows;
    std::vector<HelpCell> paragraph;
    bool open = false;
    auto flush = [&] {
        if (open)
            WrapUnit(paragraph, width, rows);
        paragraph.clear();
        open = false;
    };
    for (int line = 0; line < int(topic.body.size()); ++line) {
        std::vector<HelpCell> cells = HelpCells(topic, line);
        while (!cells.empty() && cells.back().ch == U' ')
            cells.pop_back();
        // An empty line ends the paragraph and keeps a blank row of its own.
        if (cells.empty()) {
            flush();
            rows.emplace_back();
            continue;
        }
        if (StandsAlone(cells)) {
            flush();
            WrapUnit(cells, width, rows);
            continue;
        }
        // The joining blank has no link, so a link that ends a line does not run into the next.
        if (open)
            paragraph.push_back({U' ', -1});
        paragraph.insert(paragraph.end(), cells.begin(), cells.end());
        open = true;
    }
    // The last paragraph may have no line after it to close it.
    flush();
    return rows;
}

}  // namespace tui
