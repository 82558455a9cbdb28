/*
 * Shows a help topic in a framed window and turns keys, wheel steps and clicks into calls on
 * desk_.input. The topic, scroll position and error text live in the help model, which is read
 * afresh on each call; the view itself keeps its rectangle, the focused link and the number of the
 * last topic. Drawing, link focus and clicks each wrap the topic again with the same width, so
 * their row numbers agree. Changed has to follow a topic change, because the focused link is an
 * index into that topic's links.
 */
#include "platform/tui/help_view.h"

#include <algorithm>

#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/tui/frame_painter.h"
#include "platform/tui/help_text.h"
#include "platform/win/application.h"
#include "platform/win/user_input.h"

namespace tui {

HelpView::HelpView(DeskContext& desk, const CellRect& rect)
    : DeskWindowView(desk, ViewKind::kHelp), rect_(rect) {}

const win::HelpWindow& HelpView::Help() const {
    return desk_.app->Help();
}

// Topics are told apart by number, with -1 for none, so a change that only scrolls keeps the
// focused link.
void HelpView::Changed(const win::HelpWindow& help) {
    int topic = help.topic ? help.topic->number : -1;
    if (topic != topic_)
        focusLink_ = -1;
    topic_ = topic;
}

// Drawing and mouse handling both start from this layout, so a cell means the same to both.
FrameLayout HelpView::Frame() const {
    FrameParts parts;
    parts.sysMenu = true;
    parts.maximizeBox = false;
    parts.thickFrame = true;
    parts.vScroll = true;
    return LayoutFrame(rect_, parts, 0);
}

void HelpView::Sync() {
    // Never beyond the screen: a smaller terminal pulls the window back onto it.
    rect_ = FitOnScreen(rect_, desk_.width, desk_.height);
}

std::u32string HelpView::Title() const {
    std::u32string title = U"Hilfe";
    const std::string& file = Help().file;
    if (!file.empty()) {
        // Keeps what follows the last backslash or colon: "C:\HELP\main.hlp" is shown as "Hilfe -
        // MAIN.HLP".
        std::size_t cut = file.find_last_of("\\:");
        title += U" - " +
                 FromAnsi(dos::UpperAscii(cut == std::string::npos ? file : file.substr(cut + 1)));
    }
    return title;
}

// Wraps the whole topic on each call. Without a topic the count is 0, and the scroll limits in Key
// and Wheel then come out as 0.
int HelpView::RowCount() const {
    const win::HelpWindow& help = Help();
    if (!help.topic)
        return 0;
    return int(WrapHelpBody(*help.topic, HelpTextWidth(Frame())).size());
}

void HelpView::Draw(Canvas& c, bool active, Caret&) const {
    const win::HelpWindow& help = Help();
    FrameLayout f = Frame();
    PaintFrame(c, f, Title(), active, Style::kClient);
    // Keeps rows that are too long off the frame and the scroll bar.
    c.SetClip(f.client);
    for (const auto& slot : HelpButtons(f)) {
        const char32_t* text = slot.button == HelpButton::kIndex  ? U"[Inhalt]"
                               : slot.button == HelpButton::kBack ? U"[Zurück]"
                                                                  : U"[Schließen]";
        c.Text(slot.rect.x, slot.rect.y, text, A(Style::kScrollBar));
    }
    CellRect body = HelpBody(f);
    int lines = 0;
    if (help.topic) {
        // The title takes the row just above the body and does not scroll with it.
        c.Text(body.x + 1, body.y - 1, FitCaption(FromUtf8(help.topic->title), body.w - 1),
               A(Style::kClient, true));
        std::vector<HelpRow> rows = WrapHelpBody(*help.topic, HelpTextWidth(f));
        lines = int(rows.size());
        for (int r = 0; r < body.h; ++r) {
            int row = help.scroll + r;
            if (row >= lines)
                break;
            int x = body.x + 1;
            for (const HelpRun& run : rows[std::size_t(row)]) {
                // The focused link is marked only while the window is active; otherwise it looks
                // like the other links.
                Attr a = run.link < 0
                             ? A(Style::kClient)
                             : A(run.link == focusLink_ && active ? Style::kSelected : Style::kLink,
                                 true);
                // Text answers the column after what it drew, which is where the next run starts.
                x = c.Text(x, body.y + r, run.text, a);
            }
        }
    } else {
        // If the conversion fails, the error text is wrapped as it stands. The width is held at 1
        // or more for very narrow windows.
        std::vector<std::string> wrapped = win::WrapText(
            dos::Utf8ToAnsi(help.error).value_or(help.error), std::max(1, body.w - 2));
        // The error starts on the title's row, hence one row more than the body has.
        for (int r = 0; r < int(wrapped.size()) && r < body.h + 1; ++r)
            c.Text(body.x + 1, body.y - 1 + r, FromAnsi(wrapped[std::size_t(r)]),
                   A(Style::kClient));
    }
    // The scroll bar lies outside the client rectangle, so the clip has to be lifted before it is
    // drawn.
    c.ResetClip();
    PaintScrollBar(c, f.vScroll, true, help.scroll, lines, body.h);
}

// Every path answers false; the effect of a key goes through desk_.input or into focusLink_.
bool HelpView::Key(const InputEvent& e) {
    if (e.kind != InputEvent::Kind::kKey)
        return false;
    const win::HelpWindow& help = Help();
    win::UserInput& app = *desk_.input;
    int lines = RowCount();
    // One row less than the body, so a row of the old page stays in view as a guide; at least 1,
    // so that paging still moves in a tiny window.
    int page = std::max(1, HelpBody(Frame()).h - 1);
    int links = help.topic ? int(help.topic->links.size()) : 0;
    switch (e.vk) {
        case win::VK_ESCAPE:
            app.HelpClose();
            return false;
        case win::VK_UP:
            app.HelpScroll(std::max(0, help.scroll - 1));
            return false;
        case win::VK_DOWN:
            // Scrolling down may go on until the last row is at the top. With 30 rows and a body
            // of 10, Down reaches 29, while End stops at 30 - 9 = 21.
            app.HelpScroll(std::min(std::max(0, lines - 1), help.scroll + 1));
            return false;
        case win::VK_PRIOR:
            app.HelpScroll(std::max(0, help.scroll - page));
            return false;
        case win::VK_NEXT:
            app.HelpScroll(std::min(std::max(0, lines - 1), help.scroll + page));
            return false;
        case win::VK_HOME:
            app.HelpScroll(0);
            return false;
        case win::VK_END:
            app.HelpScroll(std::max(0, lines - page));
            return false;
        case win::VK_TAB:
            if (links > 0) {
                // Goes round in both directions. With 3 links, Tab leads from -1 to 0 and from 2
                // back to 0; Shift+Tab leads from -1 or 0 to 2.
                focusLink_ = (e.mods & win::kModShift)
                                 ? (focusLink_ <= 0 ? links - 1 : focusLink_ - 1)
                                 : (focusLink_ + 1) % links;
                // Scrolled so the link's first row shows.
                FrameLayout f = Frame();
                auto wrapped = WrapHelpBody(*help.topic, HelpTextWidth(f));
                int line = 0;
                // If no run carries the link, `line` ends at the row count and the scroll below is
                // skipped.
                while (line < int(wrapped.size()) &&
                       std::none_of(wrapped[std::size_t(line)].begin(),
                                    wrapped[std::size_t(line)].end(),
                                    [&](const HelpRun& r) { return r.link == focusLink_; }))
                    ++line;
                int rows = HelpBody(f).h;
                // A link already in view does not move the text. One outside it is brought to
                // about the middle: row 40 in a body of 10 scrolls to 35.
                if (line < int(wrapped.size()) &&
                    (line < help.scroll || line >= help.scroll + rows))
                    app.HelpScroll(std::max(0, line - rows / 2));
            }
            return false;
        case win::VK_RETURN:
            // With no link focused the index is -1. With no topic `links` is 0, so this test also
            // guards the access to help.topic.
            if (focusLink_ >= 0 && focusLink_ < links)
                app.HelpShowTopic(help.topic->links[std::size_t(focusLink_)].topic);
            return false;
        case win::VK_BACK:
            app.HelpBack();
            return false;
        default:
            return false;
    }
}

void HelpView::Wheel(const InputEvent&, int step) {
    const win::HelpWindow& help = Help();
    desk_.input->HelpScroll(std::clamp(help.scroll + step, 0, std::max(0, RowCount() - 1)));
}

void HelpView::ScrollPress(const InputEvent& e, int hit) {
    if (hit != win::HTVSCROLL)
        return;
    FrameLayout f = Frame();
    // The row is counted from the top of the bar. The answer is at most the row count less the
    // body height, so a track click stops with the last page full.
    desk_.input->HelpScroll(ScrollBarPosition(e.y - f.vScroll.y, f.vScroll.h, Help().scroll,
                                              RowCount(), HelpBody(f).h));
}

bool HelpView::ClientPress(const InputEvent& e, bool) {
    const win::HelpWindow& help = Help();
    win::UserInput& app = *desk_.input;
    FrameLayout f = Frame();
    // The buttons come before the topic test, so they also work while an error is shown.
    for (const auto& slot : HelpButtons(f)) {
        if (!slot.rect.Contains(e.x, e.y))
            continue;
        if (slot.button == HelpButton::kIndex)
            app.HelpShowIndex();
        else if (slot.button == HelpButton::kBack)
            app.HelpBack();
        else
            app.HelpClose();
        return false;
    }
    if (!help.topic)
        return false;
    CellRect body = HelpBody(f);
    auto wrapped = WrapHelpBody(*help.topic, HelpTextWidth(f));
    int row = help.scroll + (e.y - body.y);
    // Clicks above the body would give a row before the visible ones, or a negative index at
    // scroll 0.
    if (e.y < body.y || row >= int(wrapped.size()))
        return false;
    // Walks the runs from the column where Draw starts them, counting one cell per code point. A
    // link of 5 characters at column 3 answers to columns 3 to 7.
    int x = body.x + 1;
    for (const HelpRun& run : wrapped[std::size_t(row)]) {
        int next = x + int(run.text.size());
        if (run.link >= 0 && e.x >= x && e.x < next) {
            app.HelpShowTopic(help.topic->links[std::size_t(run.link)].topic);
            return false;
        }
        x = next;
    }
    return false;
}

std::vector<SysEntry> HelpView::SystemMenu() const {
    return {{SysAction::kMove, true}, {SysAction::kSize, true}, {SysAction::kClose, true}};
}

// The show command is ignored.
bool HelpView::Show(int) {
    return false;
}

bool HelpView::Close() {
    desk_.input->HelpClose();
    return false;
}

// Stored unchecked; Sync is what fits the rectangle to the screen.
bool HelpView::Apply(const CellRect& now, const CellRect&) {
    rect_ = now;
    return false;
}

}  // namespace tui
