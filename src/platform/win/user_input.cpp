/*
 * Hands each user action on to the Application, which does the work. Actions such as keys, clicks,
 * menu choices and dialog input first raise the Application's action counter, which Actions()
 * reports. Browsing a menu, moving the mouse, scrolling views and using the help window pass
 * through uncounted.
 */
#include "platform/win/user_input.h"

namespace win {

void UserInput::InputKey(int vk, unsigned mods) {
    // Counting comes before the call, so the number already includes this action while the
    // Application handles it.
    Count();
    app_.InputKey(vk, mods);
}

void UserInput::InputText(std::string_view ansi, unsigned mods) {
    Count();
    app_.InputText(ansi, mods);
}

// Entering, opening, highlighting and leaving a menu are not counted; MenuChoose is the step that
// counts.
void UserInput::MenuEnter(Window& window) {
    app_.MenuEnter(window);
}

void UserInput::MenuOpen(Window& window, int bar) {
    app_.MenuOpen(window, bar);
}

void UserInput::MenuHighlight(Window& window, int bar, int item) {
    app_.MenuHighlight(window, bar, item);
}

void UserInput::MenuChoose(Window& window, int command) {
    Count();
    app_.MenuChoose(window, command);
}

void UserInput::MenuLeave(Window& window) {
    app_.MenuLeave(window);
}

void UserInput::MouseOver(Window& window, int hitTest) {
    app_.MouseOver(window, hitTest);
}

void UserInput::ClickClient(Window& window, int x, int y) {
    Count();
    app_.ClickClient(window, x, y);
}

void UserInput::ClickNonClient(Window& window, int hitTest) {
    Count();
    app_.ClickNonClient(window, hitTest);
}

void UserInput::MoveWindow(Window& window, Rect rect) {
    Count();
    app_.UserMoveWindow(window, rect);
}

void UserInput::SystemCommand(Window& window, unsigned command) {
    Count();
    // This method posts the message itself instead of calling a matching Application method, so it
    // checks first that the window is still known. For a window that is not, nothing is posted,
    // though the action has been counted.
    if (app_.IsWindow(&window))
        app_.PostMessage(&window, WM_SYSCOMMAND, WPARAM(command), 0);
}

void UserInput::CloseWindow(Window& window) {
    Count();
    app_.UserCloseWindow(window);
}

// Changes what the view shows, not a dialog or the program's input, so it leaves the counter
// alone, as does SizeMessageView.
void UserInput::ScrollMessageWindow(int column, int row) {
    app_.ScrollMessageWindow(column, row);
}

void UserInput::SizeMessageView(int columns, int rows) {
    app_.SizeMessageView(columns, rows);
}

void UserInput::ClickControl(int id) {
    Count();
    app_.ClickControl(id);
}

void UserInput::TypeIntoControl(int id, std::string_view ansi) {
    Count();
    app_.TypeIntoControl(id, ansi);
}

void UserInput::ClickEdit(int id, int caretPos) {
    Count();
    app_.ClickEdit(id, caretPos);
}

// A mere change of focus counts as an action too.
void UserInput::FocusControl(int id) {
    Count();
    app_.FocusControl(id);
}

void UserInput::SelectListItems(int id, const std::vector<int>& indices) {
    Count();
    app_.SelectListItems(id, indices);
}

void UserInput::DoubleClickListItem(int id, int index) {
    Count();
    app_.DoubleClickListItem(id, index);
}

bool UserInput::AnswerMessageBox(int answer) {
    // Raised even when the answer is refused and the call returns false.
    Count();
    return app_.AnswerMessageBox(answer);
}

void UserInput::HelpShowTopic(int topic) {
    app_.HelpShowTopic(topic);
}

void UserInput::HelpShowIndex() {
    app_.HelpShowIndex();
}

void UserInput::HelpBack() {
    app_.HelpBack();
}

void UserInput::HelpScroll(int firstLine) {
    app_.HelpScroll(firstLine);
}

void UserInput::HelpClose() {
    app_.HelpClose();
}

}  // namespace win
