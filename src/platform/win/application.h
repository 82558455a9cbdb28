// The application object: message queue and loop, accelerators, and the services of the
// window system (MessageBox, MessageBeep, WinHelp, cursors, key state, ticks, WinExec,
// GlobalCompact). It holds the frontend; nothing above this layer knows which one runs.
//
// GetMessage blocks on the frontend when the queue is empty; PeekMessage never blocks: it
// polls the DOS tasks and takes only the input the frontend has at hand (PollInput), never
// a script action. Modal loops (dialogs, message boxes) and the menu mode wait through the
// frontend as well.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/dialog.h"
#include "platform/win/frontend.h"
#include "platform/win/help.h"
#include "platform/win/menu.h"
#include "platform/win/task_host.h"
#include "platform/win/win_types.h"
#include "platform/win/window.h"

namespace dos {
class FileSystem;
}

namespace win {

struct AppConfig {
    std::string modulePath = "C:\\KOFRA\\KOFRAGUI.EXE";  // GetModuleFileName (ANSI DOS path)
    std::optional<std::uint32_t> freeMemory;             // GlobalCompact(0); unset: measure
    std::function<std::uint32_t()> measureFreeMemory;    // used when freeMemory is unset
    ExecMode exec;
    // Milliseconds of a monotonic clock; unset: the steady clock.
    std::function<std::uint64_t()> monotonicMs;
};

class Application {
  public:
    Application(dos::FileSystem& fs, Frontend& frontend, AppConfig config = {});
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    dos::FileSystem& FileSystem() const { return fs_; }
    Frontend& GetFrontend() const { return frontend_; }
    const AppConfig& Config() const { return config_; }

    // Windows known to the application.
    void SetMainWindow(Window* window) { main_ = window; }
    Window* MainWindow() const { return main_; }
    void SetMessageWindow(MessageWindow* window) { messages_ = window; }
    MessageWindow* GetMessageWindow() const { return messages_; }
    // Live (created, not destroyed) windows in creation order, dialogs included.
    const std::vector<Window*>& Windows() const { return windows_; }
    bool IsWindow(const Window* window) const;
    // The topmost modal dialog (a message box is one), if any.
    Dialog* ActiveDialog() const { return dialogs_.empty() ? nullptr : dialogs_.back(); }
    // What the topmost dialog shows when it is a message box.
    const MessageBoxInfo* ActiveMessageBox() const;
    // The window that takes the keyboard: message box owner chain aside, the topmost dialog,
    // else the main window (or the message window when there is no main window).
    Window* ActiveWindow() const;

    // Message queue.
    bool GetMessage(Msg& msg);  // false on WM_QUIT
    bool PeekMessage(Msg& msg, unsigned remove = PM_REMOVE);
    // WaitMessage with a time limit: returns once a message is queued or `timeoutMs` have
    // passed. Meanwhile the frontend takes what PollInput would take (never a script action)
    // and the DOS tasks are polled when they stir. The timed waits sleep here between their
    // looks at the clock.
    void WaitMessage(std::uint32_t timeoutMs);
    void TranslateMessage(const Msg& msg);
    LRESULT DispatchMessage(const Msg& msg);
    void PostMessage(Window* window, unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);
    LRESULT SendMessage(Window* window, unsigned message, WPARAM wParam = 0, LPARAM lParam = 0);
    void PostQuitMessage(int exitCode);
    bool QuitPosted() const { return quitPosted_; }
    // The accelerator table of a window (LoadAccelerators), translated by Run's loop.
    void SetAccelerators(Window* window, AcceleratorTable table);
    bool TranslateAccelerator(const Msg& msg);
    // The message loop: GetMessage, TranslateAccelerator, TranslateMessage, DispatchMessage,
    // until WM_QUIT; returns its exit code.
    int Run();

