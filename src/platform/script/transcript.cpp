/*
 * Turns the events of a run into lines of text on an output stream and hands the same events on to
 * a wrapped frontend. The event methods build their line, escape ANSI text on the way and pass it
 * to Line, which decides when the stream is flushed. The state of a dialog takes a longer path:
 * WaitForInput marks the dialog after an action, and a later wait of that dialog writes what it
 * holds by then. The marks are raw pointers that DialogEnded removes, so a dialog has to be
 * reported as ended before it is destroyed. Attach must run before the first WaitForInput.
 */
#include "platform/script/transcript.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <map>

#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/script/script_frontend.h"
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
        // Bytes from 0x80 up end the run whether char is signed or not: as negative values they
        // fail the first test, as positive ones the second.
        while (plain < utf8.size() && utf8[plain] >= 0x20 && utf8[plain] < 0x7F &&
               utf8[plain] != '"' && utf8[plain] != '\\')
            ++plain;
        if (plain > i) {
            out.append(utf8.substr(i, plain - i));
            i = plain;
            continue;
        }
        std::size_t start = i;
        // Nothing below moves i, so the loop relies on DecodeUtf8 to step past the character, and
        // past a malformed byte as well.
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
                // The C1 controls 0x80 to 0x9F count as control characters too. Every value that
                // gets here is below 0x100, so two digits are enough: U+0085 gives 8 and 5.
                if (cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0)) {
                    out += json ? "\\u00" : "\\x";
                    out += kHex[(cp >> 4) & 15];
                    out += kHex[cp & 15];
                } else {
                    // The bytes from start to i are the character as it came in, so nothing has to
                    // be encoded again.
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

// Writes through a raw pointer into space made beforehand, so out is longer than its real content
// until the last resize. A text a"b gets 6 bytes, uses 4 (a, backslash, quote, b) and gives 2
// back.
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
            // Cut to what is really written first, because append adds behind size() and would
            // otherwise leave the unused bytes in the middle of the text.
            out.resize(std::size_t(p - out.data()));
            const std::string one = Escape(dos::AnsiToUtf8(ansi.substr(i, 1)), json);
            // Escape puts quotes around its result; a line feed comes back as four characters, of
            // which the middle two are taken.
            out.append(one, 1, one.size() - 2);
            at = out.size();
            // Makes room again for the characters after this one. The pointer must be taken anew,
            // since append and resize may have moved the buffer.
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

// Appends in place, which spares a temporary string for each entry of a long list box.
void AppendJson(std::string& out, std::string_view ansi) {
    out += '"';
    AppendEscapedAnsi(out, ansi, true);
    out += '"';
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

// The age of the last flush is looked at only when a line is written. With a flush at 0 ms, a held
// line at 30 ms stays in the stream and one at 120 ms flushes both; a line that is not held
// flushes at once, along with whatever waited before it.
void Transcript::Line(const std::string& text, bool held) {
    out_ << text << '\n';
    const auto now = std::chrono::steady_clock::now();
    if (held && now - flushed_ < std::chrono::milliseconds(100))
        return;
    out_.flush();
    flushed_ = now;
}

// Collects the controls first and writes them afterwards, so that the output is ordered by id and
// not by the order of the controls. Where two edits, statics or list boxes share an id, the later
// one replaces the earlier in its map; checked ids are kept even when they repeat.
std::string Transcript::StateJson(const win::Dialog& dialog) {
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
                // Statics need a positive id, a stricter test than the one for edits, so labels
                // with id 0 or below stay out of the state.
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
    // Only an estimate, to avoid repeated growth: each entry counts its length plus two quotes and
    // a comma. Escapes and the selected entries, which are written a second time, can exceed it,
    // and the string then simply grows.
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
        // Selected entries are given by their text, not their index, so equal entries look alike
        // here. The selected flags must be at least as many as the items.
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
    // No focus, and focus on a control without an id, both give null.
    s += focus && *focus != win::kNoId ? std::to_string(*focus) : "null";
    s += "}";
    return s;
}

// Only the active dialog is looked up. If an action in a dialog opens a message box, the box waits
// without a state line, and the mark of the dialog below stays until that dialog is active again.
void Transcript::Waiting(win::Application& app, win::WaitKind kind) {
    win::Dialog* active = app.ActiveDialog();
    if (kind != win::WaitKind::kDialog || !active)
        return;
    auto due = std::find(pendingState_.begin(), pendingState_.end(), active);
    if (due == pendingState_.end())
        return;
    pendingState_.erase(due);
    Line("state " + dos::UpperAscii(active->Template().name) + " " + StateJson(*active));
}

void Transcript::ActionTaken(win::Application& app, win::Dialog* dialog) {
    // IsWindow must come before BoxInfo: the action may have destroyed the dialog, and then the
    // pointer may be compared but not followed. Message boxes have no state line, and a dialog
    // already marked is not added twice.
    if (dialog && app.IsWindow(dialog) && !dialog->BoxInfo() &&
        std::find(pendingState_.begin(), pendingState_.end(), dialog) == pendingState_.end())
        pendingState_.push_back(dialog);
}

void Transcript::WindowShown(win::Window& window) {
    // Windows of any other role leave no line.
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

void Transcript::MessageLine(std::string_view line) {
    // assign keeps the capacity of the buffer, so a long series of messages seldom allocates.
    messageLine_.assign("msg \"");
    AppendEscapedAnsi(messageLine_, line, false);
    messageLine_ += '"';
    Line(messageLine_, true);
}

void Transcript::MessageBell() {
    Line("bell");
}

void Transcript::MessageInactive(win::MessageWindow& window) {
    Line("inactive " + QuoteAnsi(window.Title()));
}

void Transcript::DialogCreated(win::Dialog& dialog) {
    if (const win::MessageBoxInfo* box = dialog.BoxInfo()) {
        Line("messagebox " + std::to_string(box->style) + " " + QuoteAnsi(box->caption) + " " +
             QuoteAnsi(box->text));
        return;
    }
    Line("dialog " + dos::UpperAscii(dialog.Template().name) + " " +
         QuoteAnsi(dialog.Template().caption));
}

void Transcript::DialogInitialized(win::Dialog& dialog) {
    // A dialog that ended while it was being initialized gets no state line. The first state is
    // written right here and does not pass through pendingState_.
    if (dialog.Ended() || dialog.BoxInfo())
        return;
    Line("state " + dos::UpperAscii(dialog.Template().name) + " " + StateJson(dialog));
}

void Transcript::DialogEnded(win::Dialog& dialog, int code) {
    // Must happen for each dialog that ends: a pointer left behind could match a later dialog
    // created at the same address and give it a state line without an action.
    std::erase(pendingState_, &dialog);
    if (dialog.BoxInfo())
        Line("answer " + std::to_string(code));
    else
        Line("end " + dos::UpperAscii(dialog.Template().name) + " " + std::to_string(code));
}

void Transcript::Beep(unsigned type) {
    Line("beep " + std::to_string(type));
}

void Transcript::HelpCall(std::string_view file, unsigned command, unsigned long data) {
    Line("help " + QuoteAnsi(file) + " " + std::to_string(command) + " " + std::to_string(data));
}

void Transcript::CursorChanged(win::Cursor cursor) {
    Line(cursor.shape == win::CursorShape::kHelp ? "cursor help" : "cursor normal");
}

void Transcript::Exec(std::string_view cmdLine, int show, unsigned result,
                      const std::vector<std::string>& recordedLines) {
    Line("exec " + QuoteAnsi(cmdLine) + " " + std::to_string(show) + " " + std::to_string(result));
    // Recorded lines follow the exec line behind a bar, turned into UTF-8 but neither quoted nor
    // escaped.
    for (const std::string& l : recordedLines)
        Line("| " + dos::AnsiToUtf8(l));
}

void Transcript::TaskEnded(int id, int exitCode) {
    Line("task " + std::to_string(id) + " ended " + std::to_string(exitCode));
}

void Transcript::Exit(int code) {
    Line("exit " + std::to_string(code));
}

// ---- TranscribingFrontend

TranscribingFrontend::TranscribingFrontend(std::unique_ptr<win::Frontend> inner, std::ostream& out)
    : inner_(std::move(inner)), transcript_(out) {}

void TranscribingFrontend::Attach(win::Application& app) {
    // Both are set before the inner frontend is attached, because WaitForInput uses them without a
    // check.
    app_ = &app;
    input_ = std::make_unique<win::UserInput>(app);
    inner_->Attach(app);
}

// The due state line goes out before the inner frontend starts to wait, so it shows the dialog as
// the user finds it. The dialog is noted before the wait, since the action may close it or open
// another one; an unchanged action count marks nothing.
void TranscribingFrontend::WaitForInput(win::WaitKind kind) {
    transcript_.Waiting(*app_, kind);
    win::Dialog* dialog = kind == win::WaitKind::kDialog ? app_->ActiveDialog() : nullptr;
    const unsigned long before = input_->Actions();
    inner_->WaitForInput(kind);
    if (input_->Actions() != before)
        transcript_.ActionTaken(*app_, dialog);
}

// Like the event methods after it, this writes the transcript line first, so that anything the
// inner frontend sets off in response comes later in the transcript.
void TranscribingFrontend::OnWindowShown(win::Window& window) {
    transcript_.WindowShown(window);
    inner_->OnWindowShown(window);
}

void TranscribingFrontend::OnMessageLine(win::MessageWindow& window, std::string_view line) {
    transcript_.MessageLine(line);
    inner_->OnMessageLine(window, line);
}

void TranscribingFrontend::OnMessageBell(win::MessageWindow& window) {
    transcript_.MessageBell();
    inner_->OnMessageBell(window);
}

void TranscribingFrontend::OnMessageInactive(win::MessageWindow& window) {
    transcript_.MessageInactive(window);
    inner_->OnMessageInactive(window);
}

void TranscribingFrontend::OnDialogCreated(win::Dialog& dialog) {
    transcript_.DialogCreated(dialog);
    inner_->OnDialogCreated(dialog);
}

void TranscribingFrontend::OnDialogInitialized(win::Dialog& dialog) {
    transcript_.DialogInitialized(dialog);
    inner_->OnDialogInitialized(dialog);
}

void TranscribingFrontend::OnDialogEnded(win::Dialog& dialog, int code) {
    transcript_.DialogEnded(dialog, code);
    inner_->OnDialogEnded(dialog, code);
}

void TranscribingFrontend::OnBeep(unsigned type) {
    transcript_.Beep(type);
    inner_->OnBeep(type);
}

void TranscribingFrontend::OnHelpCall(std::string_view file, unsigned command, unsigned long data) {
    transcript_.HelpCall(file, command, data);
    inner_->OnHelpCall(file, command, data);
}

void TranscribingFrontend::OnCursorChanged(win::Cursor cursor) {
    transcript_.CursorChanged(cursor);
    inner_->OnCursorChanged(cursor);
}

void TranscribingFrontend::OnExec(std::string_view cmdLine, int show, unsigned result,
                                  const std::vector<std::string>& recordedLines) {
    transcript_.Exec(cmdLine, show, result, recordedLines);
    inner_->OnExec(cmdLine, show, result, recordedLines);
}

void TranscribingFrontend::OnTaskEnded(int id, int exitCode) {
    transcript_.TaskEnded(id, exitCode);
    inner_->OnTaskEnded(id, exitCode);
}

// The exit line is flushed before the inner frontend hears of the exit, so it is out even if that
// call does not return.
void TranscribingFrontend::OnExit(int code) {
    transcript_.Exit(code);
    inner_->OnExit(code);
}

}  // namespace script
