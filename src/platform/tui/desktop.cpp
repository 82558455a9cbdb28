// The desktop: the window layer's notifications make and drop views; the terminal's events
// go to the window manager.
#include "platform/tui/desktop.h"

#include <algorithm>

#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/tui/dialog_view.h"
#include "platform/tui/dos_view.h"
#include "platform/tui/help_view.h"
#include "platform/tui/main_window_view.h"
#include "platform/tui/message_window_view.h"

namespace tui {

Desktop::Desktop(TerminalIo& io, const Clock& clock) : io_(io), wm_(desk_), budget_(clock) {
    desk_.clock = &clock;
    desk_.io = &io_;
    desk_.wm = &wm_;
    desk_.width = std::max(1, io_.Width());
    desk_.height = std::max(1, io_.Height());
}

Desktop::~Desktop() = default;

void Desktop::Attach(win::Application& app) {
    desk_.app = &app;
    input_.emplace(app);
    desk_.input = &*input_;
}

win::Rect Desktop::Screen() const {
    return win::Rect{0, 0, desk_.width * kPixelsPerColumn, desk_.height * kPixelsPerRow};
}

DosView* Desktop::Dos(int task) const {
    for (View* v : wm_.Views())
        if (auto* d = dynamic_cast<DosView*>(v); d && d->Task() == task)
            return d;
    return nullptr;
}

HelpView* Desktop::Help() const {
    for (View* v : wm_.Views())
        if (auto* h = dynamic_cast<HelpView*>(v))
            return h;
    return nullptr;
}

// ---- Where things are

std::optional<CellRect> Desktop::WindowRect(const win::Window& window) const {
    View* v = wm_.ViewOf(window);
    if (!v || !v->Shown())
        return std::nullopt;
    if (v->Minimized()) {
        for (const auto& [view, icon] : wm_.Icons())
            if (view == v)
                return icon;
        return std::nullopt;
    }
    return v->Frame().outer;
}

std::optional<CellRect> Desktop::ControlRect(const win::Dialog& dialog, int id) const {
    if (auto* v = dynamic_cast<DialogView*>(wm_.ViewOf(dialog)))
        return v->ControlRect(id);
    return std::nullopt;
}

std::optional<CellRect> Desktop::HelpRect() const {
    if (HelpView* h = Help())
        return h->Frame().outer;
    return std::nullopt;
}

std::optional<CellRect> Desktop::DosRect(int id) const {
    if (DosView* d = Dos(id))
        return d->Frame().outer;
    return std::nullopt;
}

bool Desktop::DosWindowOpen(int id) const {
    return Dos(id) != nullptr;
}

const DosScreen* Desktop::DosScreenOf(int id) const {
    DosView* d = Dos(id);
    return d ? &d->Screen() : nullptr;
}

// ---- Frontend notifications

void Desktop::OnWindowShown(win::Window& window) {
    dirty_ = true;
    if (window.Role() == win::WindowRole::kDialog || wm_.ViewOf(window))
        return;
    if (win::MessageWindow* m = desk_.app->GetMessageWindow(); m == &window) {
        // The message window opens before the search for the programs: it shows from now on.
        wm_.Add(std::make_unique<MessageWindowView>(desk_, *m));
        PresentWhileBusy();
    } else {
        wm_.Add(std::make_unique<MainWindowView>(desk_, window));
    }
}

void Desktop::OnWindowChanged(win::Window&) {
    dirty_ = true;
}

void Desktop::OnWindowDestroyed(win::Window& window) {
    if (View* v = wm_.ViewOf(window))
        wm_.Remove(v->Id());
    dirty_ = true;
}

void Desktop::OnMenuChanged(win::Window&) {
    dirty_ = true;
}

void Desktop::OnSystemMenu(win::Window& window) {
    if (View* v = wm_.ViewOf(window))
        wm_.OpenSystemMenu(*v);
    dirty_ = true;
}

void Desktop::OnBeginTrack(win::Window& window, int hitTest) {
    if (View* v = wm_.ViewOf(window))
        wm_.FollowButton(*v, hitTest);
    dirty_ = true;
}

void Desktop::OnMessageBell(win::MessageWindow&) {
    io_.Beep();
}

void Desktop::OnMessageTextChanged(win::MessageWindow&) {
    // Each line as it is written: the program may be busy for long after it (the search).
    dirty_ = true;
    PresentWhileBusy();
}

void Desktop::OnMessageInactive(win::MessageWindow&) {
    dirty_ = true;
}

void Desktop::OnDialogInitialized(win::Dialog& dialog) {
    // A dialog shows once its procedure has set it up: the disk search fills its list while
    // the dialog is not yet visible.
    wm_.Add(std::make_unique<DialogView>(desk_, dialog));
    dirty_ = true;
}

void Desktop::OnDialogChanged(win::Dialog&) {
    dirty_ = true;
}

void Desktop::OnDialogEnded(win::Dialog& dialog, int) {
    if (View* v = wm_.ViewOf(dialog))
        wm_.Remove(v->Id());
    dirty_ = true;
}

void Desktop::OnBeep(unsigned) {
    io_.Beep();
}

void Desktop::OnHelpWindowChanged(const win::HelpWindow& help) {
    dirty_ = true;
    HelpView* view = Help();
    if (!help.open) {
        if (view) {
            helpRect_ = view->Rect();
            wm_.Remove(view->Id());
        }
        return;
    }
    if (!view) {
        // At the top right the first time, where it was afterwards.
        if (!helpPlaced_) {
            int w = std::min(64, desk_.width);
            int h = std::min(22, std::max(6, desk_.height - 2));
            helpRect_ = {std::max(0, desk_.width - w), 1, w, h};
            helpPlaced_ = true;
        }
        auto fresh = std::make_unique<HelpView>(desk_, helpRect_);
        view = fresh.get();
        wm_.Add(std::move(fresh));
    }
    view->Changed(help);
}

void Desktop::OnCursorChanged(win::Cursor cursor) {
    desk_.helpMode = cursor.shape == win::CursorShape::kHelp;
    dirty_ = true;
}

void Desktop::OnTaskStarted(int id, std::string_view cmdLine) {
    std::string_view program = cmdLine;
    while (!program.empty() && program.front() == ' ')
        program.remove_prefix(1);
    program = program.substr(0, program.find(' '));
    std::size_t cut = program.find_last_of("\\:");
    if (cut != std::string_view::npos)
        program.remove_prefix(cut + 1);
    std::u32string title = FromAnsi(dos::UpperAscii(program));
    if (title.empty())
        title = U"MS-DOS";
    // Cascaded from the top left; on a terminal too narrow for the frame and 80 columns it
    // opens maximised, the frame columns beyond the screen, so that every DOS column shows
    // (the rows scroll to keep the cursor in view).
    int k = dosCascade_++ % 8;
    CellRect rect = FitOnScreen({2 + 2 * k, 1 + k, DosScreen::kColumns + 2, DosScreen::kRows + 2},
                                desk_.width, desk_.height);
    bool narrow = desk_.width < DosScreen::kColumns + 2;
    wm_.Add(std::make_unique<DosView>(desk_, id, std::move(title), rect, narrow));
    dirty_ = true;
}

void Desktop::OnTaskOutput(int id, std::string_view bytes) {
    if (DosView* d = Dos(id))
        d->Feed(bytes);
    dirty_ = true;
}

void Desktop::OnTaskEnded(int id, int exitCode) {
    // As Windows did for DOS programs by default, the window closes when its task ends; the
    // batches that want their output read end with PAUSE. A task that failed keeps its
    // window, so that what it said can be read.
    if (DosView* d = Dos(id)) {
        if (exitCode == 0)
            wm_.Close(*d);
        else
            d->Ended(exitCode);
    }
    dirty_ = true;
}

void Desktop::OnExit(int) {
    if (exited_)
        return;
    exited_ = true;
    io_.Restore();
}

// ---- Drawing and waiting

const Canvas& Desktop::Render() {
    int w = std::max(1, io_.Width()), h = std::max(1, io_.Height());
    if (w != canvas_.Width() || h != canvas_.Height())
        canvas_.Resize(w, h);
    desk_.width = w;
    desk_.height = h;
    wm_.Sync();
    caret_.reset();
    wm_.Draw(canvas_, caret_);
    return canvas_;
}

void Desktop::Present() {
    if (presenting_)
        return;
    presenting_ = true;
    const Canvas& c = Render();
    io_.Present(c, caret_);
    dirty_ = false;
    presenting_ = false;
}

void Desktop::PresentWhileBusy() {
    if (!presenting_ && budget_.Take())
        Present();
}

bool Desktop::Handle(const InputEvent& e) {
    dirty_ = true;
    bool reached = wm_.Handle(e);
    wm_.Sync();
    return reached;
}

void Desktop::WaitForInput(win::WaitKind) {
    // Input that arrived while the program was busy comes first.
    while (!deferred_.empty()) {
        InputEvent e = deferred_.front();
        deferred_.erase(deferred_.begin());
        if (Handle(e))
            return;
    }
    for (;;) {
        Present();
        std::vector<int> fds;
        bool running = false;
        if (win::TaskHost* tasks = desk_.app ? desk_.app->Tasks() : nullptr) {
            fds = tasks->WaitFds();
            running = tasks->AnyRunning();
        }
        InputEvent e = io_.Wait(fds, running ? 200 : -1);
        if (!TakeHousekeeping(e) && Handle(e))
            return;
    }
}

bool Desktop::TakeHousekeeping(const InputEvent& e) {
    switch (e.kind) {
        case InputEvent::Kind::kNone:
        case InputEvent::Kind::kTask:
            if (desk_.app)
                desk_.app->PollTasks();
            return true;
        case InputEvent::Kind::kQuitSignal:
            if (onQuitSignal)
                onQuitSignal(e.signal);
            return true;
        case InputEvent::Kind::kResize:
            dirty_ = true;
            return true;
        default:
            return false;
    }
}

void Desktop::TakeWhileBusy(const InputEvent& e) {
    if (TakeHousekeeping(e))
        return;
    // Keys for a DOS window or the help window, and presses on them, are taken now; what is
    // meant for the program waits until the program asks for input.
    if (wm_.TakesNow(e))
        Handle(e);
    else if (deferred_.size() < 256)
        deferred_.push_back(e);
}

void Desktop::PollInput() {
    for (int guard = 0; guard < 64; ++guard) {
        InputEvent e = io_.Wait({}, 0);
        if (e.kind == InputEvent::Kind::kNone || e.kind == InputEvent::Kind::kTask)
            break;
        TakeWhileBusy(e);
    }
    if (dirty_)
        Present();
}

bool Desktop::PollInputFor(int timeoutMs) {
    if (dirty_)
        Present();
    std::vector<int> fds;
    if (win::TaskHost* tasks = desk_.app ? desk_.app->Tasks() : nullptr)
        fds = tasks->WaitFds();
    InputEvent e = io_.Wait(fds, timeoutMs);
    // Then whatever else is there, without waiting.
    for (int guard = 0; guard < 64 && e.kind != InputEvent::Kind::kNone; ++guard) {
        TakeWhileBusy(e);
        e = io_.Wait({}, 0);
    }
    if (dirty_)
        Present();
    return true;
}

}  // namespace tui
