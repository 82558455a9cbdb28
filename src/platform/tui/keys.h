// Input events of the terminal, and the decoding of what terminals send for keys.
#pragma once

#include <optional>
#include <string_view>

namespace tui {

enum class MouseAction { kPress, kRelease, kMove, kWheelUp, kWheelDown };

struct InputEvent {
    enum class Kind { kNone, kKey, kChar, kMouse, kResize, kTask, kQuitSignal };
    Kind kind = Kind::kNone;
    int vk = 0;         // kKey: a virtual key (VK_...)
    unsigned mods = 0;  // KeyMods, also for kChar (Alt+letter) and kMouse
    char32_t ch = 0;    // kChar: the typed character
    int x = 0;          // kMouse: cell
    int y = 0;
    int button = 0;  // kMouse: 1 left, 2 middle, 3 right (0 for motion without a button)
    MouseAction action = MouseAction::kMove;
    int signal = 0;  // kQuitSignal
};

// What ncurses gives for a key: a key code (KEY_... from keypad mode) or a character.
// Answers nullopt for codes that are no key (KEY_MOUSE, KEY_RESIZE are handled apart).
std::optional<InputEvent> DecodeKeyCode(int code);
std::optional<InputEvent> DecodeChar(char32_t ch);

// An escape sequence that ncurses left undecoded (starting with ESC), as terminals send it
// for keys their terminfo entry does not list: Shift+F1 as "\033[1;2P", "\033O2P" or
// "\033[25~", and the like. A lone "\033" followed by one character is Alt+character.
// SGR mouse reports ("\033[<b;x;yM", 1006) become mouse events.
std::optional<InputEvent> DecodeEscape(std::string_view seq);

// Whether a sequence that starts with ESC is complete (for reading the rest of it).
bool EscapeComplete(std::string_view seq);

}  // namespace tui
