#include "platform/script/script_frontend.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/win/dialog.h"

namespace script {

namespace {

const char* kHex = "0123456789ABCDEF";

// Escapes one UTF-8 text for the transcript: quotes, backslashes, CR and LF by their
// escapes; control characters and bytes that are no UTF-8 as \xHH (\u00HH in JSON).
std::string Escape(std::string_view utf8, bool json) {
    std::string out = "\"";
    out.reserve(utf8.size() + 2);
    std::size_t i = 0;
    while (i < utf8.size()) {
        // Printable ASCII goes as it is, a run at a time.
        std::size_t plain = i;
        while (plain < utf8.size() && utf8[plain] >= 0x20 && utf8[plain] < 0x7F &&
               utf8[plain] != '"' && utf8[plain] != '\\')
            ++plain;
        if (plain > i) {
            out.append(utf8.substr(i, plain - i));
            i = plain;
            continue;
        }
        std::size_t start = i;
        char32_t cp = dos::DecodeUtf8(utf8, i);
        if (cp == 0xFFFFFFFF) {
            unsigned char b = static_cast<unsigned char>(utf8[start]);
            out += json ? "\\u00" : "\\x";
            out += kHex[b >> 4];
            out += kHex[b & 15];
            continue;
        }
        switch (cp) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            default:
                if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
                    out += json ? "\\u00" : "\\x";
                    out += kHex[(cp >> 4) & 15];
                    out += kHex[cp & 15];
                } else {
                    out.append(utf8.substr(start, i - start));
                }
        }
    }
    out += '"';
    return out;
}

// Escape(AnsiToUtf8(ansi), json) without its quotes, appended to `out`: printable ASCII a
// run at a time, any other character as Escape gives it.
constexpr std::array<bool, 256> kPlainAscii = [] {
    std::array<bool, 256> plain{};
    for (int c = 0x20; c < 0x7F; ++c)
        plain[std::size_t(c)] = c != '"' && c != '\\';
    return plain;
}();

void AppendEscapedAnsi(std::string& out, std::string_view ansi, bool json) {
    // Room for the worst of the plain case, every character escaped by a backslash.
    std::size_t at = out.size();
    out.resize(at + 2 * ansi.size());
    char* p = out.data() + at;
    for (std::size_t i = 0; i < ansi.size(); ++i) {
        const char c = ansi[i];
        if (kPlainAscii[static_cast<unsigned char>(c)]) {
            *p++ = c;
        } else if (c == '"' || c == '\\') {
            *p++ = '\\';
            *p++ = c;
        } else {
            out.resize(std::size_t(p - out.data()));
            const std::string one = Escape(dos::AnsiToUtf8(ansi.substr(i, 1)), json);
            out.append(one, 1, one.size() - 2);
            at = out.size();
            out.resize(at + 2 * (ansi.size() - i - 1));
            p = out.data() + at;
        }
    }
    out.resize(std::size_t(p - out.data()));
}

std::string Json(std::string_view ansi) {
    std::string out = "\"";
    out.reserve(ansi.size() + 2);
    AppendEscapedAnsi(out, ansi, true);
    out += '"';
    return out;
}

void AppendJson(std::string& out, std::string_view ansi) {
    out += '"';
    AppendEscapedAnsi(out, ansi, true);
    out += '"';
}

