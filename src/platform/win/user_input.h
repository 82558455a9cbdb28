// The input face of the window layer: one call per thing the user does, and the few looks at
// the model a frontend needs to know what is there to act on. Every frontend (the terminal,
// the desktop window and the headless one) feeds the user through this face and no other,
// so the same action takes the same path whichever frontend runs.
//
// The calls post messages or queue dialog actions and return; what the program does about
// them happens when the loop that waits reaches them, never inside the call (the menu's
// WM_INITMENU and a mouse move's WM_SETCURSOR are sent at once, as Windows sends them).
#pragma once

#include <string_view>
#include <vector>

#include "platform/win/application.h"

namespace win {

class UserInput {
  public:
    explicit UserInput(Application& app) : app_(app) {}

    // ---- Keys and typing.
    // A key in the active window; the key (and Shift, Ctrl, Alt) stays down until the
    // program next waits, so GetKeyState sees it. In a dialog Enter, Escape, Tab, Space,
    // arrows, Home, End, Backspace, Delete; with a menu open arrows, Enter, Escape.
    void InputKey(int vk, unsigned mods = kModNone);
    // Typed text (ANSI) in the active dialog: into the focused edit field, the first
    // character of an entry in a list box, or the mnemonic of a button (always with Alt).
    void InputText(std::string_view ansi, unsigned mods = kModNone);

    // ---- Menus.
    void MenuEnter(Window& window);          // menu mode (WM_INITMENU on entering)
    void MenuOpen(Window& window, int bar);  // opens a popup of the bar
    void MenuHighlight(Window& window, int bar, int item);
    void MenuChoose(Window& window, int command);  // an item is chosen: WM_COMMAND
    void MenuLeave(Window& window);

    // ---- The mouse on a window and the window manager's work.
    void MouseOver(Window& window, int hitTest);  // WM_SETCURSOR
    void ClickClient(Window& window, int x, int y);
    void ClickNonClient(Window& window, int hitTest);
    // Moves and sizes a window (outer, pixels); a minimised or maximised one is restored.
    void MoveWindow(Window& window, Rect rect);
    // A command of the window's system menu (SC_MINIMIZE, SC_MAXIMIZE, SC_RESTORE, ...).
    void SystemCommand(Window& window, unsigned command);
    // Closing a window (system menu, Alt+F4, the window manager's close): SC_CLOSE.
    void CloseWindow(Window& window);

    // ---- The message window's view: scrolled so that (column, row) of the buffer is at
    // its top left; its client shows `columns` by `rows` of it.
    void ScrollMessageWindow(int column, int row);
    void SizeMessageView(int columns, int rows);

    // ---- The controls of the active dialog.
    void ClickControl(int id);                            // push button, radio button, check box
    void TypeIntoControl(int id, std::string_view ansi);  // replaces the text, cut to the limit
    // A click into edit field `id`: the focus, the caret at `caretPos`, no selection.
    void ClickEdit(int id, int caretPos);
    // A click that only gives control `id` the focus (a list box's scroll bar, Tab).
    void FocusControl(int id);
    void SelectListItems(int id, const std::vector<int>& indices);
    void DoubleClickListItem(int id, int index);
    // Answers the open message box with a code it offers (a click on that button); false
    // when it offers none such.
    bool AnswerMessageBox(int answer);

    // ---- The help window.
    void HelpShowTopic(int topic);
    void HelpShowIndex();
    void HelpBack();
    void HelpScroll(int firstLine);
    void HelpClose();

    // ---- What there is to act on.
    const std::vector<Window*>& Windows() const { return app_.Windows(); }
    Window* MainWindow() const { return app_.MainWindow(); }
    MessageWindow* GetMessageWindow() const { return app_.GetMessageWindow(); }
    Dialog* ActiveDialog() const { return app_.ActiveDialog(); }
    const MessageBoxInfo* ActiveMessageBox() const { return app_.ActiveMessageBox(); }
    Window* ActiveWindow() const { return app_.ActiveWindow(); }
    bool IsWindow(const Window* window) const { return app_.IsWindow(window); }
    const HelpWindow& Help() const { return app_.Help(); }
    Cursor CurrentCursor() const { return app_.CurrentCursor(); }
    // How many actions were taken through this face so far (a transcript writes a dialog's
    // state after one).
    unsigned long Actions() const { return app_.userActions_; }

  private:
    void Count() { ++app_.userActions_; }

    Application& app_;
};

}  // namespace win
