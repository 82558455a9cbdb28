// The desktop window frontend: every window of the model is a top-level Qt window (the
// main window with its menu bar, the message window, each dialog and message box, the help
// window, one window per DOS task). The desktop's window manager moves, sizes, minimises and
// closes them; what the user does there reaches the program through the window layer's
// input face, as the model's own commands.
//
// The program keeps its loop: when it waits for the user, WaitForInput runs Qt's events
// until the user did something (an action through UserInput) or a DOS task stirred. While
// it is busy (PeekMessage, the timed waits) only Qt's non-input events run, and the
// hourglass shows.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "platform/qt/dialog_widget.h"
#include "platform/qt/dos_widget.h"
#include "platform/qt/help_widget.h"
#include "platform/qt/program_windows.h"
#include "platform/win/application.h"
#include "platform/win/frontend.h"
#include "platform/win/user_input.h"

class QSocketNotifier;

namespace qtui {

class WindowFrontend : public win::Frontend {
  public:
    WindowFrontend();
    ~WindowFrontend() override;

    // ---- win::Frontend
    void Attach(win::Application& app) override;
    void WaitForInput(win::WaitKind kind) override;
    void PollInput() override;
    bool PollInputFor(int timeoutMs) override;
    bool WantsTaskTerminals() const override { return true; }
    win::Rect Screen() const override;
    void OnWindowShown(win::Window& window) override;
    void OnWindowChanged(win::Window& window) override;
    void OnWindowDestroyed(win::Window& window) override;
    void OnMenuChanged(win::Window& window) override;
    void OnMessageBell(win::MessageWindow& window) override;
    void OnMessageTextChanged(win::MessageWindow& window) override;
    void OnMessageInactive(win::MessageWindow& window) override;
    void OnDialogInitialized(win::Dialog& dialog) override;
    void OnDialogChanged(win::Dialog& dialog) override;
    void OnDialogEnded(win::Dialog& dialog, int code) override;
    void OnBeep(unsigned type) override;
    void OnHelpWindowChanged(const win::HelpWindow& help) override;
    void OnCursorChanged(win::Cursor cursor) override;
    void OnTaskStarted(int id, std::string_view cmdLine) override;
    void OnTaskOutput(int id, std::string_view bytes) override;
    void OnTaskEnded(int id, int exitCode) override;
    void OnExit(int code) override;

    // ---- For the widgets.
    win::Application& App() const { return *app_; }
    win::UserInput& Input() { return *input_; }
    // True while the frontend brings widgets in line with the model: their signals then
    // are no user's.
    bool Syncing() const { return syncing_ > 0; }
    struct SyncScope {
        explicit SyncScope(WindowFrontend& f) : f_(f) { ++f_.syncing_; }
        ~SyncScope() { --f_.syncing_; }
        WindowFrontend& f_;
    };
    // Something the waiting program should look at happened outside the input face (a DOS
    // window closed).
    void Wake() { woken_ = true; }
    void DosWindowGone(int task);
    // The average character width and the height of the dialog font, in pixels: the base
    // units of dialog units, as Windows takes them.
    int BaseUnitX() const { return baseX_; }
    int BaseUnitY() const { return baseY_; }
    // The cursor over the program's windows (the help cursor in help mode).
    Qt::CursorShape ProgramCursor() const;

    // ---- For tests and benchmarks.
    // Called whenever the program waits for the user, before the frontend blocks; what it
    // does through the widgets (QTest) is the user's action.
    static std::function<void(WindowFrontend&, win::WaitKind)>& Driver();
    MainWindowWidget* Main() const { return main_; }
    MessageWindowWidget* Messages() const { return messages_; }
    DialogWidget* ActiveDialog() const;
    HelpWidget* Help() const { return help_; }
    DosWidget* Dos(int task) const;
    std::vector<int> DosTasks() const;

  private:
    void RefreshMessages(bool now);
    void ApplyCursor();
    // Runs Qt's events until `done` or the time is up (-1: no limit), with the DOS tasks'
    // descriptors watched; user input only when `userInput`.
    void RunEvents(const std::function<bool()>& done, int timeoutMs, bool userInput);

    std::unique_ptr<QApplication> ownApp_;
    win::Application* app_ = nullptr;
    std::optional<win::UserInput> input_;
    int syncing_ = 0;
    bool woken_ = false;
    int baseX_ = 8;
    int baseY_ = 16;
    win::Cursor cursor_ = win::kArrowCursor;
    bool busy_ = false;
    QPointer<MainWindowWidget> main_;
    QPointer<MessageWindowWidget> messages_;
    std::map<int, QPointer<DialogWidget>> dialogs_;  // by window id
    QPointer<HelpWidget> help_;
    std::map<int, QPointer<DosWidget>> dos_;  // by task
    int dosCascade_ = 0;
    bool messagesDirty_ = false;
    qint64 lastRefreshMs_ = 0;
    bool exited_ = false;
};

}  // namespace qtui
