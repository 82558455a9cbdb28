// The headless frontend: user actions come from a script, everything the program shows goes
// into a transcript (UTF-8, one event per line). See docs/headless.md.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/win/application.h"
#include "platform/win/frontend.h"

namespace script {

struct Action {
    int line = 0;  // 1-based line of the script
    std::string verb;
    std::vector<std::string> args;  // UTF-8, quotes and escapes removed
};

struct ParsedScript {
    std::vector<Action> actions;
    int errorLine = 0;  // > 0: the script could not be read
    std::string error;
};
// Parses a script: one action per line, '#' comments and empty lines ignored, arguments
// with spaces in double quotes with \" and \\ inside.
ParsedScript ParseScript(std::string_view utf8);

// A text for the transcript: double quotes, \" \\ \r \n \xHH escapes, ANSI turned into UTF-8.
std::string QuoteAnsi(std::string_view ansi);
// The same for a text that is already UTF-8.
std::string QuoteUtf8(std::string_view utf8);

class ScriptFrontend : public win::Frontend {
  public:
    // `transcript` receives the events. On a script error the frontend writes the error line
    // and calls `fail(3)`; the default ends the process with exit code 3.
    ScriptFrontend(ParsedScript script, std::ostream& transcript);
    ~ScriptFrontend() override;

    void Attach(win::Application& app) override;
    void WaitForInput(win::WaitKind kind) override;

    void OnWindowShown(win::Window& window) override;
    void OnMessageLine(win::MessageWindow& window, std::string_view line) override;
    void OnMessageBell(win::MessageWindow& window) override;
    void OnMessageInactive(win::MessageWindow& window) override;
    void OnDialogCreated(win::Dialog& dialog) override;
    void OnDialogInitialized(win::Dialog& dialog) override;
    void OnDialogEnded(win::Dialog& dialog, int code) override;
    void OnBeep(unsigned type) override;
    void OnHelpCall(std::string_view file, unsigned command, unsigned long data) override;
    void OnCursorChanged(win::Cursor cursor) override;
    void OnExec(std::string_view cmdLine, int show, unsigned result,
                const std::vector<std::string>& recordedLines) override;
    void OnTaskEnded(int id, int exitCode) override;
    void OnExit(int code) override;

    // The `state` JSON of a dialog (one line).
    static std::string StateJson(const win::Dialog& dialog);

    // How a script error ends the run (tests may replace it; it must not return normally
    // into the program, so the default ends the process).
    std::function<void(int code)> fail;

  private:
    // Writes one transcript line. A message line is handed on with the next other line (or
    // a tenth of a second later at most): a search that writes thousands of them does not
    // wait for a write of each.
    void Line(const std::string& text, bool held = false);
    [[noreturn]] void Error(int line, const std::string& text);
    // Takes one action; false when the script names no such action.
    bool Perform(const Action& action, win::WaitKind kind);

    // The script's verbs: name, number of arguments (kOwnCount: the verb checks them) and
    // what the user does.
    static constexpr int kOwnCount = -1;
    struct Verb {
        std::string_view name;
        int arguments;
        void (ScriptFrontend::*run)(const Action& action, win::WaitKind kind);
    };
    static const Verb kVerbs[];
    void Menu(const Action& a, win::WaitKind kind);
    void MenuKey(const Action& a, win::WaitKind kind);
    void Key(const Action& a, win::WaitKind kind);
    void Click(const Action& a, win::WaitKind kind);
    void Ok(const Action& a, win::WaitKind kind);
    void Cancel(const Action& a, win::WaitKind kind);
    void Type(const Action& a, win::WaitKind kind);
    void Select(const Action& a, win::WaitKind kind);
    void DoubleClick(const Action& a, win::WaitKind kind);
    void Answer(const Action& a, win::WaitKind kind);
    void NonClientClick(const Action& a, win::WaitKind kind);
    void ClientClick(const Action& a, win::WaitKind kind);
    void Move(const Action& a, win::WaitKind kind);
    void Close(const Action& a, win::WaitKind kind);
    void Wait(const Action& a, win::WaitKind kind);

    // What an action works on; each ends the run with an error when it is not there.
    std::string AnsiText(const Action& a, const std::string& utf8);
    win::Dialog& OpenDialog(const Action& a, win::WaitKind kind);
    const win::Control& DialogControl(const Action& a, win::Dialog& dialog,
                                      const std::string& idText);
    // The main window, when it takes input now.
    win::Window& InputMainWindow(const Action& a, win::WaitKind kind);
    std::pair<int, win::Menu::Position> MenuItem(const Action& a, win::Window& w,
                                                 const std::string& idText);
    void ClickButton(const Action& a, win::WaitKind kind, const std::string& idText);
    // The list box an action names and the indices of the entries it names.
    std::pair<const win::Control*, std::vector<int>> ListEntries(const Action& a,
                                                                 win::WaitKind kind);

    std::vector<Action> actions_;
    std::size_t next_ = 0;
    std::ostream& out_;
    std::chrono::steady_clock::time_point flushed_{};
    win::Application* app_ = nullptr;
    // Dialogs an action was taken in whose state line is still due: it is written when the
    // dialog next waits, after nested dialogs and message boxes the action opened.
    std::vector<win::Dialog*> pendingState_;
    bool closeSent_ = false;          // the script ran out and the window was closed
    bool inactive_ = false;           // a fatal stop marked the message window inactive
    bool inactiveCloseSent_ = false;  // the used-up script closed the inactive message window
    int errorLine_ = 0;               // the script could not be read from this line on
    std::string error_;
    std::string messageLine_;  // kept from one message line to the next
};

}  // namespace script
