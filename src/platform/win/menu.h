// Menus from a table, and the state a frontend draws and navigates: which popup of the
// menu bar is open and which item is highlighted. Accelerator tables.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace win {

// One entry of a menu bar or popup. Texts are ANSI; '&' marks the next letter as mnemonic.
struct MenuItem {
    std::string text;
    int command = 0;  // 0 for a popup or a separator
    bool separator = false;
    std::vector<MenuItem> popup;  // non-empty: this entry opens a popup

    bool IsPopup() const { return !popup.empty(); }
    static MenuItem Item(std::string text, int command) {
        return {std::move(text), command, false, {}};
    }
    static MenuItem Separator() { return {"", 0, true, {}}; }
    static MenuItem Popup(std::string text, std::vector<MenuItem> items) {
        return {std::move(text), 0, false, std::move(items)};
    }
};

struct MenuTemplate {
    std::string name;
    std::vector<MenuItem> items;  // the menu bar, in order
};

// The mnemonic letter of a text ("&Packen" -> 'P', upper case), or 0.
char MenuMnemonic(const std::string& text);
// The text without its '&' marks ("&&" stays one '&').
std::string MenuTextWithoutMarks(const std::string& text);

// A window's menu and its navigation state. Positions: `bar` is the index in the menu bar,
// `item` the index inside the open popup (-1: none).
class Menu {
  public:
    Menu() = default;
    explicit Menu(MenuTemplate tmpl) : tmpl_(std::move(tmpl)) {}

    const MenuTemplate& Template() const { return tmpl_; }
    const std::vector<MenuItem>& Bar() const { return tmpl_.items; }

    // Menu mode: the menu bar has the keyboard, possibly with a popup open.
    bool Active() const { return active_; }
    int OpenPopup() const { return openBar_; }       // -1: no popup open
    int HighlightedBar() const { return hiBar_; }    // -1: none
    int HighlightedItem() const { return hiItem_; }  // -1: none (inside the open popup)

    // Where a command is: bar index and item index (item -1 for a top-level command).
    struct Position {
        int bar = -1;
        int item = -1;
    };
    std::optional<Position> Find(int command) const;
    // The command of the highlighted entry (top-level item or item of the open popup), or 0.
    int HighlightedCommand() const;

    // State changes; the Application calls them (frontends go through Application).
    void Enter();        // menu mode without a popup
    void Open(int bar);  // highlight the bar entry and open its popup if it has one
    void Highlight(int bar, int item);
    void ClosePopup() {
        openBar_ = -1;
        hiItem_ = -1;
    }
    void Leave();
    // Keyboard inside the menu: arrows move; returns false for keys the menu ignores.
    bool Navigate(int vk);

  private:
    int NextSelectable(int bar, int from, int step) const;

    MenuTemplate tmpl_;
    bool active_ = false;
    int openBar_ = -1;
    int hiBar_ = -1;
    int hiItem_ = -1;
};

// Accelerator: a virtual key with exact modifiers gives a command.
struct Accelerator {
    int vk = 0;
    unsigned mods = 0;  // KeyMods
    int command = 0;
};
using AcceleratorTable = std::vector<Accelerator>;

}  // namespace win