std::optional<int> Number(const std::string& s) {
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

std::string QuoteUtf8(std::string_view utf8) {
    return Escape(utf8, false);
}
std::string QuoteAnsi(std::string_view ansi) {
    std::string out = "\"";
    out.reserve(ansi.size() + 2);
    AppendEscapedAnsi(out, ansi, false);
    out += '"';
    return out;
}

ScriptFrontend::ScriptFrontend(ParsedScript script, std::ostream& transcript)
    : actions_(std::move(script.actions)),
      out_(transcript),
      errorLine_(script.errorLine),
      error_(std::move(script.error)) {
    fail = [](int code) { std::exit(code); };
}

ScriptFrontend::~ScriptFrontend() {
    out_.flush();
}

void ScriptFrontend::Attach(win::Application& app) {
    app_ = &app;
}

void ScriptFrontend::Line(const std::string& text, bool held) {
    out_ << text << '\n';
    const auto now = std::chrono::steady_clock::now();
    if (held && now - flushed_ < std::chrono::milliseconds(100))
        return;
    out_.flush();
    flushed_ = now;
}

void ScriptFrontend::Error(int line, const std::string& text) {
    Line("error " + std::to_string(line) + " " + text);
    out_.flush();
    std::fflush(nullptr);
    if (fail)
        fail(3);
    std::exit(3);
}

std::string ScriptFrontend::StateJson(const win::Dialog& dialog) {
    std::vector<int> checked;
    std::map<int, std::string> texts;
    std::map<int, const win::Control*> lists;
    for (const win::Control& c : dialog.Controls()) {
        switch (c.Kind()) {
            case win::ControlKind::kRadioButton:
            case win::ControlKind::kCheckBox:
                if (c.checked)
                    checked.push_back(c.Id());
                break;
            case win::ControlKind::kEdit:
                if (c.Id() != win::kNoId)
                    texts[c.Id()] = c.text;
                break;
            case win::ControlKind::kStatic:
                if (c.Id() > 0)
                    texts[c.Id()] = c.text;
                break;
            case win::ControlKind::kListBox:
                if (c.Id() != win::kNoId)
                    lists[c.Id()] = &c;
                break;
            default:
                break;
        }
    }
    std::sort(checked.begin(), checked.end());
    std::string s = "{\"checked\":[";
    for (std::size_t i = 0; i < checked.size(); ++i)
        s += (i ? "," : "") + std::to_string(checked[i]);
    s += "],\"texts\":{";
    bool first = true;
    for (const auto& [id, text] : texts) {
        s += (first ? "\"" : ",\"") + std::to_string(id) + "\":" + Json(text);
        first = false;
    }
    s += "},\"lists\":{";
    std::size_t room = s.size() + 64;
    for (const auto& [id, c] : lists)
        for (const std::string& item : c->items)
            room += item.size() + 3;
    s.reserve(room);
    first = true;
    for (const auto& [id, c] : lists) {
        s += (first ? "\"" : ",\"") + std::to_string(id) + "\":{\"items\":[";
        first = false;
        for (std::size_t i = 0; i < c->items.size(); ++i) {
            if (i)
                s += ',';
            AppendJson(s, c->items[i]);
        }
        s += "],\"selected\":[";
        bool firstSel = true;
        for (std::size_t i = 0; i < c->items.size(); ++i) {
            if (!c->selected[i])
                continue;
            if (!firstSel)
                s += ',';
            AppendJson(s, c->items[i]);
            firstSel = false;
        }
        s += "]}";
    }
    s += "},\"focus\":";
    auto focus = dialog.GetFocus();
    s += focus && *focus != win::kNoId ? std::to_string(*focus) : "null";
    s += "}";
    return s;
}

void ScriptFrontend::WaitForInput(win::WaitKind kind) {
    if (win::Dialog* active = app_->ActiveDialog(); kind == win::WaitKind::kDialog && active) {
        auto due = std::find(pendingState_.begin(), pendingState_.end(), active);
        if (due != pendingState_.end()) {
            pendingState_.erase(due);
            Line("state " + dos::UpperAscii(active->Template().name) + " " + StateJson(*active));
        }
    }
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
            app_->UserCloseWindow(*messages);
            return;
        }
        if (closeSent_)
            Error(0, "script used up and the program does not end");
        closeSent_ = true;
        win::Window* main = app_->MainWindow();
        if (main && app_->IsWindow(main) && main->IsVisible()) {
            app_->MenuLeave(*main);
            app_->UserCloseWindow(*main);
        } else if (win::MessageWindow* messages = app_->GetMessageWindow();
                   messages && app_->IsWindow(messages)) {
            app_->UserCloseWindow(*messages);
        } else {
            Error(0, "script used up and no window is open");
        }
        return;
    }
    const Action& action = actions_[next_++];
    win::Dialog* dialog = kind == win::WaitKind::kDialog ? app_->ActiveDialog() : nullptr;
    if (!Perform(action, kind))
        Error(action.line, "unknown action " + action.verb);
    if (dialog && action.verb != "wait" && app_->IsWindow(dialog) &&
        std::find(pendingState_.begin(), pendingState_.end(), dialog) == pendingState_.end())
        pendingState_.push_back(dialog);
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
    app_->MenuChoose(w, MenuItem(a, w, a.args[0]).first);
}

void ScriptFrontend::MenuKey(const Action& a, win::WaitKind kind) {
    win::Window& w = InputMainWindow(a, kind);
    win::Menu::Position pos = MenuItem(a, w, a.args[0]).second;
    app_->MenuHighlight(w, pos.bar, pos.item);
    app_->InputKey(win::VK_F1);
}

void ScriptFrontend::Key(const Action& a, win::WaitKind) {
    const std::string& k = a.args[0];
    if (k == "F1")
        app_->InputKey(win::VK_F1);
    else if (k == "Shift+F1")
        app_->InputKey(win::VK_F1, win::kModShift);
    else if (k == "Esc")
        app_->InputKey(win::VK_ESCAPE);
    else if (k == "Enter")
        app_->InputKey(win::VK_RETURN);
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
    app_->ClickControl(c.Id());
}

void ScriptFrontend::Click(const Action& a, win::WaitKind kind) {
    ClickButton(a, kind, a.args[0]);
}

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
    app_->TypeIntoControl(c.Id(), AnsiText(a, a.args[1]));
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
    app_->SelectListItems(c->Id(), indices);
}