    // Window system services.
    int MessageBox(Window* owner, std::string_view text, std::string_view caption, unsigned style);
    void MessageBeep(unsigned type);
    // WinHelp(window, file, command, data): always answers true, as the help system does;
    // failures show in the help window.
    bool WinHelp(Window* window, std::string_view file, unsigned command, unsigned long data);
    const HelpWindow& Help() const { return help_.Window(); }
    // Cursors: named resources of the program, registered with their shape.
    void RegisterCursor(std::string name, CursorShape shape);
    // The label of a message box button (IDOK, IDCANCEL, ...) in the program's language:
    // ANSI with '&' before the mnemonic. A button without one is labelled as Windows does.
    void RegisterButtonText(int answer, std::string label);
    Cursor LoadCursor(std::string_view name) const;  // empty cursor when unknown
    Cursor SetCursor(Cursor cursor);                 // answers the previous one
    Cursor CurrentCursor() const { return cursor_; }
    // Negative while the key is down.
    short GetKeyState(int vk) const;
    // Milliseconds since start, advancing in timer steps of about 55 ms.
    std::uint32_t GetTickCount() const;
    // The milliseconds until GetTickCount() reaches `tick` (0 once it has). With a clock of
    // the config's own, real time tells nothing about it: the answer is 0, look again.
    std::uint32_t TimeToTick(std::uint32_t tick) const;
    // WinExec: >= 32 started (32 + task id), below 32 an error. See ExecMode.
    unsigned WinExec(std::string_view cmdLine, int show);
    static int TaskIdFromInstance(unsigned instance) { return int(instance) - 32; }
    // GlobalCompact(0): the free memory in bytes.
    std::uint32_t GlobalCompact(std::uint32_t minFree);
    std::string GetModuleFileName() const { return config_.modulePath; }
    // Ends the process: the frontend's OnExit, then exit(code).
    [[noreturn]] void ExitProcess(int code);

    // DOS tasks.
    void SetTaskHost(TaskHost* tasks);
    TaskHost* Tasks() const { return tasks_; }
    void PollTasks();
    bool TaskRunning(int id) const;
    std::optional<int> TaskExitCode(int id) const;
    // Waits, while messages keep flowing (PeekMessage/Dispatch), until the task has ended or
    // the time is up; answers whether it ended.
    bool WaitForTask(int id, std::uint32_t timeoutMs);
    // The same for every task started so far.
    bool WaitForAllTasks(std::uint32_t timeoutMs);
    // Ids of every task started so far.
    const std::vector<int>& StartedTasks() const { return startedTasks_; }

  private:
    friend class UserInput;
    friend class Window;
    friend int RunDialog(Window& owner, const DialogTemplate* tmpl, DialogProc& proc);

    // ---- What the user does: frontends reach these through UserInput (user_input.h),
    // where they are described; they post messages or change the model, and return.
    // A key in the active window (keys held: `vk` and the modifiers until the program next
    // waits). In a dialog: Enter -> IDOK, Escape -> IDCANCEL, Tab, Space, arrows. In a
    // message box: Enter, Escape. With a menu open: arrows, Enter, Escape.
    void InputKey(int vk, unsigned mods = kModNone);
    // Typed text (ANSI) in the active dialog: into the focused edit field, the first
    // character of an entry in a list box, or the mnemonic of a button (always with Alt).
    void InputText(std::string_view ansi, unsigned mods = kModNone);
    // Menus of a window.
    void MenuEnter(Window& window);          // menu mode (WM_INITMENU on entering)
    void MenuOpen(Window& window, int bar);  // opens a popup of the bar (enters menu mode)
    void MenuHighlight(Window& window, int bar, int item);
    void MenuChoose(Window& window, int command);  // chooses an item: WM_COMMAND
    void MenuLeave(Window& window);
    // Mouse on a window: over a part (WM_SETCURSOR), clicks on the client and the frame.
    void MouseOver(Window& window, int hitTest);
    void ClickClient(Window& window, int x, int y);
    void ClickNonClient(Window& window, int hitTest);
    // Moves and sizes a window (outer, pixels), minimises, maximises or restores it.
    void UserMoveWindow(Window& window, Rect rect);
    // The user closes a window (system menu, Alt+F4): WM_CLOSE.
    void UserCloseWindow(Window& window);
    // The message window's text: the user scrolls its view so that (column, row) of the
    // buffer is at the top left; the frontend's client shows `columns` by `rows` of it.
    void ScrollMessageWindow(int column, int row);
    void SizeMessageView(int columns, int rows);
    // Dialog controls of the active dialog.
    void ClickControl(int id);
    void TypeIntoControl(int id, std::string_view ansi);
    // A click into edit field `id`: it takes the focus, the caret goes to `caretPos`
    // (clamped to the text), the selection is cleared.
    void ClickEdit(int id, int caretPos);
    // A click that only gives control `id` the focus (a list box's scroll bar).
    void FocusControl(int id);
    void SelectListItems(int id, const std::vector<int>& indices);
    void DoubleClickListItem(int id, int index);
    // The open message box: answers with a code it offers (false when it offers none such);
    // it is a click on that button.
    bool AnswerMessageBox(int answer);
    // The help window.
    void HelpShowTopic(int topic);
    void HelpShowIndex();
    void HelpBack();
    void HelpScroll(int firstLine);
    void HelpClose();

