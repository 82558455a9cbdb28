/*
 * Turns what a terminal delivers for keys and mouse into InputEvents. There are three ways in:
 * ncurses key codes, single characters, and raw escape sequences that ncurses did not decode.
 * EscapeComplete tells a reader when a sequence has its last byte, and DecodeEscape then sorts it
 * by its second character into Alt+character, SS3, SGR mouse or CSI. The small tables for final
 * letters and "~" numbers are shared by these forms, so a key gives the same event whichever form
 * it came in. No state is kept between calls.
 */
#include "platform/tui/keys.h"

#include <curses.h>

#include <string>

#include "platform/win/win_types.h"

namespace tui {

namespace {

InputEvent Key(int vk, unsigned mods = win::kModNone) {
    InputEvent e;
    e.kind = InputEvent::Kind::kKey;
    e.vk = vk;
    e.mods = mods;
    return e;
}

// The modifier number of xterm sequences ("1;2" Shift, 3 Alt, 5 Ctrl, and sums).
unsigned XtermMods(int n) {
    unsigned m = 0;
    n -= 1;
    if (n & 1)
        m |= win::kModShift;
    if (n & 2)
        m |= win::kModAlt;
    if (n & 4)
        m |= win::kModCtrl;
    return m;
}

// Answers 0 for other letters, which DecodeEscape takes as "not this table". These letters and
// those of CursorKeyOfFinal do not overlap, so the order of the two lookups is free.
int FunctionKeyOfFinal(char c) {
    switch (c) {
        case 'P':
            return win::VK_F1;
        case 'Q':
            return win::VK_F1 + 1;
        case 'R':
            return win::VK_F1 + 2;
        case 'S':
            return win::VK_F1 + 3;
        default:
            return 0;
    }
}

int CursorKeyOfFinal(char c) {
    switch (c) {
        case 'A':
            return win::VK_UP;
        case 'B':
            return win::VK_DOWN;
        case 'C':
            return win::VK_RIGHT;
        case 'D':
            return win::VK_LEFT;
        case 'H':
            return win::VK_HOME;
        case 'F':
            return win::VK_END;
        default:
            return 0;
    }
}

// The numbers of "\033[N~" keys.
std::optional<InputEvent> TildeKey(int n, unsigned mods) {
    // The function key numbers have gaps (16, 22, 27, 30), so each unbroken run has its own
    // offset: 15 is F5, 17 is F6, 23 is F11.
    switch (n) {
        case 1:
        case 7:
            return Key(win::VK_HOME, mods);
        case 4:
        case 8:
            return Key(win::VK_END, mods);
        case 3:
            return Key(win::VK_DELETE, mods);
        case 5:
            return Key(win::VK_PRIOR, mods);
        case 6:
            return Key(win::VK_NEXT, mods);
        case 11:
        case 12:
        case 13:
        case 14:
        case 15:
            return Key(win::VK_F1 + (n == 15 ? 4 : n - 11), mods);
        case 17:
        case 18:
        case 19:
        case 20:
        case 21:
            return Key(win::VK_F1 + 5 + (n - 17), mods);
        case 23:
        case 24:
            return Key(win::VK_F1 + 10 + (n - 23), mods);
        // The Linux console and rxvt send Shift+F1..F8 as 25, 26, 28, 29, 31..34.
        case 25:
        case 26:
            // Shift is added to the modifiers from the sequence, as here the number itself carries
            // it: 26 is Shift+F2, 31 is Shift+F5.
            return Key(win::VK_F1 + (n - 25), mods | win::kModShift);
        case 28:
        case 29:
            return Key(win::VK_F1 + 2 + (n - 28), mods | win::kModShift);
        case 31:
        case 32:
        case 33:
        case 34:
            return Key(win::VK_F1 + 4 + (n - 31), mods | win::kModShift);
        default:
            return std::nullopt;
    }
}

// An SGR mouse report (1006): "\033[<b;x;yM" for a press or motion, "...m" for a release,
// 1-based cells, so columns past 222 come through.
std::optional<InputEvent> SgrMouse(std::string_view s) {
    // Nine characters is the shortest report, "\033[<0;1;1M".
    if (s.size() < 9 || s.substr(0, 3) != "\033[<" || (s.back() != 'M' && s.back() != 'm'))
        return std::nullopt;
    int v[3] = {0, 0, 0};
    int n = 0;
    bool digit = false;
    // Only the text between "\033[<" and the final letter. The `digit` flag demands a digit in
    // each number, so "0;;1" is refused.
    for (char c : s.substr(3, s.size() - 4)) {
        if (c >= '0' && c <= '9' && n < 3) {
            v[n] = v[n] * 10 + (c - '0');
            digit = true;
            // Checked after each digit, so the next multiplication cannot overflow an int.
            if (v[n] > 100000)
                return std::nullopt;
        } else if (c == ';' && digit && n < 2) {
            ++n;
            digit = false;
        } else {
            return std::nullopt;
        }
    }
    // Exactly three numbers, the last one not empty, and positions from 1 up, so that the cells
    // below never become negative.
    if (n != 2 || !digit || v[1] < 1 || v[2] < 1)
        return std::nullopt;
    const int b = v[0];
    InputEvent e;
    e.kind = InputEvent::Kind::kMouse;
    e.x = v[1] - 1;
    e.y = v[2] - 1;
    // Bits 4, 8 and 16 are the modifiers, apart from the button in the low two bits.
    // "\033[<20;10;5M" is 16 + 4 + 0: Ctrl+Shift with the left button pressed at cell (9, 4).
    if (b & 4)
        e.mods |= win::kModShift;
    if (b & 8)
        e.mods |= win::kModAlt;
    if (b & 16)
        e.mods |= win::kModCtrl;
    const int button = b & 3;
    // The wheel must be tested first, since its low bits give a direction and not a button: 64 is
    // up, 65 is down.
    if (b & 64) {
        e.action = button == 0 ? MouseAction::kWheelUp : MouseAction::kWheelDown;
    } else if (b & 32) {
        e.action = MouseAction::kMove;
        // In a motion report the low bits 3 mean that no button is held: 35 gives button 0, 32
        // gives button 1.
        e.button = button == 3 ? 0 : button + 1;
    } else {
        // Press and release differ only in the case of the final letter.
        e.action = s.back() == 'm' ? MouseAction::kRelease : MouseAction::kPress;
        e.button = button + 1;
    }
    return e;
}

}  // namespace

std::optional<InputEvent> DecodeKeyCode(int code) {
    if (code >= KEY_F(1) && code <= KEY_F(60)) {
        // ncurses numbers shifted function keys F13..F24, Ctrl F25..F36, Ctrl+Shift F37..,
        // Alt F49..F60, as the xterm terminfo entries do.
        int n = code - KEY_F(1);  // 0-based
        // Twelve keys to a group: F13 has n = 12, so it is F1 with Shift. F60 has n = 59 and uses
        // the last entry, so the range test above must not grow without a further group.
        static constexpr unsigned kGroups[] = {win::kModNone, win::kModShift, win::kModCtrl,
                                               win::kModCtrl | win::kModShift, win::kModAlt};
        return Key(win::VK_F1 + n % 12, kGroups[n / 12]);
    }
    switch (code) {
        case KEY_UP:
            return Key(win::VK_UP);
        case KEY_DOWN:
            return Key(win::VK_DOWN);
        case KEY_LEFT:
            return Key(win::VK_LEFT);
        case KEY_RIGHT:
            return Key(win::VK_RIGHT);
        // ncurses reports Shift+Up and Shift+Down under its names for scrolling back and forward.
        case KEY_SR:
            return Key(win::VK_UP, win::kModShift);
        case KEY_SF:
            return Key(win::VK_DOWN, win::kModShift);
        case KEY_SLEFT:
            return Key(win::VK_LEFT, win::kModShift);
        case KEY_SRIGHT:
            return Key(win::VK_RIGHT, win::kModShift);
        case KEY_HOME:
            return Key(win::VK_HOME);
        case KEY_END:
            return Key(win::VK_END);
        case KEY_SHOME:
            return Key(win::VK_HOME, win::kModShift);
        case KEY_SEND:
            return Key(win::VK_END, win::kModShift);
        case KEY_PPAGE:
            return Key(win::VK_PRIOR);
        case KEY_NPAGE:
            return Key(win::VK_NEXT);
        case KEY_DC:
            return Key(win::VK_DELETE);
        case KEY_BACKSPACE:
            return Key(win::VK_BACK);
        case KEY_BTAB:
            return Key(win::VK_TAB, win::kModShift);
        case KEY_ENTER:
            return Key(win::VK_RETURN);
        default:
            return std::nullopt;
    }
}

// Each character gives an event. Keys that arrive as control characters are taken out first, so
// Ctrl+H, Ctrl+I, Ctrl+J, Ctrl+M and Ctrl+[ cannot be told from Backspace, Tab, Return and Escape.
// Space becomes a key event too, not a typed character.
std::optional<InputEvent> DecodeChar(char32_t ch) {
    switch (ch) {
        case U'\r':
        case U'\n':
            return Key(win::VK_RETURN);
        case U'\t':
            return Key(win::VK_TAB);
        case 0x1B:
            return Key(win::VK_ESCAPE);
        case 0x7F:
        case 0x08:
            return Key(win::VK_BACK);
        case U' ':
            return Key(win::VK_SPACE);
        default:
            break;
    }
    if (ch < 0x20) {
        // Ctrl+letter.
        InputEvent e;
        e.kind = InputEvent::Kind::kChar;
        // Code 1 becomes 'A' and 26 becomes 'Z', in upper case whatever was typed.
        e.ch = U'A' + (ch - 1);
        e.mods = win::kModCtrl;
        return e;
    }
    InputEvent e;
    e.kind = InputEvent::Kind::kChar;
    e.ch = ch;
    return e;
}

bool EscapeComplete(std::string_view s) {
    if (s.size() < 2)
        return false;
    // A digit after "\033O" is a modifier number, so one more character has to follow: "\033OP" is
    // complete, "\033O2" is not.
    if (s[1] == 'O')
        return s.size() >= 3 && (s.size() > 3 || !(s[2] >= '0' && s[2] <= '9'));
    if (s[1] != '[')
        return true;  // Alt+character
    if (s.size() < 3)
        return false;
    char last = s.back();
    // Digits, ';' and '<' lie below 0x40, so "\033[1;2" goes on and the 'P' ends it.
    return s.size() > 2 && last >= 0x40 && last <= 0x7E;
}

std::optional<InputEvent> DecodeEscape(std::string_view s) {
    if (s.size() < 2 || s[0] != '\033')
        return std::nullopt;
    // Two characters are taken as they stand, so a bare "\033[" or "\033O" becomes Alt with that
    // character. A double ESC is one Escape without Alt.
    if (s.size() == 2) {
        if (s[1] == '\033')
            return Key(win::VK_ESCAPE);
        // The cast keeps bytes from 0x80 up from being sign-extended into huge code points.
        auto e = DecodeChar(static_cast<unsigned char>(s[1]));
        if (!e)
            return std::nullopt;
        e->mods |= win::kModAlt;
        return e;
    }
    if (s[1] == 'O') {
        // SS3: "\033OP" is F1; "\033O2P" carries a modifier number.
        std::string_view body = s.substr(2);
        unsigned mods = 0;
        if (body.size() == 2 && body[0] >= '1' && body[0] <= '9') {
            mods = XtermMods(body[0] - '0');
            body.remove_prefix(1);
        }
        if (body.size() != 1)
            return std::nullopt;
        if (int f = FunctionKeyOfFinal(body[0]))
            return Key(f, mods);
        if (int c = CursorKeyOfFinal(body[0]))
            return Key(c, mods);
        return std::nullopt;
    }
    if (s[1] != '[')
        return std::nullopt;
    // Mouse reports must leave here, as the parameter loop below refuses '<'.
    if (s.size() > 2 && s[2] == '<')
        return SgrMouse(s);
    // CSI: parameters, then a final byte.
    char final = s.back();
    std::string_view params = s.substr(2, s.size() - 3);
    int p[2] = {0, 0};
    int count = 0;
    bool any = false;
    for (char c : params) {
        if (c >= '0' && c <= '9') {
            // Only the first two parameters are kept; further ones are counted and their digits
            // dropped.
            if (count < 2)
                p[count] = p[count] * 10 + (c - '0');
            any = true;
        } else if (c == ';') {
            ++count;
        } else {
            return std::nullopt;
        }
    }
    // Turns the number of separators into the number of parameters: "1;2" gives 2, "5" gives 1,
    // and an empty text stays 0.
    if (any || count > 0)
        ++count;
    // The modifier is the second parameter. "\033[1;2P" gives p = {1, 2} and so Shift+F1; "\033[A"
    // has none and is a plain Up.
    unsigned mods = count >= 2 ? XtermMods(p[1]) : 0;
    if (final == '~')
        return count >= 1 ? TildeKey(p[0], mods) : std::nullopt;
    if (final == 'Z')
        return Key(win::VK_TAB, win::kModShift);
    if (int f = FunctionKeyOfFinal(final))
        return Key(f, mods);
    if (int c = CursorKeyOfFinal(final))
        return Key(c, mods);
    return std::nullopt;
}

}  // namespace tui
