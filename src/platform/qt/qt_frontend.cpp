/*
 * Connects the model's application to Qt: the On... calls create, update and remove the widgets,
 * and the waiting calls run Qt's event loop on the program's behalf. The program keeps control and
 * enters Qt only through WaitForInput, PollInput and PollInputFor, plus short bursts that repaint
 * while it works. Of these only WaitForInput lets user input through, and it watches the input
 * face's action count to see whether the user did something. Attach must come before the first
 * wait. DOS tasks are polled from the same loop, woken by their descriptors or by a timer.
 */
#include "platform/qt/qt_frontend.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QCursor>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QScreen>
#include <QSocketNotifier>
#include <QStyleFactory>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/crt/crt_window.h"
#include "platform/dos/dos.h"
#include "platform/qt/dialog_widget.h"
#include "platform/qt/dos_widget.h"
#include "platform/qt/help_widget.h"
#include "platform/qt/program_windows.h"
#include "platform/qt/qt_text.h"
#include "platform/qt/window_frontend.h"

namespace qtui {

namespace {

// QApplication keeps a reference to its argc.
int gArgc = 1;
// Writable and static, because QApplication goes on using argc and argv for as long as it lives.
char gArg0[] = "kofragui";
char* gArgv[] = {gArg0, nullptr};

// The timer step of the model's clock: a DOS task whose end only shows when it is polled
// is looked at this often while the program waits.
constexpr int kTaskPollMs = 55;

}  // namespace

std::function<void(WindowFrontend&, win::WaitKind)>& WindowFrontend::Driver() {
    // One driver for all frontends, made on first use, so it can be set before a frontend exists.
    static std::function<void(WindowFrontend&, win::WaitKind)> driver;
    return driver;
}

WindowFrontend::WindowFrontend() {
    if (!QApplication::instance()) {
        // The classic look, unless the user chose a style of their own.
        const char* own = std::getenv("QT_STYLE_OVERRIDE");
        ownApp_ = std::make_unique<QApplication>(gArgc, gArgv);
        if (!(own && *own))
            if (QStyle* s = QStyleFactory::create("Windows"))
                QApplication::setStyle(s);
    }
    // The program goes on between windows; closing the last one must not make Qt quit.
    QApplication::setQuitOnLastWindowClosed(false);
    // Dialog base units: the average width of the letters and the height of the font.
    QFontMetrics fm(QApplication::font());
    const QString letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    // The 52 letters' total over 26 is twice the average, and adding 1 before halving rounds it: a
    // total of 390 gives 15, then 16 / 2 = 8 for an average of 7.5.
    baseX_ = std::max(1, (fm.horizontalAdvance(letters) / 26 + 1) / 2);
    baseY_ = std::max(1, fm.height());
}

WindowFrontend::~WindowFrontend() {
    delete main_.data();
    delete messages_.data();
    for (auto& [id, d] : dialogs_)
        delete d.data();
    delete help_.data();
    for (auto& [id, d] : dos_)
        delete d.data();
}

void WindowFrontend::Attach(win::Application& app) {
    app_ = &app;
    // WaitForInput uses input_ without a check, so it has to be filled here first.
    input_.emplace(app);
}

win::Rect WindowFrontend::Screen() const {
    QScreen* s = QGuiApplication::primaryScreen();
    QRect r = s ? s->availableGeometry() : QRect(0, 0, 640, 480);
    return win::Rect{r.x(), r.y(), r.width(), r.height()};
}

// ---- Waiting

void WindowFrontend::RunEvents(const std::function<bool()>& done, int timeoutMs, bool userInput) {
    QElapsedTimer clock;
    clock.start();
    // Excluded input is not lost: Qt keeps it queued until a later call lets it through.
    const QEventLoop::ProcessEventsFlags flags =
        userInput ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents;
    while (!done()) {
        // The DOS tasks' descriptors wake the loop; the notifiers go before the tasks are
        // polled, which may close them.
        bool stirred = false;
        // Made anew each round, since the set of descriptors can change whenever tasks are polled.
        std::vector<std::unique_ptr<QSocketNotifier>> notifiers;
        win::TaskHost* tasks = app_ ? app_->Tasks() : nullptr;
        if (tasks)
            for (int fd : tasks->WaitFds()) {
                auto n = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
                QObject::connect(n.get(), &QSocketNotifier::activated,
                                 [&stirred] { stirred = true; });
                notifiers.push_back(std::move(n));
            }
        // A slice is 55 ms while a task runs and a second otherwise, but no longer than what is
        // left: 30 ms left give 30. A negative timeout means no limit.
        int slice = tasks && tasks->AnyRunning() ? kTaskPollMs : 1000;
        if (timeoutMs >= 0)
            slice = std::min<qint64>(slice, std::max<qint64>(0, timeoutMs - clock.elapsed()));
        QTimer timer;
        timer.setSingleShot(true);
        bool timedOut = false;
        QObject::connect(&timer, &QTimer::timeout, [&timedOut] { timedOut = true; });
        timer.start(slice);
        // WaitForMoreEvents sleeps until something happens; the timer makes sure that something
        // does by the end of the slice.
        while (!done() && !stirred && !timedOut && !woken_)
            QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
        timer.stop();
        notifiers.clear();
        // The flag is used up here, so a wake from before this call still counts, but only once.
        const bool wasWoken = woken_;
        woken_ = false;
        if (app_ && (stirred || timedOut))
            app_->PollTasks();
        RefreshMessages(true);
        // Returns even if done() does not hold, so that the caller can look at what the task or
        // the waker changed. A caller that needs its condition must test it again.
        if (stirred || wasWoken)
            return;
        if (timeoutMs >= 0 && clock.elapsed() >= timeoutMs)
            return;
        if (timedOut && tasks && !tasks->AnyRunning() && timeoutMs < 0)
            continue;
    }
}

void WindowFrontend::WaitForInput(win::WaitKind kind) {
    // Waiting for the user ends the busy state that PollInput and PollInputFor set, and with it
    // the hourglass.
    if (busy_) {
        busy_ = false;
        ApplyCursor();
    }
    RefreshMessages(true);
    if (kind == win::WaitKind::kDialog || kind == win::WaitKind::kMessageBox)
        if (DialogWidget* d = ActiveDialog()) {
            d->Sync();
            if (!d->isVisible()) {
                d->show();
                d->raise();
                d->activateWindow();
            }
        }
    if (main_)
        main_->SyncMenu();
    // Any change of this count means that the user, or the driver, did something.
    const unsigned long before = input_->Actions();
    // A driver goes first; if it caused no action, the wait goes on with real events.
    if (Driver()) {
        Driver()(*this, kind);
        if (input_->Actions() != before)
            return;
    }
    RunEvents([&] { return input_->Actions() != before; }, -1, true);
}

void WindowFrontend::PollInput() {
    if (!busy_) {
        busy_ = true;
        ApplyCursor();
    }
    RefreshMessages(false);
    // Painting and timers go on while the program works; clicks and keys stay queued for the next
    // WaitForInput.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

bool WindowFrontend::PollInputFor(int timeoutMs) {
    if (!busy_) {
        busy_ = true;
        ApplyCursor();
    }
    // The condition never holds, so only task output, a wake or the time ends this wait.
    RunEvents([] { return false; }, timeoutMs, false);
    return true;
}

// ---- Windows

void WindowFrontend::OnWindowShown(win::Window& window) {
    if (window.Role() == win::WindowRole::kMain && !main_) {
        main_ = new MainWindowWidget(*this, window);
        main_->show();
        main_->SyncWindow();
    } else if (window.Role() == win::WindowRole::kMessages && !messages_) {
        // The cast relies on the role: a window with kMessages has to be a MessageWindow.
        messages_ = new MessageWindowWidget(*this, static_cast<win::MessageWindow&>(window));
        messages_->show();
        messages_->SyncWindow();
        RefreshMessages(true);
    }
    ApplyCursor();
}

void WindowFrontend::OnWindowChanged(win::Window& window) {
    if (main_ && &window == app_->MainWindow())
        main_->SyncWindow();
    else if (messages_ && &window == app_->GetMessageWindow())
        messages_->SyncWindow();
    else if (auto it = dialogs_.find(window.Id()); it != dialogs_.end() && it->second)
        it->second->Sync();
}

void WindowFrontend::OnWindowDestroyed(win::Window& window) {
    if (main_ && &window == app_->MainWindow()) {
        main_->hide();
        // Deleted later, because this call can come from inside one of the widget's own handlers,
        // as when closeEvent asks the model to close. The pointer is cleared at once, so nothing
        // reaches the dying widget.
        main_->deleteLater();
        main_ = nullptr;
    } else if (messages_ && &window == app_->GetMessageWindow()) {
        messages_->hide();
        messages_->deleteLater();
        messages_ = nullptr;
    }
}

void WindowFrontend::OnMenuChanged(win::Window& window) {
    if (main_ && &window == app_->MainWindow())
        main_->SyncMenu();
}

void WindowFrontend::RefreshMessages(bool now) {
    if (!messagesDirty_ || !messages_)
        return;
    // While the program is busy the text is shown at most every 20 ms.
    const qint64 t = QDateTime::currentMSecsSinceEpoch();
    // The text stays marked as changed, so a later call shows it: after a refresh at 1000, a call
    // at 1015 waits and one at 1020 goes through.
    if (!now && t - lastRefreshMs_ < 20)
        return;
    lastRefreshMs_ = t;
    messagesDirty_ = false;
    messages_->SyncText();
}

void WindowFrontend::OnMessageBell(win::MessageWindow&) {
    QApplication::beep();
}

void WindowFrontend::OnMessageTextChanged(win::MessageWindow&) {
    messagesDirty_ = true;
    if (messages_ && QDateTime::currentMSecsSinceEpoch() - lastRefreshMs_ >= 20) {
        RefreshMessages(true);
        // Lets Qt paint the new text although the program has not come back to a wait.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
}

void WindowFrontend::OnMessageInactive(win::MessageWindow& window) {
    if (messages_) {
        messages_->setWindowTitle(FromAnsi(window.Text().DisplayTitle()));
        RefreshMessages(true);
    }
}

// ---- Dialogs

void WindowFrontend::OnDialogInitialized(win::Dialog& dialog) {
    if (dialog.Ended())
        return;
    auto* w = new DialogWidget(*this, dialog);
    dialogs_[dialog.Id()] = w;
    w->setCursor(ProgramCursor());
    w->show();
    w->raise();
    w->activateWindow();
}

void WindowFrontend::OnDialogChanged(win::Dialog& dialog) {
    if (auto it = dialogs_.find(dialog.Id()); it != dialogs_.end() && it->second)
        it->second->Sync();
}

void WindowFrontend::OnDialogEnded(win::Dialog& dialog, int) {
    auto it = dialogs_.find(dialog.Id());
    if (it == dialogs_.end())
        return;
    if (DialogWidget* w = it->second) {
        // Hidden at once but deleted later, as the dialog may be ending from one of this widget's
        // handlers.
        w->hide();
        w->deleteLater();
    }
    dialogs_.erase(it);
}

DialogWidget* WindowFrontend::ActiveDialog() const {
    win::Dialog* d = app_ ? app_->ActiveDialog() : nullptr;
    if (!d)
        return nullptr;
    auto it = dialogs_.find(d->Id());
    return it != dialogs_.end() ? it->second.data() : nullptr;
}

// ---- Beeps, help, cursors

void WindowFrontend::OnBeep(unsigned) {
    QApplication::beep();
}

void WindowFrontend::OnHelpWindowChanged(const win::HelpWindow& help) {
    if (!help.open) {
        // Only hidden, and used again when help next opens.
        if (help_)
            help_->hide();
        return;
    }
    if (!help_)
        help_ = new HelpWidget(*this);
    help_->Show(help);
}

Qt::CursorShape WindowFrontend::ProgramCursor() const {
    return cursor_.shape == win::CursorShape::kHelp   ? Qt::WhatsThisCursor
           : cursor_.shape == win::CursorShape::kWait ? Qt::WaitCursor
                                                      : Qt::ArrowCursor;
}

void WindowFrontend::ApplyCursor() {
    // The hourglass while the program is busy (it waits for a listing); otherwise the
    // program's cursor over its windows.
    const Qt::CursorShape shape = busy_ ? Qt::WaitCursor : ProgramCursor();
    // The help and DOS windows are not in this list and keep their own cursor.
    for (QWidget* w :
         {static_cast<QWidget*>(main_.data()), static_cast<QWidget*>(messages_.data())})
        if (w)
            w->setCursor(shape);
    for (auto& [id, d] : dialogs_)
        if (d)
            d->setCursor(shape);
}

void WindowFrontend::OnCursorChanged(win::Cursor cursor) {
    cursor_ = cursor;
    ApplyCursor();
}

// ---- DOS tasks

void WindowFrontend::OnTaskStarted(int id, std::string_view cmdLine) {
    std::string_view program = cmdLine;
    // The title is the program's bare name in capitals: " C:\UTIL\foo.exe /x" loses its leading
    // space, its arguments and its path, and becomes "FOO.EXE".
    while (!program.empty() && program.front() == ' ')
        program.remove_prefix(1);
    program = program.substr(0, program.find(' '));
    std::size_t cut = program.find_last_of("\\:");
    if (cut != std::string_view::npos)
        program.remove_prefix(cut + 1);
    QString title = FromAnsi(dos::UpperAscii(program));
    if (title.isEmpty())
        title = "MS-DOS";
    auto* w = new DosWidget(*this, id, title);
    // Cascaded from the top left of the screen.
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // Offsets run from 16 to 184 pixels in steps of 24; the ninth window starts again at the first
    // place.
    int k = dosCascade_++ % 8;
    w->move(screen.x() + 16 + 24 * k, screen.y() + 16 + 24 * k);
    dos_[id] = w;
    w->show();
}

void WindowFrontend::OnTaskOutput(int id, std::string_view bytes) {
    if (DosWidget* w = Dos(id))
        w->Feed(bytes);
}

void WindowFrontend::OnTaskEnded(int id, int exitCode) {
    // As Windows did for DOS programs by default, the window closes when its task ends with
    // 0; a task that failed keeps it, so that what it said can be read.
    DosWidget* w = Dos(id);
    if (!w)
        return;
    if (exitCode == 0) {
        dos_.erase(id);
        // hide() rather than close(), because closeEvent would ask the host to close a task that
        // has already ended.
        w->hide();
        w->deleteLater();
    } else {
        w->Ended(exitCode);
    }
}

void WindowFrontend::DosWindowGone(int task) {
    if (auto it = dos_.find(task); it != dos_.end()) {
        // The call comes from the widget's closeEvent, so it must live until that returns.
        if (DosWidget* w = it->second)
            w->deleteLater();
        dos_.erase(it);
    }
    Wake();
}

DosWidget* WindowFrontend::Dos(int task) const {
    auto it = dos_.find(task);
    return it != dos_.end() ? it->second.data() : nullptr;
}

std::vector<int> WindowFrontend::DosTasks() const {
    std::vector<int> ids;
    for (const auto& [id, w] : dos_)
        if (w)
            ids.push_back(id);
    return ids;
}

void WindowFrontend::OnExit(int) {
    if (exited_)
        return;
    exited_ = true;
    for (QWidget* w : QApplication::topLevelWidgets())
        w->hide();
    // Lets Qt carry out the hiding now, as no further wait may follow.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// ---- For the platform's entry

std::unique_ptr<win::Frontend> CreateWindowFrontend() {
    return std::make_unique<WindowFrontend>();
}

bool WindowSystemUsable() {
    // An existing application object shows that Qt has already started, so no probe is needed.
    if (QCoreApplication::instance())
        return true;
    // Written out before the fork, or the child would hold a copy of the buffered output and could
    // write it again.
    std::fflush(nullptr);
    // QGuiApplication ends the whole process when it cannot open a display, so a child tries it.
    // If the fork fails, the window system counts as not usable.
    const pid_t pid = ::fork();
    if (pid < 0)
        return false;
    if (pid == 0) {
        // Qt says why it cannot open the display; the terminal face follows instead.
        int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0)
            ::dup2(null, 2);
        QGuiApplication probe(gArgc, gArgv);
        ::_exit(0);
    }
    int status = 0;
    // A signal can interrupt the wait, which is then repeated; any other error counts as not
    // usable.
    while (::waitpid(pid, &status, 0) < 0)
        if (errno != EINTR)
            return false;
    // A child that Qt aborted was ended by a signal, so WIFEXITED is false; only one that got past
    // the constructor exits with 0.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace qtui