    // ---- Used by the layer itself (windows register, RunDialog runs the modal loop).
    int RegisterWindow(Window* window);  // answers the window's id
    void UnregisterWindow(Window* window);
    int RunDialogModal(Dialog& dialog);
    // Waits for the user (the frontend), after WM_ENTERIDLE to `idleOwner` when given.
    void IdleWait(WaitKind kind, Window* idleOwner, WPARAM idleSource, LPARAM idleParam);

    // The one message loop's step: the next message (WM_QUIT once the queue is empty after a
    // quit was posted). With an empty queue the DOS tasks are polled; when that brings nothing,
    // `idle` runs (it waits for the user or polls the frontend) and the answer is false.
    bool NextMessage(Msg& msg, bool remove, const std::function<void()>& idle);
    // A modal loop: dispatches messages until `done`, waiting through `wait`; a WM_QUIT runs
    // `onQuit` and ends the loop.
    void RunModal(const std::function<bool()>& done, const std::function<void()>& wait,
                  const std::function<void()>& onQuit);
    // Pumps without waiting for the user until `done` or the time is up.
    bool PumpUntil(std::uint32_t timeoutMs, const std::function<bool()>& done);
    // Sleeps until a DOS task stirs or the time is up.
    void WaitForTaskEvents(int timeoutMs);
    // Queues a user action; it runs when the loop reaches it, like a posted message.
    void PostInput(Window* window, std::function<void()> action);
    std::uint64_t NowMs() const;
    bool HandleMenuKey(Window& window, int vk);
    void ReleaseHeldKeys();
    // The registered label of a message box button, else Windows' own.
    std::string ButtonText(int answer) const;

    dos::FileSystem& fs_;
    Frontend& frontend_;
    AppConfig config_;
    std::deque<Msg> queue_;
    bool quitPosted_ = false;
    int quitCode_ = 0;
    Window* main_ = nullptr;
    MessageWindow* messages_ = nullptr;
    std::vector<Window*> windows_;
    std::vector<Dialog*> dialogs_;
    int nextWindowId_ = 1;
    std::map<Window*, AcceleratorTable> accelerators_;
    std::map<std::string, Cursor> cursors_;
    int nextCursorId_ = 2;
    Cursor cursor_ = kArrowCursor;
    std::map<int, std::string> buttonTexts_;  // RegisterButtonText
    std::set<int> heldKeys_;
    unsigned long userActions_ = 0;  // counted by UserInput
    HelpSystem help_;
    std::map<LPARAM, std::function<void()>> inputs_;  // user actions waiting in the queue
    LPARAM nextInput_ = 1;
    TaskHost* tasks_ = nullptr;
    std::vector<int> startedTasks_;
    std::uint64_t startMs_ = 0;
};

// The running application of a window (shortcut for window.App()).
inline Application& AppOf(Window& window) {
    return window.App();
}

}  // namespace win
