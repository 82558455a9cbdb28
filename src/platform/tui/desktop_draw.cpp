// The desktop's layout and drawing.
#include <algorithm>

#include "platform/crt/crt_window.h"
#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/tui/desktop.h"
#include "platform/tui/desktop_internal.h"

namespace tui {

namespace detail {

// Lays the buttons left to right on the first client row, each as wide as its label, with one free
// column between them. With the client at x = 10, [Inhalt] takes columns 11 to 18, [Zurück] starts
// at 20 and [Schließen] at 29. The slots are not cut to the client width; DrawHelp clips them when
// it draws.
std::vector<HelpButtonSlot> HelpButtons(const FrameLayout& f) {
    std::vector<HelpButtonSlot> slots;
    int x = f.client.x + 1;
    const std::pair<const char32_t*, HelpButton> kButtons[] = {
        {U"[Inhalt]", HelpButton::kIndex},
        {U"[Zurück]", HelpButton::kBack},
        {U"[Schließen]", HelpButton::kClose}};
    for (const auto& [text, button] : kButtons) {
        // Counted in char32_t, so ü and ß take one cell each, as they do on the canvas.
        int w = int(std::u32string_view(text).size());
        slots.push_back({{x, f.client.y, w, 1}, button});
        x += w + 1;
    }
    return slots;
}

// One column stays free on either side of the text; DrawHelp starts its rows at body.x + 1 to
// match.
int HelpTextWidth(const FrameLayout& f) {
    return std::max(1, HelpBody(f).w - 2);
}

// The first client row holds the buttons and the second the topic's title, which DrawHelp writes
// at body.y - 1. The body is what remains, with height 0 when the client has two rows or fewer.
CellRect HelpBody(const FrameLayout& f) {
    CellRect body = f.client;
    body.y += 2;
    body.h = std::max(0, body.h - 2);
    return body;
}

namespace {

// `link` is an index into the topic's links, or -1 for plain text.
struct HelpCell {
    char32_t ch;
    int link;
};

// One body line as cells, each marked with the link it belongs to (link spans are byte
// offsets into the UTF-8 line).
std::vector<HelpCell> HelpCells(const win::HelpTopic& topic, int line) {
    const std::string& s = topic.body[std::size_t(line)];
    // One owner for each byte, -1 where no link covers it. Where two links overlap, the later one
    // in the topic's list wins.
    std::vector<int> owner(s.size() + 1, -1);
    for (int k = 0; k < int(topic.links.size()); ++k) {
        const win::HelpLink& l = topic.links[std::size_t(k)];
        if (l.line != line)
            continue;
        // Both ends are clamped to the line, so a bad span marks only bytes that exist: in a line
        // of 10 bytes, column 7 with length 5 marks bytes 7 to 9, and a negative length marks
        // none.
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
        // A sequence cut off by the end of the line must not read past it.
        n = std::min(n, s.size() - at);
        // The whole character belongs to the link that owns its first byte. A tab becomes a single
        // space, so the wrapping code has just one kind of blank to look for.
        for (char32_t ch : FromUtf8(std::string_view(s).substr(at, n)))
            cells.push_back({ch == U'\t' ? U' ' : ch, owner[at]});
        at += n;
    }
    return cells;
}

// Tells the lines that keep a row of their own from those that flow into a paragraph: indented
// lines, and bullets written as "- " or "* ". A dash followed directly by a letter still flows.
// The test for empty comes first because cells[0] is read after it.
bool StandsAlone(const std::vector<HelpCell>& cells) {
    if (cells.empty() || cells[0].ch == U' ')
        return true;
    return cells.size() >= 2 && (cells[0].ch == U'-' || cells[0].ch == U'*') && cells[1].ch == U' ';
}

// Groups the cells from `from` up to but not including `to` into runs with the same link, so that
// each run can be drawn with one attribute. Links -1, -1, 0, 0, -1 give three runs; an empty range
// gives an empty row.
HelpRow RunsOf(const std::vector<HelpCell>& cells, std::size_t from, std::size_t to) {
    HelpRow row;
    for (std::size_t i = from; i < to; ++i) {
        if (row.empty() || row.back().link != cells[i].link)
            row.push_back({U"", cells[i].link});
        row.back().text.push_back(cells[i].ch);
    }
    return row;
}

// Breaks one paragraph or standalone line into rows of at most `width` cells and appends them to
// `rows`. Rows after the first are indented to where the text of the first one begins. At least
// one row is added, and each further row consumes at least one cell, so the loop ends.
void WrapUnit(const std::vector<HelpCell>& cells, int width, std::vector<HelpRow>& rows) {
    std::size_t indent = 0;
    while (indent < cells.size() && cells[indent].ch == U' ')
        ++indent;
    if (indent + 1 < cells.size() && (cells[indent].ch == U'-' || cells[indent].ch == U'*') &&
        cells[indent + 1].ch == U' ')
        indent += 2;  // a bullet's text lines up under its first word
    // A deep indent would leave too little room for text, so the following rows then start at the
    // left edge. At width 20 an indent of 10 is kept and one of 11 is dropped.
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
        // The search starts on the cell just past the row, so a word that ends exactly at the edge
        // stays whole. With room for 10, "hello world" is 11 cells: the cut moves back from 10 to
        // the space at 5, and the next row starts at 6.
        if (size - start > room) {
            // Break at the last space that leaves the row within the width.
            std::size_t cut = start + room;
            while (cut > start && cells[cut].ch != U' ')
                --cut;
            // On the first row a space within the indent is no place to break, since it would
            // leave a blank row or a bare bullet. In that case, and for a word longer than the
            // row, the text is cut hard at the edge.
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
        // The indent carries no link, so a link that goes on in the next row is not underlined
        // across the blanks.
        if (lead > 0)
            row.push_back({std::u32string(lead, U' '), -1});
        HelpRow text = RunsOf(cells, start, end);
        row.insert(row.end(), text.begin(), text.end());
        rows.push_back(std::move(row));
        // The next row begins with a word. When only blanks are left the unit is finished, without
        // an empty row at its end.
        while (next < size && cells[next].ch == U' ')
            ++next;
        if (next >= size)
            break;
        start = next;
        first = false;
    }
}

}  // namespace

// Joins consecutive plain lines into paragraphs that refill the given width, while blank lines and
// those that stand alone keep their own rows. DrawHelp uses help_.scroll as an index into the
// result, so the same scroll position shows other text once the width changes.
std::vector<HelpRow> WrapHelpBody(const win::HelpTopic& topic, int width) {
    width = std::max(1, width);
    std::vector<HelpRow> rows;
    std::vector<HelpCell> paragraph;
    bool open = false;
    // Ends the paragraph gathered so far. It has to run before any other row is added, or the rows
    // would come out of order; with no paragraph open it adds nothing.
    auto flush = [&] {
        if (open)
            WrapUnit(paragraph, width, rows);
        paragraph.clear();
        open = false;
    };
    for (int line = 0; line < int(topic.body.size()); ++line) {
        std::vector<HelpCell> cells = HelpCells(topic, line);
        // A line of nothing but blanks or tabs ends up empty here and so counts as a blank line,
        // which separates paragraphs.
        while (!cells.empty() && cells.back().ch == U' ')
            cells.pop_back();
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
        // The line break becomes a space without a link, so a link at the end of one line and one
        // at the start of the next stay apart.
        if (open)
            paragraph.push_back({U' ', -1});
        paragraph.insert(paragraph.end(), cells.begin(), cells.end());
        open = true;
    }
    // The last paragraph has no line after it that would end it.
    flush();
    return rows;
}

}  // namespace detail

namespace {

Attr A(Style s, bool underline = false) {
    return Attr{s, underline};
}

// A label with its mnemonic underlined; answers the column after it.
int Label(Canvas& c, int x, int y, const MenuLabel& l, Style s, int maxWidth) {
    // Cells beyond maxWidth are left out, and a mnemonic among them goes unmarked.
    for (int i = 0; i < int(l.text.size()) && i < maxWidth; ++i)
        c.Put(x + i, y, l.text[std::size_t(i)], A(s, i == l.mnemonic));
    return x + std::min(int(l.text.size()), maxWidth);
}

// Cuts but never pads. A zero or negative width gives an empty text, so callers can pass the
// result of a subtraction unchecked.
std::u32string Fit(std::u32string text, int width) {
    if (width <= 0)
        return {};
    if (int(text.size()) > width)
        text.resize(std::size_t(width));
    return text;
}

}  // namespace

// ---- Layout

win::Rect Desktop::Screen() const {
    // The canvas has the size of the last picture; as long as it has none, the terminal is asked.
    // The answer is in the window layer's pixels, a fixed number for each column and row.
    int w = ScreenW() > 0 ? ScreenW() : io_.Width(), h = ScreenH() > 0 ? ScreenH() : io_.Height();
    return win::Rect{0, 0, w * kPixelsPerColumn, h * kPixelsPerRow};
}

// "&" stands before the mnemonic. IDCANCEL and IDABORT share a word and differ only in that
// IDABORT has a mnemonic.
std::string Desktop::ButtonText(int answer) const {
    switch (answer) {
        case win::IDOK:
            return "OK";
        case win::IDCANCEL:
            return "Abbrechen";
        case win::IDABORT:
            return "&Abbrechen";
        case win::IDRETRY:
            return "&Wiederholen";
        case win::IDIGNORE:
            return "&Ignorieren";
        case win::IDYES:
            return "&Ja";
        case win::IDNO:
            return "&Nein";
        default:
            return "?";
    }
}

// The layout goes by the canvas and not by the terminal, so between two pictures it keeps matching
// the one last drawn.
int Desktop::ScreenW() const {
    return canvas_.Width();
}
int Desktop::ScreenH() const {
    return canvas_.Height();
}

// Runs the bar's layout just to learn how many rows it needs at this width, so its origin does not
// matter. The two columns taken off are the side lines of the frame. No menu or an empty bar takes
// no row.
int Desktop::MenuRows(const win::Window& window, int outerW) const {
    const win::Menu* menu = window.GetMenu();
    if (!menu || menu->Bar().empty())
        return 0;
    int rows = 0;
    LayoutMenuBar(menu->Bar(), 0, 0, std::max(1, outerW - 2), &rows);
    return rows;
}

// A maximized window fills the screen whatever its own rectangle says; any other is converted from
// pixels and kept at 8 by 2 cells or more, so that there is a frame to draw. Minimized windows are
// not told apart here: DrawPlainWindow leaves them out before it asks.
FrameLayout Desktop::ProgramFrame(const win::Window& window) const {
    FrameParts parts = FramePartsOf(window.Style());
    CellRect outer;
    if (window.State() == win::ShowState::kMaximized) {
        outer = {0, 0, ScreenW(), ScreenH()};
        parts.maximized = true;
    } else {
        outer = PixelsToCells(window.GetRect());
        outer.w = std::max(outer.w, 8);
        outer.h = std::max(outer.h, 2);
    }
    // The menu's rows depend on the width, so `outer` has to be final by now.
    return LayoutFrame(outer, parts, MenuRows(window, outer.w));
}

// The position comes from the dialog's pixel rectangle but the size from its template in dialog
// units, the same units its controls are placed in. The 2 added each way makes room for the
// frame's lines.
FrameLayout Desktop::DialogFrame(const win::Dialog& dialog) const {
    win::Rect r = dialog.GetRect();
    const win::DialogTemplate& t = dialog.Template();
    CellRect outer{RoundDiv(r.x, kPixelsPerColumn), RoundDiv(r.y, kPixelsPerRow),
                   RoundDiv(t.width, kDluPerColumn) + 2, RoundDiv(t.height, kDluPerRow) + 2};
    outer = KeepOnScreen(outer, ScreenW(), ScreenH());
    FrameParts parts;
    parts.caption = true;
    parts.sysMenu = true;
    return LayoutFrame(outer, parts, 0);
}

// Works out where each control lies on the screen, one entry per control and in the same order, so
// an entry's index is also its place in the result. Label widths need a second loop, because they
// depend on the rectangles of all the other controls.
std::vector<Desktop::PlacedControl> Desktop::PlaceControls(const win::Dialog& dialog,
                                                           const FrameLayout& frame) const {
    std::vector<PlacedControl> out;
    const auto& controls = dialog.Controls();
    for (int i = 0; i < int(controls.size()); ++i) {
        const win::Control& c = controls[std::size_t(i)];
        const win::DlgRect& d = c.tmpl.rect;
        PlacedControl p;
        p.index = i;
        p.rect = DluToCells(d.x, d.y, d.w, d.h, frame.client.x, frame.client.y);
        if (c.Kind() == win::ControlKind::kListBox) {
            // A smaller box would lose too much of its text to a border. DrawControl recognises a
            // border by list.x differing from rect.x, so the two must stay in step.
            bool border = p.rect.h >= 3 && p.rect.w >= 4;
            p.list =
                border ? CellRect{p.rect.x + 1, p.rect.y + 1, p.rect.w - 2, p.rect.h - 2} : p.rect;
            // The vertical bar takes the last column of the rows, so it is placed before the list
            // is narrowed. A box at x = 5, 20 wide and 8 high, has rows from x = 6, 18 wide and 6
            // high; a seventh entry puts the bar at x = 23 and leaves 17 columns.
            if (int(c.items.size()) > p.list.h && p.list.w > 1) {
                p.vBar = {p.list.Right() - 1, p.list.y, 1, p.list.h};
                p.list.w -= 1;
            }
            if (c.horizontalExtent > 0 &&
                RoundDiv(c.horizontalExtent, kPixelsPerColumn) > p.list.w) {
                // With a border the horizontal bar lies on the bottom line and costs no row.
                // Without one it takes the last row of the list, and the vertical bar gets shorter
                // along with the rows.
                if (border) {
                    p.hBar = {p.list.x, p.rect.Bottom() - 1, p.list.w, 1};
                } else if (p.list.h > 1) {
                    p.hBar = {p.list.x, p.list.Bottom() - 1, p.list.w, 1};
                    p.list.h -= 1;
                    if (p.vBar.h > 0)
                        p.vBar.h -= 1;
                }
            }
        }
        out.push_back(p);
    }
    // Button labels were sized for a proportional font: one may run on past its rectangle up
    // to the frame around it, the next control on its row, or the dialog's edge.
    for (PlacedControl& p : out) {
        win::ControlKind kind = controls[std::size_t(p.index)].Kind();
        p.textRight = p.rect.Right();
        if (kind != win::ControlKind::kRadioButton && kind != win::ControlKind::kCheckBox)
            continue;
        // The row DrawControl writes the label on; only what lies on this row can be in its way.
        const int row = p.rect.y + (p.rect.h - 1) / 2;
        int limit = frame.client.Right();
        for (const PlacedControl& q : out) {
            if (&q == &p)
                continue;
            const CellRect& o = q.rect;
            if (row < o.y || row >= o.Bottom())
                continue;
            bool isFrame = controls[std::size_t(q.index)].Kind() == win::ControlKind::kBlackFrame;
            // A frame around the button stops the label at the frame's right line, and a frame
            // further right at its left line. Any other control keeps a free column before it: one
            // at x = 30 gives the limit 29, which is exclusive, so the label ends at 28 at the
            // latest.
            if (isFrame && o.x < p.rect.x && p.rect.x < o.Right() - 1)
                limit = std::min(limit, o.Right() - 1);  // its right line
            else if (o.x > p.rect.x)
                limit = std::min(limit, isFrame ? o.x : o.x - 1);
        }
        // A neighbour that overlaps the button does not make the label narrower than the button's
        // own rectangle.
        p.textRight = std::max(p.rect.Right(), limit);
    }
    return out;
}

// The scroll bar has its place whether or not the topic is longer than the window. The width of
// the text thus never depends on the number of rows, which itself depends on that width.
FrameLayout Desktop::HelpFrame() const {
    FrameParts parts;
    parts.sysMenu = true;
    parts.maximizeBox = false;
    parts.thickFrame = true;
    parts.vScroll = true;
    return LayoutFrame(helpRect_, parts, 0);
}

// Maximizing leaves dos.rect as it is, so the window still has its old place when it is restored.
FrameLayout Desktop::DosFrame(const DosWindow& dos) const {
    FrameParts parts;
    parts.sysMenu = true;
    parts.minimizeBox = true;
    parts.maximizeBox = true;
    CellRect outer = dos.rect;
    if (dos.maximized) {
        outer = {0, 0, ScreenW(), ScreenH()};
        parts.maximized = true;
    }
    return LayoutFrame(outer, parts, 0);
}

// The visible program windows in drawing order, the front one last. A pointer from plainOrder_ is
// used only after IsWindow has accepted it, so the order of these tests must stay.
std::vector<win::Window*> Desktop::PlainWindows() const {
    std::vector<win::Window*> out;
    for (win::Window* w : plainOrder_)
        if (app_ && app_->IsWindow(w) && w->IsVisible())
            out.push_back(w);
    return out;
}

// Other kinds of target, and a task that has no window, answer false.
bool Desktop::Minimized(const Target& t) const {
    if (t.kind == Target::kWindow)
        return t.window && t.window->State() == win::ShowState::kMinimized;
    if (t.kind == Target::kDos)
        if (const DosWindow* d = Dos(t.task))
            return d->minimized;
    return false;
}

// Lines up the minimized windows on the bottom row from column 1, program windows before DOS
// windows. The places are worked out on each call and stored nowhere, so they close up when a
// window is restored.
std::vector<std::pair<Desktop::Target, CellRect>> Desktop::Icons() const {
    std::vector<std::pair<Target, CellRect>> icons;
    int x = 1;
    auto add = [&](Target t, const std::u32string& title) {
        // The title gets a symbol and a blank before it and a blank after it, 18 cells at most. A
        // title of 5 letters takes columns 1 to 8, and the next icon starts at 11.
        int w = std::min(18, int(title.size()) + 3);
        icons.push_back({t, {x, ScreenH() - 1, w, 1}});
        x += w + 2;
    };
    for (win::Window* w : PlainWindows())
        if (w->State() == win::ShowState::kMinimized)
            add(Target{Target::kWindow, w, 0}, FromAnsi(w->Title()));
    for (const auto& d : dos_)
        if (d->minimized)
            add(Target{Target::kDos, nullptr, d->id}, d->title);
    return icons;
}

// ---- Drawing

void Desktop::DrawFrame(const FrameLayout& f, const std::u32string& title, bool active,
                        Style client) {
    // Painted from the back to the front: the frame, the caption over its top line, the title and
    // boxes over the caption, then the client area. Menu bar, scroll bars and contents are left to
    // the callers, who have to draw them afterwards.
    canvas_.Fill(f.outer, U' ', A(Style::kFrame));
    canvas_.Box(f.outer, A(Style::kFrame), f.parts.thickFrame);
    Style cap = active ? Style::kCaptionActive : Style::kCaptionInactive;
    canvas_.Fill({f.outer.x + 1, f.outer.y, std::max(0, f.outer.w - 2), 1}, U' ', A(cap));
    // Cut to the room between the boxes before it is centred, so the offset is never negative.
    std::u32string t = Fit(title, f.captionText.w);
    canvas_.Text(f.captionText.x + (f.captionText.w - int(t.size())) / 2, f.captionText.y, t,
                 A(cap));
    if (f.sysMenuBox.w > 0)
        canvas_.Text(f.sysMenuBox.x, f.sysMenuBox.y, U"[-]", A(Style::kScrollBar));
    if (f.minimizeBox.w > 0)
        canvas_.Text(f.minimizeBox.x, f.minimizeBox.y, U"[▼]", A(Style::kScrollBar));
    if (f.maximizeBox.w > 0)
        canvas_.Text(f.maximizeBox.x, f.maximizeBox.y, f.parts.maximized ? U"[↕]" : U"[▲]",
                     A(Style::kScrollBar));
    // Fills between the side lines, from below the menu bar, or the caption if there is no bar,
    // down to the bottom line. For a window at y = 0, 20 high, whose menu bar ends at 2, that is
    // rows 2 to 18.
    canvas_.Fill({f.outer.x + 1, f.menuBar.h > 0 ? f.menuBar.Bottom() : f.outer.y + 1,
                  std::max(0, f.outer.w - 2),
                  std::max(0, f.outer.Bottom() - 1 -
                                  (f.menuBar.h > 0 ? f.menuBar.Bottom() : f.outer.y + 1))},
                 U' ', A(client));
}

// `pos`, `range` and `page` share one unit: the first item shown, the number of items and how many
// fit at once. A bar without length, as the layout leaves it when there is none, draws nothing.
void Desktop::DrawScrollBar(const CellRect& bar, bool vertical, int pos, int range, int page) {
    int len = vertical ? bar.h : bar.w;
    if (len <= 0)
        return;
    auto at = [&](int i, char32_t ch) {
        if (vertical)
            canvas_.Put(bar.x, bar.y + i, ch, A(Style::kScrollBar));
        else
            canvas_.Put(bar.x + i, bar.y, ch, A(Style::kScrollBar));
    };
    for (int i = 0; i < len; ++i)
        at(i, U'░');
    // A single cell shows just the shading; the arrows need two cells and the thumb a third.
    if (len >= 2) {
        at(0, vertical ? U'▲' : U'◄');
        at(len - 1, vertical ? U'▼' : U'►');
    }
    int track = len - 2;
    // The thumb touches the first arrow at position 0 and the last one at range - page; when
    // everything fits there is none. For 12 cells, range 50, page 10 and position 20, the track is
    // 10 and 20 * 9 / 40 gives 4, so cell 5. The product is formed in long long so that it cannot
    // overflow.
    if (track >= 1 && range > page) {
        int thumb = int((long long)std::clamp(pos, 0, range - page) * (track - 1) /
                        std::max(1, range - page));
        at(1 + thumb, U'█');
    }
}

void Desktop::DrawMenuBar(const win::Window& window, const FrameLayout& f) {
    const win::Menu* menu = window.GetMenu();
    if (!menu || f.menuBar.h <= 0)
        return;
    canvas_.Fill(f.menuBar, U' ', A(Style::kMenu));
    std::vector<BarSlot> slots =
        LayoutMenuBar(menu->Bar(), f.menuBar.x, f.menuBar.y, f.menuBar.w, nullptr);
    CellRect clip = f.menuBar;
    // Keeps entries that do not fit off the frame. The clip stays on the canvas until it is reset,
    // and would cut whatever is drawn next.
    canvas_.SetClip(clip);
    for (std::size_t i = 0; i < slots.size(); ++i) {
        bool hi = menu->Active() && menu->HighlightedBar() == int(i);
        Style s = hi ? Style::kMenuHighlight : Style::kMenu;
        if (hi)
            canvas_.Fill({slots[i].x, slots[i].y, slots[i].width, 1}, U' ', A(s));
        // The highlight covers the whole slot, while the label keeps a blank on either side.
        Label(canvas_, slots[i].x + 1, slots[i].y, ParseMenuLabel(menu->Bar()[i].text), s,
              slots[i].width - 2);
    }
    canvas_.ResetClip();
}

// `p` must have been laid out from the same items, since item i goes on row i of the box.
// `enabled`, if given, needs an entry for each item; null draws them all as enabled.
void Desktop::DrawPopup(const std::vector<win::MenuItem>& items, const PopupLayout& p,
                        int highlight, const std::vector<bool>* enabled) {
    canvas_.Fill(p.box, U' ', A(Style::kMenu));
    canvas_.Box(p.box, A(Style::kMenu), false);
    for (int i = 0; i < int(items.size()); ++i) {
        int y = p.box.y + 1 + i;
        const win::MenuItem& item = items[std::size_t(i)];
        if (item.separator) {
            // Drawn over the side lines, so that the separator joins the box.
            canvas_.Put(p.box.x, y, U'├', A(Style::kMenu));
            for (int x = p.box.x + 1; x < p.box.Right() - 1; ++x)
                canvas_.Put(x, y, U'─', A(Style::kMenu));
            canvas_.Put(p.box.Right() - 1, y, U'┤', A(Style::kMenu));
            continue;
        }
        bool on = !enabled || (*enabled)[std::size_t(i)];
        // The highlight comes first, so a disabled item can be highlighted too.
        Style s = i == highlight ? Style::kMenuHighlight : on ? Style::kMenu : Style::kMenuDisabled;
        if (i == highlight)
            canvas_.Fill({p.box.x + 1, y, p.box.w - 2, 1}, U' ', A(s));
        MenuLabel l = ParseMenuLabel(item.text);
        Label(canvas_, p.box.x + 2, y, l, s, p.textWidth);
        // The accelerator ends at Right() - 3, which leaves free the column where the arrow of a
        // submenu goes.
        if (!l.accel.empty())
            canvas_.Text(p.box.Right() - 2 - int(l.accel.size()), y, l.accel, A(s));
        if (item.IsPopup())
            canvas_.Put(p.box.Right() - 2, y, U'►', A(s));
    }
}

// Drawing also changes the model here: the text is told the size of the window, because its own
// scroll position goes by it. The sizes are compared after capping them at the text's columns and
// lines, and an empty client area sets nothing.
void Desktop::DrawMessages(win::MessageWindow& window, const FrameLayout& f) {
    crt::CrtWindow& text = window.Text();
    if (f.client.w > 0 && f.client.h > 0 &&
        (text.ViewColumns() != std::min(f.client.w, crt::CrtWindow::kColumns) ||
         text.ViewRows() != std::min(f.client.h, crt::CrtWindow::kLines)))
        text.SetViewSize(f.client.w, f.client.h);
    for (int r = 0; r < f.client.h; ++r) {
        int row = text.ViewRow() + r;
        if (row >= crt::CrtWindow::kLines)
            break;
        std::string_view line = text.Line(row);
        // A line that ends left of the first column shown has nothing to draw, and the test keeps
        // substr within the line.
        if (int(line.size()) <= text.ViewColumn())
            continue;
        std::u32string shown = FromAnsi(line.substr(std::size_t(text.ViewColumn())));
        canvas_.Text(f.client.x, f.client.y + r, Fit(shown, f.client.w), A(Style::kClient));
    }
    DrawScrollBar(f.vScroll, true, text.ViewRow(), crt::CrtWindow::kLines, f.client.h);
    DrawScrollBar(f.hScroll, false, text.ViewColumn(), crt::CrtWindow::kColumns, f.client.w);
}

// A minimized window is drawn by DrawIcons alone.
void Desktop::DrawPlainWindow(win::Window& window, bool active) {
    if (window.State() == win::ShowState::kMinimized)
        return;
    FrameLayout f = ProgramFrame(window);
    DrawFrame(f, FromAnsi(window.Title()), active, Style::kClient);
    if (window.GetMenu())
        DrawMenuBar(window, f);
    if (HelpMode() && &window == app_->MainWindow() && f.captionText.w > 2)
        canvas_.Put(f.captionText.x, f.captionText.y, U'?', A(Style::kHelpMarker));
    // The cast relies on the role alone, so kMessages must stay reserved for message windows.
    if (window.Role() == win::WindowRole::kMessages)
        DrawMessages(static_cast<win::MessageWindow&>(window), f);
}

// Draws one control by its kind, within the clip that DrawDialog has set. For edit fields and list
// boxes it also updates the scroll position kept for the control, and a focused edit field places
// the terminal's cursor.
void Desktop::DrawControl(const win::Dialog& dialog, const win::Control& c, const PlacedControl& p,
                          bool focused) {
    const CellRect& r = p.rect;
    Style text = c.enabled ? Style::kDialog : Style::kDialogDisabled;
    Style mark = focused ? Style::kFocus : text;
    switch (c.Kind()) {
        case win::ControlKind::kPushButton: {
            MenuLabel l = ParseMenuLabel(c.tmpl.text);
            // A button of several rows is drawn on its middle one, the upper of the two when their
            // number is even.
            int y = r.y + (r.h - 1) / 2;
            canvas_.Fill({r.x, y, r.w, 1}, U' ', A(Style::kScrollBar));
            canvas_.Put(r.x, y, U'[', A(Style::kScrollBar));
            canvas_.Put(r.Right() - 1, y, U']', A(Style::kScrollBar));
            int w = std::min(int(l.text.size()), std::max(0, r.w - 2));
            // An odd spare cell goes to the left: a label of 2 in a button of 11 starts at offset
            // 5, with 5 cells before it and 4 after.
            int x = r.x + (r.w - w + 1) / 2;
            if (focused)
                canvas_.Fill({x - 1, y, w + 2, 1}, U' ', A(Style::kFocus));
            Label(canvas_, x, y, l, focused ? Style::kFocus : Style::kScrollBar, w);
            break;
        }
        case win::ControlKind::kRadioButton:
        case win::ControlKind::kCheckBox: {
            bool radio = c.Kind() == win::ControlKind::kRadioButton;
            std::u32string box =
                radio ? (c.checked ? U"(•)" : U"( )") : (c.checked ? U"[X]" : U"[ ]");
            int y = r.y + (r.h - 1) / 2;
            // Cleared first: a group frame's line must not show through the label.
            MenuLabel l = ParseMenuLabel(c.tmpl.text);
            // Four cells go to the box and the gap after it. The label may then run on to
            // textRight, which PlaceControls has worked out.
            int width = std::min(int(l.text.size()), std::max(0, p.textRight - r.x - 4));
            canvas_.Fill({r.x, y, std::max(r.w, 4 + width), 1}, U' ', A(Style::kDialog));
            canvas_.Text(r.x, y, box, A(text));
            // The focus is marked in the cell before the label as well as by colour, so it
            // shows without colours too (where Windows draws its dotted rectangle).
            if (focused)
                canvas_.Put(r.x + 3, y, U'►', A(Style::kDialog));
            Label(canvas_, r.x + 4, y, l, mark, width);
            break;
        }
        case win::ControlKind::kEdit: {
            int y = r.y + (r.h - 1) / 2;
            // A field the width of the control; the free cells show as a line, so the field
            // is seen on any terminal. The text scrolls to keep the caret inside.
            std::u32string t = FromAnsi(c.text);
            const int w = std::max(1, r.w);
            const int size = int(t.size());
            // The end of the selection is where the caret stands. It is clamped because the text
            // may have become shorter.
            int caret = std::clamp(c.selEnd, 0, size);
            ListView& view = ViewOf(dialog, c.Id());
            int first = std::clamp(view.left, 0, size);
            if (caret < first)
                first = caret;
            // Scrolls no further than needed: in a field of 10 with the caret at 14, `first` goes
            // from 0 to 5 and the caret stands in the last cell.
            if (caret > first + w - 1)
                first = caret - (w - 1);
            // The 1 is the cell for a caret behind the last character: 20 characters in a field of
            // 10 scroll to 11 at most.
            first = std::min(first, std::max(0, size + 1 - w));  // no gap while text is hidden
            view.left = first;
            // A selection can run in either direction. Sorted, it covers the characters from `a`
            // up to but not including `b`, and none when the two are equal.
            int a = std::clamp(std::min(c.selStart, c.selEnd), 0, size);
            int b = std::clamp(std::max(c.selStart, c.selEnd), 0, size);
            for (int col = 0; col < w; ++col) {
                int i = first + col;
                bool sel = focused && i >= a && i < b;
                canvas_.Put(r.x + col, y, i < size ? t[std::size_t(i)] : U'_',
                            A(sel ? Style::kSelected : Style::kField));
            }
            if (focused)
                cursorCell_ = std::make_pair(r.x + caret - first, y);
            break;
        }
        case win::ControlKind::kListBox: {
            canvas_.Fill(r, U' ', A(Style::kEdit));
            if (p.list.x != r.x)
                canvas_.Box(r, A(Style::kEdit), false);
            ListView& view = ViewOf(dialog, c.Id());
            // Comes before the first use of view.top, so that the rows, the caret's mark and the
            // scroll bar agree.
            ListKeepCaret(c, p.list.h, view);
            for (int row = 0; row < p.list.h; ++row) {
                int i = view.top + row;
                if (i >= int(c.items.size()))
                    break;
                bool sel = c.selected[std::size_t(i)];
                // The flag underlines the caret's entry. In a single-selection box a negative
                // caret matches no entry.
                Attr at = A(sel ? Style::kSelected : Style::kEdit,
                            focused && i == (c.caret >= 0 || !c.MultiSel() ? c.caret : 0));
                canvas_.Fill({p.list.x, p.list.y + row, p.list.w, 1}, U' ', at);
                std::u32string item = FromAnsi(c.items[std::size_t(i)]);
                if (int(item.size()) > view.left)
                    canvas_.Text(p.list.x, p.list.y + row,
                                 Fit(item.substr(std::size_t(view.left)), p.list.w), at);
            }
            // The caret entry is marked on the border, so it shows without colours too; a
            // multiple-selection box has its caret on the first entry until it moves.
            int caretRow = c.caret >= 0 ? c.caret : c.MultiSel() && !c.items.empty() ? 0 : -1;
            // Without a border there is no cell for the mark. A caret that is scrolled out of view
            // gets none either.
            if (focused && p.list.x != r.x && caretRow >= view.top &&
                caretRow < view.top + p.list.h)
                canvas_.Put(r.x, p.list.y + caretRow - view.top, U'►', A(Style::kEdit));
            DrawScrollBar(p.vBar, true, view.top, int(c.items.size()), p.list.h);
            // The extent is in pixels and view.left in columns, so it is converted first.
            DrawScrollBar(p.hBar, false, view.left, RoundDiv(c.horizontalExtent, kPixelsPerColumn),
                          p.list.w);
            break;
        }
        case win::ControlKind::kStatic: {
            canvas_.Fill(r, U' ', A(Style::kDialog));
            // A static without a positive id falls back on its template's text; one with an id
            // stays blank when its text is empty.
            const std::string& ansi = c.text.empty() && c.Id() <= 0 ? c.tmpl.text : c.text;
            // Texts were sized for a proportional font: wrapped at the control's width, and
            // the last row runs on to the dialog's edge rather than losing its end.
            std::vector<std::string> rows = win::WrapText(ansi, r.w);
            if (ansi.empty())
                rows.clear();
            for (int row = 0; row < r.h && row < int(rows.size()); ++row) {
                std::u32string line = FromAnsi(rows[std::size_t(row)]);
                // With 2 rows of room and 4 wrapped rows, the second line drawn is rows 1, 2 and 3
                // joined by spaces.
                if (row == r.h - 1)
                    for (std::size_t k = std::size_t(row) + 1; k < rows.size(); ++k)
                        line += U" " + FromAnsi(rows[k]);
                int x = r.x;
                int len = int(line.size());
                // A line wider than the control starts at the left edge instead, so that its
                // beginning can be read.
                if ((c.tmpl.style & win::kStaticCenter) && len <= r.w)
                    x = r.x + (r.w - len) / 2;
                else if ((c.tmpl.style & win::kStaticRight) && len <= r.w)
                    x = r.Right() - len;
                canvas_.Text(x, r.y + row, line, A(text));
            }
            break;
        }
        case win::ControlKind::kBlackFrame:
            canvas_.Box(r, A(Style::kDialog), false);
            break;
        case win::ControlKind::kIcon: {
            // The system icons of message boxes, and the program's own as a block.
            const std::string& name = c.tmpl.text;
            // Stays null for any other name, which then gets the block, 4 by 2 cells at most.
            const char32_t* mark = nullptr;
            Style s = Style::kIconQuestion;
            if (name == "IDI_HAND") {
                mark = U"STOP";
                s = Style::kIconStop;
            } else if (name == "IDI_QUESTION") {
                mark = U" ? ";
            } else if (name == "IDI_EXCLAMATION") {
                mark = U" ! ";
                s = Style::kIconExclamation;
            } else if (name == "IDI_ASTERISK") {
                mark = U" i ";
            }
            if (!mark) {
                canvas_.Fill({r.x, r.y, std::min(r.w, 4), std::min(r.h, 2)}, U'▓', A(s));
                break;
            }
            canvas_.Fill(r, U' ', A(s));
            int len = int(std::u32string_view(mark).size());
            canvas_.Text(r.x + (r.w - len) / 2, r.y, mark, A(s));
            break;
        }
    }
}

void Desktop::DrawDialog(win::Dialog& dialog, bool active) {
    FrameLayout f = DialogFrame(dialog);
    DrawFrame(f, FromAnsi(dialog.Template().caption), active, Style::kDialog);
    // Labels and texts may run on past their controls; the clip keeps them off the dialog's frame.
    canvas_.SetClip(f.client);
    std::vector<PlacedControl> placed = PlaceControls(dialog, f);
    // Frames first, so that the controls inside them are drawn over their lines.
    for (int pass = 0; pass < 2; ++pass) {
        for (const PlacedControl& p : placed) {
            const win::Control& c = dialog.Controls()[std::size_t(p.index)];
            bool frame = c.Kind() == win::ControlKind::kBlackFrame;
            if ((pass == 0) != frame)
                continue;
            // In an inactive dialog no control has the focus, so none of them places the cursor.
            DrawControl(dialog, c, p, active && dialog.FocusIndex() == p.index);
        }
    }
    canvas_.ResetClip();
}

void Desktop::DrawHelp(bool active) {
    FrameLayout f = HelpFrame();
    std::u32string title = U"Hilfe";
    if (!help_.file.empty()) {
        std::string file = help_.file;
        // Only the file's name is shown, without drive and directories: c:\docs\demo.hlp becomes
        // DEMO.HLP.
        std::size_t cut = file.find_last_of("\\:");
        title += U" - " +
                 FromAnsi(dos::UpperAscii(cut == std::string::npos ? file : file.substr(cut + 1)));
    }
    DrawFrame(f, title, active, Style::kClient);
    for (const auto& slot : detail::HelpButtons(f)) {
        const char32_t* text = slot.button == detail::HelpButton::kIndex  ? U"[Inhalt]"
                               : slot.button == detail::HelpButton::kBack ? U"[Zurück]"
                                                                          : U"[Schließen]";
        canvas_.SetClip(f.client);
        canvas_.Text(slot.rect.x, slot.rect.y, text, A(Style::kScrollBar));
        canvas_.ResetClip();
    }
    CellRect body = detail::HelpBody(f);
    canvas_.SetClip(f.client);
    int lines = 0;
    if (help_.topic) {
        canvas_.Text(body.x + 1, body.y - 1, Fit(FromUtf8(help_.topic->title), body.w - 1),
                     A(Style::kClient, true));
        // Wrapped anew for each picture, so the rows always fit the window's present width.
        // Without a topic `lines` stays 0 and the scroll bar shows no thumb.
        std::vector<detail::HelpRow> rows =
            detail::WrapHelpBody(*help_.topic, detail::HelpTextWidth(f));
        lines = int(rows.size());
        for (int r = 0; r < body.h; ++r) {
            int row = help_.scroll + r;
            if (row >= lines)
                break;
            int x = body.x + 1;
            for (const detail::HelpRun& run : rows[std::size_t(row)]) {
                // The focused link stands out only while the help window is in front; otherwise it
                // looks like the others.
                Attr a = run.link < 0
                             ? A(Style::kClient)
                             : A(run.link == helpFocus_ && active ? Style::kSelected : Style::kLink,
                                 true);
                x = canvas_.Text(x, body.y + r, run.text, a);
            }
        }
    } else {
        // The message starts on the row of the missing title, hence one row more than the body
        // has. If it cannot be converted to ANSI, its bytes are used as they are.
        std::vector<std::string> wrapped = win::WrapText(
            dos::Utf8ToAnsi(help_.error).value_or(help_.error), std::max(1, body.w - 2));
        for (int r = 0; r < int(wrapped.size()) && r < body.h + 1; ++r)
            canvas_.Text(body.x + 1, body.y - 1 + r, FromAnsi(wrapped[std::size_t(r)]),
                         A(Style::kClient));
    }
    canvas_.ResetClip();
    DrawScrollBar(f.vScroll, true, help_.scroll, lines, body.h);
}

void Desktop::DrawDos(DosWindow& dos, bool active) {
    if (dos.minimized)
        return;
    FrameLayout f = DosFrame(dos);
    DrawFrame(f, dos.title, active, Style::kDos);
    int rows = f.client.h;
    int top = 0;
    // Scrolls just enough to keep the cursor's row in view as the last one: with 10 rows and the
    // cursor on row 14, `top` is 5.
    if (rows < DosScreen::kRows && dos.screen.CursorRow() >= rows)
        top = dos.screen.CursorRow() - rows + 1;
    canvas_.SetClip(f.client);
    for (int r = 0; r < rows && top + r < DosScreen::kRows; ++r)
        canvas_.Text(f.client.x, f.client.y + r, dos.screen.Row(top + r), A(Style::kDos));
    // Only the window in front places the terminal's cursor, and not if its column lies beyond the
    // client area.
    if (active) {
        int cy = dos.screen.CursorRow() - top;
        if (cy >= 0 && cy < rows && dos.screen.CursorColumn() < f.client.w)
            cursorCell_ = std::make_pair(f.client.x + dos.screen.CursorColumn(), f.client.y + cy);
    }
    canvas_.ResetClip();
}

void Desktop::DrawIcons() {
    for (const auto& [target, rect] : Icons()) {
        // Icons took the task from dos_ just now, so its window is still there.
        std::u32string title = target.kind == Target::kWindow ? FromAnsi(target.window->Title())
                                                              : Dos(target.task)->title;
        canvas_.Fill(rect, U' ', A(Style::kCaptionInactive));
        canvas_.Put(rect.x, rect.y, U'▣', A(Style::kCaptionInactive));
        canvas_.Text(rect.x + 2, rect.y, Fit(title, rect.w - 3), A(Style::kCaptionInactive));
    }
}

// Draws the whole picture anew, from the back to the front. The canvas gets its size first,
// because the layout of maximized windows and icons reads it from there.
const Canvas& Desktop::Render() {
    int w = std::max(1, io_.Width()), h = std::max(1, io_.Height());
    if (w != canvas_.Width() || h != canvas_.Height())
        canvas_.Resize(w, h);
    canvas_.ResetClip();
    // Stays unset unless the edit field or DOS window with the focus sets it during this drawing.
    cursorCell_.reset();
    canvas_.Fill({0, 0, w, h}, U' ', A(Style::kDesktop));
    DrawIcons();
    Layer top = Top();
    for (const Layer& layer : layers_) {
        // The group alone is not enough, since each DOS window is a layer of its own, told apart
        // by its task.
        bool front = layer.group == top.group && layer.task == top.task;
        switch (layer.group) {
            case Group::kProgram: {
                std::vector<win::Window*> plain = PlainWindows();
                // While a dialog is open, no plain window shows as active.
                bool modal = !dialogs_.empty();
                for (std::size_t i = 0; i < plain.size(); ++i)
                    DrawPlainWindow(*plain[i], front && !modal && i + 1 == plain.size());
                for (std::size_t i = 0; i < dialogs_.size(); ++i)
                    if (app_->IsWindow(dialogs_[i]))
                        DrawDialog(*dialogs_[i], front && i + 1 == dialogs_.size());
                break;
            }
            case Group::kHelp:
                if (help_.open)
                    DrawHelp(front);
                break;
            case Group::kDos:
                if (DosWindow* d = Dos(layer.task))
                    DrawDos(*d, front);
                break;
        }
    }
    // The open menu of a program window.
    if (auto open = OpenMenuPopup()) {
        // Drawn after all layers, so that no window covers the open menu.
        const win::Menu* menu = open->second->GetMenu();
        DrawPopup(menu->Bar()[std::size_t(menu->OpenPopup())].popup, open->first,
                  menu->HighlightedItem(), nullptr);
    }
    if (sys_.open) {
        // The entries are turned into menu items so that LayoutPopup and DrawPopup serve this menu
        // too. Both lists grow together, which keeps their indexes equal.
        std::vector<win::MenuItem> items;
        std::vector<bool> enabled;
        for (const SysItem& s : sys_.items) {
            items.push_back(s.separator ? win::MenuItem::Separator()
                                        : win::MenuItem::Item(s.text, 1));
            enabled.push_back(s.enabled);
        }
        PopupLayout p = LayoutPopup(items, sys_.box.x, sys_.box.y, w, h);
        DrawPopup(items, p, sys_.highlight, &enabled);
    }
    if (track_.active) {
        canvas_.Box(track_.now, A(Style::kHelpMarker), false);
    }
    // The marker goes on last, over everything else. A mouse position outside the picture, such as
    // after the terminal has shrunk, draws none.
    if (HelpMode() && mouseX_ >= 0 && mouseY_ >= 0 && mouseX_ < w && mouseY_ < h)
        canvas_.Put(mouseX_, mouseY_, U'?', A(Style::kHelpMarker));
    return canvas_;
}

}  // namespace tui
