// The frontend interface: what a frontend (the terminal one, the headless one) is told so
// that it can render the window model, and where it waits for the user. The frontend feeds
// what the user does back through the input functions of Application (see application.h).
//
// Every On... call is a notification after the model changed; a frontend reads the model
// (Application, Window, Menu, Dialog, MessageBoxInfo, HelpWindow) to draw it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/win/win_types.h"

namespace win {

class Application;
class Window;
class Dialog;
class MessageWindow;
struct HelpWindow;

// Why the program waits for the user.
enum class WaitKind {
    kIdle,        // GetMessage with an empty queue (main window, or the message window alone)
    kMenu,        // a menu is open (menu mode)
    kDialog,      // a modal dialog waits (the topmost one: Application::ActiveDialog())
    kMessageBox,  // a message box waits (the topmost dialog, one with BoxInfo())
};

class Frontend {
  public:
    virtual ~Frontend() = default;

    // Called once when the Application takes the frontend.
    virtual void Attach(Application& app) { (void)app; }

    // The program waits for the user. Block until the user did something and feed it
    // through Application's input functions (or until a DOS task event: call
    // Application::PollTasks). Returning without input is allowed; the caller waits again.
    virtual void WaitForInput(WaitKind kind) = 0;

    // Called by PeekMessage when the queue is empty: take pending input that must not wait
    // (a key for a DOS window, a redraw) without blocking. Script actions are never taken here.
    virtual void PollInput() {}
    // Called by Application::WaitMessage when the queue is empty: wait at most `timeoutMs`
    // for the user or a DOS task (Application::Tasks()->WaitFds()), take what PollInput
    // takes, poll the tasks when they stirred, and answer true. The default answers false:
    // the layer then sleeps on the DOS tasks' descriptors itself.
    virtual bool PollInputFor(int timeoutMs) {
        (void)timeoutMs;
        return false;
    }

    // Whether DOS tasks get a terminal each (a DOS window) instead of a log file.
    virtual bool WantsTaskTerminals() const { return false; }

    // The screen in pixels (message boxes are centred on it and wrapped to its width).
    virtual Rect Screen() const { return Rect{0, 0, 640, 480}; }
    // Windows.
    virtual void OnWindowShown(Window& window) { (void)window; }    // first time visible
    virtual void OnWindowChanged(Window& window) { (void)window; }  // title, rect, state, enabled
    virtual void OnWindowDestroyed(Window& window) { (void)window; }
    virtual void OnMenuChanged(Window& window) {
        (void)window;
    }  // menu mode, open popup, highlight
    // Default processing of a click on the system-menu box, the caption or the frame: a
    // frontend may open its system menu or start moving / sizing.
    virtual void OnSystemMenu(Window& window) { (void)window; }
    virtual void OnBeginTrack(Window& window, int hitTest) {
        (void)window;
        (void)hitTest;
    }

    // The message window's text: a line is complete (ANSI, as shown), a bell, the text
    // changed (redraw), the window was marked inactive after a fatal stop.
    virtual void OnMessageLine(MessageWindow& window, std::string_view line) {
        (void)window;
        (void)line;
    }
    virtual void OnMessageBell(MessageWindow& window) { (void)window; }
    virtual void OnMessageTextChanged(MessageWindow& window) { (void)window; }
    virtual void OnMessageInactive(MessageWindow& window) { (void)window; }

    // Dialogs, message boxes among them (Dialog::BoxInfo()): created (before OnInit),
    // initialised (after OnInit), changed, ended.
    virtual void OnDialogCreated(Dialog& dialog) { (void)dialog; }
    virtual void OnDialogInitialized(Dialog& dialog) { (void)dialog; }
    virtual void OnDialogChanged(Dialog& dialog) { (void)dialog; }
    virtual void OnDialogEnded(Dialog& dialog, int code) {
        (void)dialog;
        (void)code;
    }

    virtual void OnBeep(unsigned type) { (void)type; }

    // WinHelp: every call, then the help window's new state.
    virtual void OnHelpCall(std::string_view file, unsigned command, unsigned long data) {
        (void)file;
        (void)command;
        (void)data;
    }
    virtual void OnHelpWindowChanged(const HelpWindow& help) { (void)help; }

    // The cursor over the program's windows changed.
    virtual void OnCursorChanged(Cursor cursor) { (void)cursor; }

    // WinExec: the call and its answer; with --winexec record the batch file's lines (ANSI).
    virtual void OnExec(std::string_view cmdLine, int show, unsigned result,
                        const std::vector<std::string>& recordedLines) {
        (void)cmdLine;
        (void)show;
        (void)result;
        (void)recordedLines;
    }
    virtual void OnTaskStarted(int id, std::string_view cmdLine) {
        (void)id;
        (void)cmdLine;
    }
    virtual void OnTaskOutput(int id, std::string_view bytes) {
        (void)id;
        (void)bytes;
    }
    virtual void OnTaskEnded(int id, int exitCode) {
        (void)id;
        (void)exitCode;
    }

    // The process ends with `code` (after this call returns). Restore the terminal, flush.
    virtual void OnExit(int code) { (void)code; }
};

}  // namespace win
