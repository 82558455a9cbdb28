// Scale rules, frame hit-testing, the menu bar, key decoding and the DOS window's screen.
#include <curses.h>
#include <gtest/gtest.h>

#include "platform/crt/dos_screen.h"
#include "platform/dos/codepage.h"
#include "platform/tui/frame_painter.h"
#include "platform/tui/keys.h"
#include "platform/tui/layout.h"

namespace tui {

using crt::DosScreen;  // the console model both frontends show
namespace {

// Both edges of a rectangle are rounded and the size is their difference; a width rounded by
// itself would open gaps or overlaps. At 8 pixels a column and 16 a row, x 150 gives 18.75, so 19,
// and the right edge 550 gives 68.75, so 69: 50 columns.
TEST(Scale, PixelsRoundToCellEdgesSoTouchingWindowsTouch) {
    // The main window at its first-start place and the message window right below it.
    CellRect main = PixelsToCells({150, 150, 400, 68});
    // The shared edge 218 is 13.625 rows and becomes 14 both as the bottom of the upper window and
    // the top of this one.
    CellRect messages = PixelsToCells({150, 218, 400, 150});
    EXPECT_EQ(main, (CellRect{19, 9, 50, 5}));
    EXPECT_EQ(messages, (CellRect{19, 14, 50, 9}));
    EXPECT_EQ(main.Bottom(), messages.y);
    // Halves round away from zero: the left edge -1.5 becomes -2 and the right edge 0.5 becomes 1,
    // hence 3 columns.
    EXPECT_EQ(PixelsToCells({-12, -8, 16, 16}), (CellRect{-2, -1, 3, 2}));
    // Dialog units: 4 a column, 8 a row, from the client's top left cell.
    EXPECT_EQ(DluToCells(18, 14, 164, 12, 10, 5), (CellRect{15, 7, 41, 1}));
    // Both edges round to column 0 here, so the width of 0 is raised to 1.
    EXPECT_EQ(DluToCells(0, 0, 1, 1, 0, 0).w, 1);  // never narrower than a cell
}

TEST(Frame, HitTestCodesOfEveryPart) {
    FrameParts parts = FramePartsOf(win::WS_OVERLAPPEDWINDOW | win::WS_VSCROLL | win::WS_HSCROLL);
    // The frame covers columns 10 to 39 and rows 5 to 14, with one menu row at 6. The probes below
    // stand on these numbers: columns 9 and 40 are just outside, and (38,13) is the corner left
    // over where the two scroll bars meet.
    FrameLayout f = LayoutFrame({10, 5, 30, 10}, parts, 1);
    struct Case {
        int x, y, code;
    } cases[] = {
        {10, 5, win::HTTOPLEFT},  {39, 5, win::HTTOPRIGHT},     {11, 5, win::HTSYSMENU},
        {13, 5, win::HTSYSMENU},  {20, 5, win::HTCAPTION},      {33, 5, win::HTREDUCE},
        {36, 5, win::HTZOOM},     {38, 5, win::HTZOOM},         {10, 6, win::HTTOPLEFT},
        {10, 9, win::HTLEFT},     {39, 9, win::HTRIGHT},        {10, 14, win::HTBOTTOMLEFT},
        {25, 14, win::HTBOTTOM},  {39, 14, win::HTBOTTOMRIGHT}, {20, 6, win::HTMENU},
        {20, 9, win::HTCLIENT},   {38, 9, win::HTVSCROLL},      {20, 13, win::HTHSCROLL},
        {38, 13, win::HTNOWHERE}, {9, 9, win::HTNOWHERE},       {40, 9, win::HTNOWHERE},
    };
    // The top left corner reaches one row down the side, so (10,6) still sizes diagonally while
    // (10,9) is the plain left border.
    for (const Case& c : cases)
        EXPECT_EQ(HitTest(f, c.x, c.y), c.code) << c.x << "," << c.y;
    // Without a sizing frame the border does not size; a maximised window neither.
    FrameLayout dialog =
        LayoutFrame({0, 0, 20, 8}, FramePartsOf(win::WS_CAPTION | win::WS_SYSMENU), 0);
    EXPECT_EQ(HitTest(dialog, 0, 4), win::HTNOWHERE);
    // With no corner to size by, the caption takes the whole top row, its first cell included.
    EXPECT_EQ(HitTest(dialog, 0, 0), win::HTCAPTION);
    parts.maximized = true;
    FrameLayout max = LayoutFrame({0, 0, 30, 10}, parts, 0);
    EXPECT_EQ(HitTest(max, 0, 5), win::HTNOWHERE);
}

TEST(Frame, ClientSitsBelowMenuRowsAndBesideScrollBars) {
    FrameParts parts = FramePartsOf(win::WS_OVERLAPPEDWINDOW | win::WS_VSCROLL | win::WS_HSCROLL);
    FrameLayout f = LayoutFrame({19, 14, 50, 9}, parts, 0);
    // The border takes a cell on each side, leaving 48 by 7; the vertical bar then takes a column
    // and the horizontal one a row, so 47 by 6 remain.
    EXPECT_EQ(f.client, (CellRect{20, 15, 47, 6}));
    EXPECT_EQ(f.vScroll, (CellRect{67, 15, 1, 6}));
    EXPECT_EQ(f.hScroll, (CellRect{20, 21, 47, 1}));
    FrameLayout m = LayoutFrame({19, 9, 50, 5}, FramePartsOf(win::WS_OVERLAPPEDWINDOW), 2);
    EXPECT_EQ(m.menuBar, (CellRect{20, 10, 48, 2}));
    // Three rows lie inside the border and two go to the menu, which leaves the client a single
    // one.
    EXPECT_EQ(m.client, (CellRect{20, 12, 48, 1}));
}

TEST(MenuBar, WrapsLikeWindowsAndKeepsMnemonics) {
    std::vector<win::MenuItem> bar = {
        win::MenuItem::Item("&Packen", 110),
        win::MenuItem::Item("&Entpacken", 111),
        win::MenuItem::Item("&Konvertieren", 112),
        win::MenuItem::Item("Dup&sel aufrufen", 113),
        win::MenuItem::Popup("&Makros", {win::MenuItem::Item("x", 1)}),
        win::MenuItem::Item("Pro&tokoll lesen", 120),
        win::MenuItem::Popup("&Optionen", {win::MenuItem::Item("y", 2)}),
        win::MenuItem::Popup("&Hilfe", {win::MenuItem::Item("z", 3)})};
    int rows = 0;
    // Neighbouring slots share their blank column, so each starts at the previous x plus width
    // minus 1: 20, 27, 37, 50. The fourth slot is 17 wide and ends before column 67, within the
    // bar's end at 68; "Makros" would run from 66 to 74 and wraps.
    auto slots = LayoutMenuBar(bar, 20, 10, 48, &rows);
    ASSERT_EQ(slots.size(), bar.size());
    EXPECT_EQ(rows, 2);
    EXPECT_EQ(slots[0].x, 20);
    EXPECT_EQ(slots[0].width, 8);  // " Packen "
    EXPECT_EQ(slots[1].x, 27);     // one space between "Packen" and "Entpacken"
    EXPECT_EQ(slots[3].y, 10);     // "Dupsel aufrufen" still fits the first row
    EXPECT_EQ(slots[4].x, 20);     // "Makros" starts the second
    EXPECT_EQ(slots[4].y, 11);
    MenuLabel l = ParseMenuLabel("Dup&sel aufrufen");
    EXPECT_EQ(l.text, U"Dupsel aufrufen");
    // The mnemonic is an index into the text without its ampersand, so it points at the "s".
    EXPECT_EQ(l.mnemonic, 3);
    // A doubled ampersand is a literal one and marks no mnemonic; the tab splits off the
    // accelerator.
    MenuLabel amp = ParseMenuLabel("A&&B &Schließen\tAlt+F4"_ansi);
    EXPECT_EQ(amp.text, U"A&B Schließen");
    EXPECT_EQ(amp.mnemonic, 4);
    EXPECT_EQ(amp.accel, U"Alt+F4");
    EXPECT_EQ(MnemonicKey(U'l'), 'L');
    // The key is a single byte of the ANSI code page in upper case, here that of "Ö". A character
    // with no place in the code page, such as the Omega below, gives 0.
    EXPECT_EQ(MnemonicKey(U'ö'), char(0xD6));
    EXPECT_EQ(MnemonicKey(U'Ω'), 0);
}

std::string Utf8(const std::u32string& s) {
    std::string out;
    for (char32_t c : s)
        dos::AppendUtf8(out, c);
    return out;
}

TEST(Frame, ACaptionThatDoesNotFitEndsInDotsAfterAWholeWord) {
    struct Case {
        std::u32string title;
        int width;
        std::u32string shown;
    };
    const Case cases[] = {
        {U"Bitte den Namen des Archives OHNE Suffix eingeben", 44,
         U"Bitte den Namen des Archives OHNE Suffix..."},
        {U"Bitte bestimmen Sie, wie die Dateien spezifiziert werden.", 44,
         U"Bitte bestimmen Sie, wie die Dateien..."},
        {U"Botschaftsfenster von Kofra für Windows, V6.0", 39,
         U"Botschaftsfenster von Kofra für..."},
        {U"Kofra für Windows, V6.0", 40, U"Kofra für Windows, V6.0"},  // fits: as it is
        {U"Verzeichnisbaumlöschprogramm", 10, U"Verzeic..."},          // one long word
        {U"Hilfe", 2, U".."},
    };
    for (const Case& c : cases) {
        // At 39 columns the dots leave 36 for words: "für" ends at 31 and "Windows" would end at
        // 39, so the cut comes after "für" and the result is 34 long.
        std::u32string got = FitCaption(c.title, c.width);
        EXPECT_EQ(Utf8(got), Utf8(c.shown));
        EXPECT_LE(int(got.size()), c.width);
    }
}

TEST(Keys, SequencesTerminalsSendForShiftF1AndOthers) {
    struct Case {
        const char* seq;
        int vk;
        // The parameter after the semicolon is 1 plus the modifier bits: 2 is Shift, 3 Alt and 5
        // Ctrl.
        unsigned mods;
    } cases[] = {
        {"\033[1;2P", win::VK_F1, win::kModShift},
        {"\033O2P", win::VK_F1, win::kModShift},
        {"\033[25~", win::VK_F1, win::kModShift},
        {"\033OP", win::VK_F1, 0},
        {"\033[11~", win::VK_F1, 0},
        {"\033[21~", win::VK_F10, 0},
        {"\033[1;3S", win::VK_F1 + 3, win::kModAlt},
        {"\033[A", win::VK_UP, 0},
        {"\033[1;5D", win::VK_LEFT, win::kModCtrl},
        {"\033[5~", win::VK_PRIOR, 0},
        {"\033[Z", win::VK_TAB, win::kModShift},
        {"\033\033", win::VK_ESCAPE, 0},
    };
    for (const Case& c : cases) {
        auto e = DecodeEscape(c.seq);
        // The message skips the leading escape byte, so a failure doesn't send a live sequence to
        // the terminal.
        ASSERT_TRUE(e) << c.seq + 1;
        EXPECT_EQ(e->kind, InputEvent::Kind::kKey) << c.seq + 1;
        EXPECT_EQ(e->vk, c.vk) << c.seq + 1;
        EXPECT_EQ(e->mods, c.mods) << c.seq + 1;
    }
    // Escape followed by a plain character is how terminals send Alt with that character.
    auto alt = DecodeEscape("\033o");
    ASSERT_TRUE(alt);
    EXPECT_EQ(alt->kind, InputEvent::Kind::kChar);
    EXPECT_EQ(alt->ch, U'o');
    EXPECT_EQ(alt->mods, unsigned(win::kModAlt));
    EXPECT_FALSE(DecodeEscape("\033[99~"));
    EXPECT_FALSE(EscapeComplete("\033[1;2"));
    EXPECT_TRUE(EscapeComplete("\033[1;2P"));
    // A digit after "O" is a modifier, so the sequence still waits for its final letter.
    EXPECT_FALSE(EscapeComplete("\033O2"));
    EXPECT_TRUE(EscapeComplete("\033O2P"));
}

// SGR reports write coordinates as decimal numbers counted from 1, so they aren't bound by the
// single byte of the older X10 form.
TEST(Keys, SgrMouseReportsReachPastColumn222) {
    struct Case {
        const char* seq;
        MouseAction action;
        int button, x, y;
        unsigned mods;
    } cases[] = {
        {"\033[<0;231;5M", MouseAction::kPress, 1, 230, 4, 0},
        {"\033[<0;231;5m", MouseAction::kRelease, 1, 230, 4, 0},
        {"\033[<2;1;1M", MouseAction::kPress, 3, 0, 0, 0},
        {"\033[<32;300;40M", MouseAction::kMove, 1, 299, 39, 0},
        {"\033[<35;12;3M", MouseAction::kMove, 0, 11, 2, 0},
        {"\033[<64;5;6M", MouseAction::kWheelUp, 0, 4, 5, 0},
        {"\033[<65;5;6M", MouseAction::kWheelDown, 0, 4, 5, 0},
        {"\033[<20;2;2M", MouseAction::kPress, 1, 1, 1, win::kModCtrl | win::kModShift},
    };
    // The button number is a sum: the low two bits name the button, 4 is Shift, 16 Ctrl, 32 motion
    // and 64 the wheel. So 20 is the left button with Ctrl and Shift, and 35 is motion with no
    // button held.
    for (const Case& c : cases) {
        auto e = DecodeEscape(c.seq);
        ASSERT_TRUE(e) << c.seq + 1;
        EXPECT_EQ(e->kind, InputEvent::Kind::kMouse) << c.seq + 1;
        EXPECT_EQ(e->action, c.action) << c.seq + 1;
        // Rows with button 0, free motion and the wheel, leave the button unchecked.
        if (c.button) {
            EXPECT_EQ(e->button, c.button) << c.seq + 1;
        }
        EXPECT_EQ(e->x, c.x) << c.seq + 1;
        EXPECT_EQ(e->y, c.y) << c.seq + 1;
        EXPECT_EQ(e->mods, c.mods) << c.seq + 1;
    }
    EXPECT_TRUE(EscapeComplete("\033[<0;231;5M"));
    EXPECT_FALSE(EscapeComplete("\033[<0;231;5"));
    // Rejected are a column of 0, too few fields, too many, and a button that is no number.
    for (const char* bad : {"\033[<0;0;5M", "\033[<0;5M", "\033[<0;5;5;5M", "\033[<a;1;1M"})
        EXPECT_FALSE(DecodeEscape(bad)) << bad + 1;
}

TEST(Keys, CursesCodesAndCharacters) {
    // Curses numbers function keys in blocks of twelve per modifier: 13 is 12 + 1, Shift+F1, and
    // 52 is 48 + 4, Alt+F4.
    auto shiftF1 = DecodeKeyCode(KEY_F(13));
    ASSERT_TRUE(shiftF1);
    EXPECT_EQ(shiftF1->vk, win::VK_F1);
    EXPECT_EQ(shiftF1->mods, unsigned(win::kModShift));
    auto altF4 = DecodeKeyCode(KEY_F(52));
    ASSERT_TRUE(altF4);
    EXPECT_EQ(altF4->vk, win::VK_F1 + 3);
    EXPECT_EQ(altF4->mods, unsigned(win::kModAlt));
    EXPECT_EQ(DecodeKeyCode(KEY_BTAB)->mods, unsigned(win::kModShift));
    EXPECT_FALSE(DecodeKeyCode(KEY_MOUSE));
    EXPECT_EQ(DecodeChar(U'\r')->vk, win::VK_RETURN);
    EXPECT_EQ(DecodeChar(0x7F)->vk, win::VK_BACK);
    EXPECT_EQ(DecodeChar(U' ')->vk, win::VK_SPACE);
    // Control characters are mapped back to their letter: 3 + 0x40 is "C".
    auto ctrlC = DecodeChar(3);
    EXPECT_EQ(ctrlC->ch, U'C');
    EXPECT_EQ(ctrlC->mods, unsigned(win::kModCtrl));
    EXPECT_EQ(DecodeChar(U'ä')->ch, U'ä');
}

TEST(DosScreenTest, ControlCharactersAndTheEscapeSubset) {
    DosScreen s;
    // Backspace only moves the cursor, and the "X" then overwrites the "B".
    s.Feed("C:\\>ECHO\r\nAB\bX\r\n");
    EXPECT_EQ(s.RowText(0), "C:\\>ECHO");
    EXPECT_EQ(s.RowText(1), "AX");
    EXPECT_EQ(s.CursorRow(), 2);
    s.Feed("weiter\rW");
    EXPECT_EQ(s.RowText(2), "Weiter");
    // Clearing the screen also homes the cursor, which the row check below relies on.
    s.Feed("\033[2J");
    EXPECT_EQ(s.RowText(0), "");
    EXPECT_EQ(s.CursorRow(), 0);
    // Positions count from 1, so 3;5 is row index 2 after four blanks. The final erase runs from
    // the cursor to the line's end and leaves "abc" alone.
    s.Feed("\033[3;5Hx\033[1;1Habc\033[K");
    EXPECT_EQ(s.RowText(2), "    x");
    EXPECT_EQ(s.RowText(0), "abc");
    s.Feed("\a\033[?25l");  // a bell; a private mode is dropped
    EXPECT_EQ(s.Bells(), 1);
    EXPECT_EQ(s.RowText(0), "abc");
}

TEST(DosScreenTest, WrapsScrollsAndJoinsSplitInput) {
    DosScreen s;
    // Rows are 80 columns wide, so five letters spill over.
    s.Feed(std::string(85, 'a'));
    EXPECT_EQ(s.RowText(1), "aaaaa");
    for (int i = 0; i < 30; ++i)
        s.Feed("Zeile " + std::to_string(i) + "\r\n");
    // The last line feed leaves the cursor on an empty bottom row, so the newest line stands one
    // above it.
    EXPECT_EQ(s.RowText(DosScreen::kRows - 2), "Zeile 29");
    EXPECT_EQ(s.RowText(0), "Zeile 6");
    // A UTF-8 character and an escape sequence split between two reads.
    std::string ae = "ä";
    // Only the first byte of the two-byte "ä" arrives here; the decoder must hold it until the
    // next call, as it must the unfinished escape after it.
    s.Feed("\033[2J" + ae.substr(0, 1));
    s.Feed(ae.substr(1) + "\033[");
    s.Feed("2;1Hz");
    EXPECT_EQ(s.RowText(0), "ä");
    EXPECT_EQ(s.RowText(1), "z");
}

}  // namespace
}  // namespace tui