void ScriptFrontend::DoubleClick(const Action& a, win::WaitKind kind) {
    if (a.args.size() != 2)
        Error(a.line, "dblclick: expects a list box and an entry");
    auto [c, indices] = ListEntries(a, kind);
    app_->DoubleClickListItem(c->Id(), indices.front());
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
    if (it == kAnswers.end() || !app_->AnswerMessageBox(it->second))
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
    app_->ClickNonClient(InputMainWindow(a, kind), it->second);
}

void ScriptFrontend::ClientClick(const Action& a, win::WaitKind kind) {
    app_->ClickClient(InputMainWindow(a, kind), 10, 10);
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
    app_->UserMoveWindow(InputMainWindow(a, kind), win::Rect{*v[0], *v[1], *v[2], *v[3]});
}

void ScriptFrontend::Close(const Action& a, win::WaitKind kind) {
    if (a.args[0] == "main") {
        app_->UserCloseWindow(InputMainWindow(a, kind));
    } else if (a.args[0] == "messages") {
        win::MessageWindow* m = app_->GetMessageWindow();
        if (!m || !app_->IsWindow(m))
            Error(a.line, "close: the message window is not open");
        if (kind == win::WaitKind::kDialog || kind == win::WaitKind::kMessageBox)
            Error(a.line, "close: the message window does not take input now");
        app_->UserCloseWindow(*m);
    } else {
        Error(a.line, "close: unknown window " + a.args[0]);
    }
}

void ScriptFrontend::Wait(const Action& a, win::WaitKind) {
    if (!app_->WaitForAllTasks(60000))
        Error(a.line, "wait: DOS tasks still run after 60 s");
}

void ScriptFrontend::OnWindowShown(win::Window& window) {
    const char* kind = window.Role() == win::WindowRole::kMain       ? "main"
                       : window.Role() == win::WindowRole::kMessages ? "messages"
                                                                     : nullptr;
    if (!kind)
        return;
    win::Rect r = window.GetRect();
    Line(std::string("window ") + kind + " " + QuoteAnsi(window.Title()) + " " +
         std::to_string(r.x) + " " + std::to_string(r.y) + " " + std::to_string(r.w) + " " +
         std::to_string(r.h));
}

void ScriptFrontend::OnMessageLine(win::MessageWindow&, std::string_view line) {
    messageLine_.assign("msg \"");
    AppendEscapedAnsi(messageLine_, line, false);
    messageLine_ += '"';
    Line(messageLine_, true);
}

void ScriptFrontend::OnMessageBell(win::MessageWindow&) {
    Line("bell");
}

void ScriptFrontend::OnMessageInactive(win::MessageWindow& window) {
    inactive_ = true;
    Line("inactive " + QuoteAnsi(window.Title()));
}

void ScriptFrontend::OnDialogCreated(win::Dialog& dialog) {
    if (const win::MessageBoxInfo* box = dialog.BoxInfo()) {
        Line("messagebox " + std::to_string(box->style) + " " + QuoteAnsi(box->caption) + " " +
             QuoteAnsi(box->text));
        return;
    }
    Line("dialog " + dos::UpperAscii(dialog.Template().name) + " " +
         QuoteAnsi(dialog.Template().caption));
}

void ScriptFrontend::OnDialogInitialized(win::Dialog& dialog) {
    if (dialog.Ended() || dialog.BoxInfo())
        return;
    Line("state " + dos::UpperAscii(dialog.Template().name) + " " + StateJson(dialog));
}

void ScriptFrontend::OnDialogEnded(win::Dialog& dialog, int code) {
    std::erase(pendingState_, &dialog);
    if (dialog.BoxInfo())
        Line("answer " + std::to_string(code));
    else
        Line("end " + dos::UpperAscii(dialog.Template().name) + " " + std::to_string(code));
}

void ScriptFrontend::OnBeep(unsigned type) {
    Line("beep " + std::to_string(type));
}

void ScriptFrontend::OnHelpCall(std::string_view file, unsigned command, unsigned long data) {
    Line("help " + QuoteAnsi(file) + " " + std::to_string(command) + " " + std::to_string(data));
}

void ScriptFrontend::OnCursorChanged(win::Cursor cursor) {
    Line(cursor.shape == win::CursorShape::kHelp ? "cursor help" : "cursor normal");
}

void ScriptFrontend::OnExec(std::string_view cmdLine, int show, unsigned result,
                            const std::vector<std::string>& recordedLines) {
    Line("exec " + QuoteAnsi(cmdLine) + " " + std::to_string(show) + " " + std::to_string(result));
    for (const std::string& l : recordedLines)
        Line("| " + dos::AnsiToUtf8(l));
}

void ScriptFrontend::OnTaskEnded(int id, int exitCode) {
    Line("task " + std::to_string(id) + " ended " + std::to_string(exitCode));
}

void ScriptFrontend::OnExit(int code) {
    Line("exit " + std::to_string(code));
}

}  // namespace script
