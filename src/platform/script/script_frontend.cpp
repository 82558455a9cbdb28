#include "platform/script/script_frontend.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/win/dialog.h"
#include "platform/win/user_input.h"

namespace script {

namespace {

std::optional<int> Number(const std::string& s) {
    // Nine characters at most keep the value within int, so atoi cannot overflow: 999999999 passes
    // and 1234567890 does not. A lone minus sign or a plus sign is refused.
    if (s.empty() || s.size() > 9)
        return std::nullopt;
    std::size_t k = (s[0] == '-') ? 1 : 0;
    if (k == s.size())
        return std::nullopt;
    for (std::size_t i = k; i < s.size(); ++i)
        if (s[i] < '0' || s[i] > '9')
            return std::nullopt;
    return std::atoi(s.c_str());
}

bool IsButtonKind(win::ControlKind k) {
    return k == win::ControlKind::kPushButton || k == win::ControlKind::kRadioButton ||
           k == win::ControlKind::kCheckBox;
}

}  // namespace

ScriptFrontend::ScriptFrontend(ParsedScript script, std::ostream& transcript)
    : actions_(std::move(script.actions)),
      transcript_(transcript),
      errorLine_(script.errorLine),
      error_(std::move(script.error)) {
    fail = [](int code) { std::exit(code); };
}

void ScriptFrontend::Attach(win::Application& app) {
    app_ = &app;
    input_.emplace(app);
}

void ScriptFrontend::Error(int line, const std::string& text) {
    transcript_.Line("error " + std::to_string(line) + " " + text);
    std::fflush(nullptr);
    if (fail)
        fail(3);
    std::exit(3);
}

std::string ScriptFrontend::StateJson(const win::Dialog& dialog) {
    return Transcript::StateJson(dialog);
}

void ScriptFrontend::WaitForInput(win::WaitKind kind) {
    transcript_.Waiting(*app_, kind);
    if (next_ >= actions_.size()) {
        if (errorLine_ > 0)
            Error(errorLine_, error_);
        if (kind == win::WaitKind::kDialog)
            Error(0, "script used up while a dialog waits");
        if (kind == win::WaitKind::kMessageBox)
            Error(0, "script used up while a message box waits");
        // After a fatal stop only the message window is left to close, however the stop
        // came (also inside the program's own end, after the main window was closed).
        if (inactive_) {
            win::MessageWindow* messages = app_->GetMessageWindow();
            if (inactiveCloseSent_)
                Error(0, "script used up and the program does not end");
            if (!messages || !app_->IsWindow(messages))
                Error(0, "script used up and no window is open");
            inactiveCloseSent_ = true;
            input_->CloseWindow(*messages);
            return;
        }
        if (closeSent_)
            Error(0, "script used up and the program does not end");
        closeSent_ = true;
        win::Window* main = app_->MainWindow();
        if (main && app_->IsWindow(main) && main->IsVisible()) {
            input_->MenuLeave(*main);
            input_->CloseWindow(*main);
        } else if (win::MessageWindow* messages = app_->GetMessageWindow();
                   messages && app_->IsWindow(messages)) {
            input_->CloseWindow(*messages);
        } else {
            Error(0, "script used up and no window is open");
        }
        return;
    }
    const Action& action = actions_[next_++];
    win::Dialog* dialog = kind == win::WaitKind::kDialog ? app_->ActiveDialog() : nullptr;
    if (!Perform(action, kind))
        Error(action.line, "unknown action " + action.verb);
    if (action.verb != "wait")
        transcript_.ActionTaken(*app_, dialog);
}

// The script's actions by verb. A verb with a fixed number of arguments has it checked
// before it runs; one with kOwnCount checks its own.
const ScriptFrontend::Verb ScriptFrontend::kVerbs[] = {
    {"menu", 1, &ScriptFrontend::Menu},
    {"menukey", 1, &ScriptFrontend::MenuKey},
    {"key", 1, &ScriptFrontend::Key},
    {"click", 1, &ScriptFrontend::Click},
    {"ok", 0, &ScriptFrontend::Ok},
    {"cancel", 0, &ScriptFrontend::Cancel},
    {"type", 2, &ScriptFrontend::Type},
    {"select", kOwnCount, &ScriptFrontend::Select},
    {"dblclick", kOwnCount, &ScriptFrontend::DoubleClick},
    {"answer", 1, &ScriptFrontend::Answer},
    {"ncclick", 1, &ScriptFrontend::NonClientClick},
    {"lclick", 0, &ScriptFrontend::ClientClick},
    {"move", 4, &ScriptFrontend::Move},
    {"close", 1, &ScriptFrontend::Close},
    {"wait", 0, &ScriptFrontend::Wait},
};

bool ScriptFrontend::Perform(const Action& a, win::WaitKind kind) {
    for (const Verb& verb : kVerbs) {
        if (verb.name != a.verb)
            continue;
        // Handlers index args without a test because of this check. The line ok 1 gives "ok:
        // expects 0 arguments".
        if (verb.arguments != kOwnCount && a.args.size() != std::size_t(verb.arguments))
            Error(a.line, a.verb + ": expects " + std::to_string(verb.arguments) + " argument" +
                              (verb.arguments == 1 ? "" : "s"));
        (this->*verb.run)(a, kind);
        return true;
    }
    return false;
}

std::string ScriptFrontend::AnsiText(const Action& a, const std::string& utf8) {
    auto text = dos::Utf8ToAnsi(utf8);
    if (!text)
        Error(a.line, a.verb + ": the text holds a character ANSI cannot hold");
    return *text;
}

win::Dialog& ScriptFrontend::OpenDialog(const Action& a, win::WaitKind kind) {
    if (kind != win::WaitKind::kDialog || !app_->ActiveDialog())
        Error(a.line, a.verb + ": no dialog is open");
    return *app_->ActiveDialog();
}

const win::Control& ScriptFrontend::DialogControl(const Action& a, win::Dialog& dialog,
                                                  const std::string& idText) {
    auto id = Number(idText);
    // Unnumbered controls cannot be named.
    const win::Control* c = id && *id != win::kNoId ? dialog.Item(*id) : nullptr;
    if (!c)
        Error(a.line, a.verb + ": the dialog has no control " + idText);
    return *c;
}

win::Window& ScriptFrontend::InputMainWindow(const Action& a, win::WaitKind kind) {
    win::Window* main = app_->MainWindow();
    if (!main || !app_->IsWindow(main) || !main->IsVisible())
        Error(a.line, a.verb + ": the main window is not open");
    // Idle and menu waits are the ones in which the main window takes input; while a dialog or
    // message box waits, the action is refused.
    if (kind != win::WaitKind::kIdle && kind != win::WaitKind::kMenu)
        Error(a.line, a.verb + ": the main window does not take input now");
    return *main;
}

std::pair<int, win::Menu::Position> ScriptFrontend::MenuItem(const Action& a, win::Window& w,
                                                             const std::string& idText) {
    auto id = Number(idText);
    const win::Menu* menu = w.GetMenu();
    auto pos = (id && menu) ? menu->Find(*id) : std::nullopt;
    if (!pos)
        Error(a.line, a.verb + ": " + idText + " is not an item of the menu");
    return {*id, *pos};
}

void ScriptFrontend::Menu(const Action& a, win::WaitKind kind) {
    win::Window& w = InputMainWindow(a, kind);
    input_->MenuChoose(w, MenuItem(a, w, a.args[0]).first);
}

void ScriptFrontend::MenuKey(const Action& a, win::WaitKind kind) {
    win::Window& w = InputMainWindow(a, kind);
    win::Menu::Position pos = MenuItem(a, w, a.args[0]).second;
    input_->MenuHighlight(w, pos.bar, pos.item);
    input_->InputKey(win::VK_F1);
}

void ScriptFrontend::Key(const Action& a, win::WaitKind) {
    const std::string& k = a.args[0];
    if (k == "F1")
        input_->InputKey(win::VK_F1);
    else if (k == "Shift+F1")
        input_->InputKey(win::VK_F1, win::kModShift);
    else if (k == "Esc")
        input_->InputKey(win::VK_ESCAPE);
    else if (k == "Enter")
        input_->InputKey(win::VK_RETURN);
    else
        Error(a.line, "key: unknown key " + k);
}

void ScriptFrontend::ClickButton(const Action& a, win::WaitKind kind, const std::string& idText) {
    win::Dialog& d = OpenDialog(a, kind);
    const win::Control& c = DialogControl(a, d, idText);
    if (!IsButtonKind(c.Kind()))
        Error(a.line, a.verb + ": control " + idText + " is not a button");
    if (!c.enabled)
        Error(a.line, a.verb + ": control " + idText + " is disabled");
    input_->ClickControl(c.Id());
}

void ScriptFrontend::Click(const Action& a, win::WaitKind kind) {
    ClickButton(a, kind, a.args[0]);
}

// 1 is the number Windows gives the OK button, and Cancel below uses 2; a dialog without an
// enabled button of that number ends in an error.
void ScriptFrontend::Ok(const Action& a, win::WaitKind kind) {
    ClickButton(a, kind, "1");
}

void ScriptFrontend::Cancel(const Action& a, win::WaitKind kind) {
    ClickButton(a, kind, "2");
}

void ScriptFrontend::Type(const Action& a, win::WaitKind kind) {
    win::Dialog& d = OpenDialog(a, kind);
    const win::Control& c = DialogControl(a, d, a.args[0]);
    if (c.Kind() != win::ControlKind::kEdit)
        Error(a.line, "type: control " + a.args[0] + " is not an edit field");
    if (!c.enabled)
        Error(a.line, "type: control " + a.args[0] + " is disabled");
    input_->TypeIntoControl(c.Id(), AnsiText(a, a.args[1]));
}

std::pair<const win::Control*, std::vector<int>> ScriptFrontend::ListEntries(const Action& a,
                                                                             win::WaitKind kind) {
    win::Dialog& d = OpenDialog(a, kind);
    const win::Control& c = DialogControl(a, d, a.args[0]);
    if (c.Kind() != win::ControlKind::kListBox)
        Error(a.line, a.verb + ": control " + a.args[0] + " is not a list box");
    if (!c.enabled)
        Error(a.line, a.verb + ": control " + a.args[0] + " is disabled");
    // Each entry named once more picks the next entry of that text.
    std::vector<int> indices;
    // With entries A, B, A the arguments A A give 0 and 2; a third A finds nothing unused and ends
    // in an error. The comparison is exact, so case and spaces count.
    std::vector<bool> used(c.items.size(), false);
    for (std::size_t k = 1; k < a.args.size(); ++k) {
        std::string text = AnsiText(a, a.args[k]);
        int found = -1;
        for (std::size_t i = 0; i < c.items.size() && found < 0; ++i)
            if (!used[i] && c.items[i] == text)
                found = int(i);
        if (found < 0)
            Error(a.line,
                  a.verb + ": list box " + a.args[0] + " has no entry " + QuoteUtf8(a.args[k]));
        used[std::size_t(found)] = true;
        indices.push_back(found);
    }
    return {&c, std::move(indices)};
}

void ScriptFrontend::Select(const Action& a, win::WaitKind kind) {
    if (a.args.empty())
        Error(a.line, "select: expects a list box and entries");
    auto [c, indices] = ListEntries(a, kind);
    if (!c->MultiSel() && indices.size() > 1)
        Error(a.line, "select: list box " + a.args[0] + " takes one entry");
    input_->SelectListItems(c->Id(), indices);
}

void ScriptFrontend::DoubleClick(const Action& a, win::WaitKind kind) {
    if (a.args.size() != 2)
        Error(a.line, "dblclick: expects a list box and an entry");
    auto [c, indices] = ListEntries(a, kind);
    input_->DoubleClickListItem(c->Id(), indices.front());
}

void ScriptFrontend::Answer(const Action& a, win::WaitKind kind) {
    if (kind != win::WaitKind::kMessageBox || !app_->ActiveMessageBox())
        Error(a.line, "answer: no message box is open");
    static const std::map<std::string, int> kAnswers = {{"ok", win::IDOK},
                                                        {"cancel", win::IDCANCEL},
                                                        {"yes", win::IDYES},
                                                        {"no", win::IDNO},
                                                        {"retry", win::IDRETRY}};
    auto it = kAnswers.find(a.args[0]);
    if (it == kAnswers.end() || !input_->AnswerMessageBox(it->second))
        Error(a.line, "answer: the message box offers no " + a.args[0]);
}

void ScriptFrontend::NonClientClick(const Action& a, win::WaitKind kind) {
    static const std::map<std::string, int> kParts = {{"caption", win::HTCAPTION},
                                                      {"sysmenu", win::HTSYSMENU},
                                                      {"minimize", win::HTREDUCE},
                                                      {"frame", win::HTLEFT},
                                                      {"menubar", win::HTMENU}};
    auto it = kParts.find(a.args[0]);
    if (it == kParts.end())
        Error(a.line, "ncclick: unknown part " + a.args[0]);
    input_->ClickNonClient(InputMainWindow(a, kind), it->second);
}

void ScriptFrontend::ClientClick(const Action& a, win::WaitKind kind) {
    input_->ClickClient(InputMainWindow(a, kind), 10, 10);
}

void ScriptFrontend::Move(const Action& a, win::WaitKind kind) {
    std::optional<int> v[4];
    for (int k = 0; k < 4; ++k) {
        v[k] = Number(a.args[std::size_t(k)]);
        if (!v[k])
            Error(a.line, "move: " + a.args[std::size_t(k)] + " is not a number");
    }
    if (*v[2] <= 0 || *v[3] <= 0)
        Error(a.line, "move: width and height must be positive");
    input_->MoveWindow(InputMainWindow(a, kind), win::Rect{*v[0], *v[1], *v[2], *v[3]});
}

void ScriptFrontend::Close(const Action& a, win::WaitKind kind) {
    if (a.args[0] == "main") {
        input_->CloseWindow(InputMainWindow(a, kind));
    } else if (a.args[0] == "messages") {
        win::MessageWindow* m = app_->GetMessageWindow();
        if (!m || !app_->IsWindow(m))
            Error(a.line, "close: the message window is not open");
        if (kind == win::WaitKind::kDialog || kind == win::WaitKind::kMessageBox)
            Error(a.line, "close: the message window does not take input now");
        input_->CloseWindow(*m);
    } else {
        Error(a.line, "close: unknown window " + a.args[0]);
    }
}

void ScriptFrontend::Wait(const Action& a, win::WaitKind) {
    // Waits up to 60000 ms inside this one action; tasks still alive then make it an error, so a
    // hanging batch does not pass unnoticed.
    if (!app_->WaitForAllTasks(60000))
        Error(a.line, "wait: DOS tasks still run after 60 s");
}

void ScriptFrontend::OnWindowShown(win::Window& window) {
    transcript_.WindowShown(window);
}

void ScriptFrontend::OnMessageLine(win::MessageWindow&, std::string_view line) {
    transcript_.MessageLine(line);
}

void ScriptFrontend::OnMessageBell(win::MessageWindow&) {
    transcript_.MessageBell();
}

void ScriptFrontend::OnMessageInactive(win::MessageWindow& window) {
    inactive_ = true;
    transcript_.MessageInactive(window);
}

void ScriptFrontend::OnDialogCreated(win::Dialog& dialog) {
    transcript_.DialogCreated(dialog);
}

void ScriptFrontend::OnDialogInitialized(win::Dialog& dialog) {
    transcript_.DialogInitialized(dialog);
}

void ScriptFrontend::OnDialogEnded(win::Dialog& dialog, int code) {
    transcript_.DialogEnded(dialog, code);
}

void ScriptFrontend::OnBeep(unsigned type) {
    transcript_.Beep(type);
}

void ScriptFrontend::OnHelpCall(std::string_view file, unsigned command, unsigned long data) {
    transcript_.HelpCall(file, command, data);
}

void ScriptFrontend::OnCursorChanged(win::Cursor cursor) {
    transcript_.CursorChanged(cursor);
}

void ScriptFrontend::OnExec(std::string_view cmdLine, int show, unsigned result,
                            const std::vector<std::string>& recordedLines) {
    transcript_.Exec(cmdLine, show, result, recordedLines);
}

void ScriptFrontend::OnTaskEnded(int id, int exitCode) {
    transcript_.TaskEnded(id, exitCode);
}

void ScriptFrontend::OnExit(int code) {
    transcript_.Exit(code);
}

}  // namespace script
