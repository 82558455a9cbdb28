/*
 * Drives a Windows-style message system over a frontend. Posted messages and queued user actions
 * share one deque, and NextMessage feeds it to the main loop, the modal loops and the timed waits.
 * A user action is a closure kept in a side map under the key its queued message carries, so it
 * runs in order with ordinary messages. With an empty queue the DOS tasks are polled first, then
 * an idle callback either blocks on the frontend or just polls it. Windows are held as raw
 * pointers, so delivery depends on their registration, and UnregisterWindow removes what the queue
 * and accelerator table still hold for them.
 */
#include "platform/win/application.h"

#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/crt/crt_window.h"
#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/win/message_box.h"

namespace win {

namespace {
constexpr unsigned kMsgUserInput = 0x7FF0;    // a queued user action (private to the layer)
constexpr std::uint64_t kTickStepUs = 54925;  // one step of the 18.2 Hz timer
// The timer step rounded up to whole milliseconds; it caps one sleep of PumpUntil.
constexpr std::int64_t kTickStepMs = 55;
}  // namespace

// help_ is built from config_.modulePath, so config_ must stay declared before help_ in the class:
// members are initialised in declaration order, and the parameter has already been moved from.
Application::Application(dos::FileSystem& fs, Frontend& frontend, AppConfig config)
    : fs_(fs), frontend_(frontend), config_(std::move(config)), help_(fs_, config_.modulePath) {
    // Needs config_ in place, because NowMs may use the clock from it.
    startMs_ = NowMs();
    help_.onChanged = [this](const HelpWindow& w) { frontend_.OnHelpWindowChanged(w); };
    // Comes last, so the frontend is handed an application whose start time and help callback are
    // already set.
    frontend_.Attach(*this);
}

// The task host is not owned here and may live on; its callbacks capture this object and must not
// outlast it.
Application::~Application() {
    if (tasks_) {
        tasks_->onOutput = nullptr;
        tasks_->onEnded = nullptr;
    }
}

// The tick functions take their time from here, so a clock in the config governs GetTickCount.
// PumpUntil reads the steady clock itself.
std::uint64_t Application::NowMs() const {
    if (config_.monotonicMs)
        return config_.monotonicMs();
    using namespace std::chrono;
    return std::uint64_t(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// ---- Windows

int Application::RegisterWindow(Window* window) {
    // Ids count up from 1 and are not given out again when a window goes.
    windows_.push_back(window);
    return nextWindowId_++;
}

void Application::UnregisterWindow(Window* window) {
    std::erase(windows_, window);
    if (main_ == window && window->IsDestroyed()) {
        // The main window stays known (its rect can still be read) but takes no input.
    }
    std::erase_if(queue_, [&](const Msg& m) {
        if (m.window != window)
            return false;
        // The closure has to go with its message; nothing else would find its key again, and it
        // would stay in inputs_.
        if (m.message == kMsgUserInput)
            inputs_.erase(m.lParam);
        return true;
    });
    for (auto it = accelerators_.begin(); it != accelerators_.end();)
        it = it->first == window ? accelerators_.erase(it) : std::next(it);
}

// Compares addresses before touching the object, so a pointer to a window that has already been
// unregistered is answered with false and never dereferenced. A window that is destroyed but still
// registered counts as gone too.
bool Application::IsWindow(const Window* window) const {
    if (!window)
        return false;
    for (Window* w : windows_)
        if (w == window)
            return !w->IsDestroyed();
    return false;
}

// A hidden main window gives way to a live message window and is the answer only when there is
// none. The result can be null, which InputKey checks for.
Window* Application::ActiveWindow() const {
    if (!dialogs_.empty())
        return dialogs_.back();
    if (IsWindow(main_) && main_->IsVisible())
        return main_;
    if (IsWindow(messages_))
        return messages_;
    return IsWindow(main_) ? main_ : nullptr;
}

// ---- Message queue

void Application::PostMessage(Window* window, unsigned message, WPARAM wParam, LPARAM lParam) {
    if (!IsWindow(window))
        return;
    queue_.push_back(Msg{window, message, wParam, lParam});
}

// Runs WndProc before returning, past the queue. Unlike PostMessage it asks only for registration,
// so a window already marked destroyed still gets messages sent to it until it is unregistered.
LRESULT Application::SendMessage(Window* window, unsigned message, WPARAM wParam, LPARAM lParam) {
    if (!window)
        return 0;
    bool live = false;
    for (Window* w : windows_)
        live = live || w == window;
    if (!live)
        return 0;
    return window->WndProc(message, wParam, lParam);
}

void Application::PostQuitMessage(int exitCode) {
    // The first exit code stands; later calls do not replace it.
    if (quitPosted_)
        return;
    quitPosted_ = true;
    quitCode_ = exitCode;
}

// Pairs a closure in inputs_ with a queue entry that carries its key. Closures for dialogs capture
// a raw Dialog pointer; that works because the same dialog is the message's window, and
// DispatchMessage checks it before running the action.
void Application::PostInput(Window* window, std::function<void()> action) {
    if (!IsWindow(window))
        return;
    LPARAM key = nextInput_++;
    inputs_[key] = std::move(action);
    queue_.push_back(Msg{window, kMsgUserInput, 0, key});
}

bool Application::NextMessage(Msg& msg, bool remove, const std::function<void()>& idle) {
    if (queue_.empty() && !quitPosted_) {
        // Task callbacks may post messages, so the queue is looked at again before anyone waits.
        PollTasks();
        if (queue_.empty()) {
            if (idle)
                idle();
            // False even if the idle callback has just queued something; callers loop or look a
            // second time.
            return false;
        }
    }
    if (!queue_.empty()) {
        msg = queue_.front();
        if (remove)
            queue_.pop_front();
        return true;
    }
    if (!quitPosted_)
        return false;
    // The quit flag stays set when WM_QUIT is handed out, so the next call on an empty queue
    // answers it again. Nested modal loops rely on this: the inner one ends on WM_QUIT and the
    // loop around it still gets its own.
    msg = Msg{nullptr, WM_QUIT, WPARAM(quitCode_), 0};
    return true;
}

bool Application::PeekMessage(Msg& msg, unsigned remove) {
    // Input the frontend takes now is in the queue for the second look.
    const bool take = (remove & PM_REMOVE) != 0;
    return NextMessage(msg, take, [this] { frontend_.PollInput(); }) ||
           NextMessage(msg, take, nullptr);
}

bool Application::GetMessage(Msg& msg) {
    auto wait = [this] {
        // If several windows had an active menu, the last one in creation order would be told of
        // the wait.
        Window* menuOwner = nullptr;
        for (Window* w : windows_)
            if (!w->IsDestroyed() && w->GetMenu() && w->GetMenu()->Active())
                menuOwner = w;
        if (menuOwner)
            IdleWait(WaitKind::kMenu, menuOwner, MSGF_MENU, 0);
        else
            IdleWait(WaitKind::kIdle, nullptr, 0, 0);
    };
    while (!NextMessage(msg, true, wait)) {
    }
    return msg.message != WM_QUIT;
}

void Application::TranslateMessage(const Msg& msg) {
    (void)msg;
}

LRESULT Application::DispatchMessage(const Msg& msg) {
    if (msg.message == kMsgUserInput) {
        auto it = inputs_.find(msg.lParam);
        // A message peeked without removal can be dispatched twice; its action is gone after the
        // first time and the second does nothing.
        if (it == inputs_.end())
            return 0;
        // Taken out of the map before it runs, since the action may open a dialog whose modal loop
        // dispatches further actions and changes inputs_ meanwhile.
        std::function<void()> action = std::move(it->second);
        inputs_.erase(it);
        if (IsWindow(msg.window) && action)
            action();
        return 0;
    }
    if (!IsWindow(msg.window))
        return 0;
    // While the menu is active it takes the keys: the window procedure does not see them, not even
    // those the menu has no use for.
    if (msg.message == WM_KEYDOWN) {
        Menu* menu = msg.window->GetMenu();
        if (menu && menu->Active()) {
            HandleMenuKey(*msg.window, int(msg.wParam));
            return 0;
        }
    }
    return msg.window->WndProc(msg.message, msg.wParam, msg.lParam);
}

void Application::SetAccelerators(Window* window, AcceleratorTable table) {
    accelerators_[window] = std::move(table);
}

bool Application::TranslateAccelerator(const Msg& msg) {
    if (msg.message != WM_KEYDOWN || !IsWindow(msg.window))
        return false;
    auto it = accelerators_.find(msg.window);
    if (it == accelerators_.end() || !msg.window->IsEnabled())
        return false;
    Menu* menu = msg.window->GetMenu();
    if (menu && menu->Active())
        return false;
    // Read from the held keys, which IdleWait clears, so a key message has to be translated before
    // the loop waits again. The modifiers must match exactly: an entry for Ctrl+S does not fire on
    // Ctrl+Shift+S.
    unsigned mods = (GetKeyState(VK_SHIFT) < 0 ? unsigned(kModShift) : 0u) |
                    (GetKeyState(VK_CONTROL) < 0 ? unsigned(kModCtrl) : 0u) |
                    (GetKeyState(VK_MENU) < 0 ? unsigned(kModAlt) : 0u);
    for (const Accelerator& a : it->second) {
        if (a.vk != int(msg.wParam) || a.mods != mods)
            continue;
        // As Windows does, a command that is also a menu item is preceded by WM_INITMENU.
        if (menu && menu->Find(a.command))
            SendMessage(msg.window, WM_INITMENU, 0, 0);
        // The 1 in the high word of lParam marks a command from an accelerator; menu choices are
        // posted with 0 there. It is sent, not posted, so the command has run when this returns.
        SendMessage(msg.window, WM_COMMAND, WPARAM(a.command), LPARAM(1) << 16);
        return true;
    }
    return false;
}

int Application::Run() {
    Msg msg;
    while (GetMessage(msg)) {
        if (!TranslateAccelerator(msg)) {
            TranslateMessage(msg);
            DispatchMessage(msg);
        }
    }
    return int(msg.wParam);
}

void Application::ReleaseHeldKeys() {
    heldKeys_.clear();
}

void Application::IdleWait(WaitKind kind, Window* idleOwner, WPARAM idleSource, LPARAM idleParam) {
    // Sent before the queue is checked, because the handler may post messages or quit. Blocking
    // without that check would leave them lying until the user's next input.
    if (idleOwner && IsWindow(idleOwner))
        SendMessage(idleOwner, WM_ENTERIDLE, idleSource, idleParam);
    ReleaseHeldKeys();
    if (!queue_.empty() || quitPosted_)
        return;
    if (kind == WaitKind::kDialog || kind == WaitKind::kMessageBox) {
        Dialog* d = ActiveDialog();
        // The WM_ENTERIDLE handler may have ended the dialog; returning without a wait lets
        // RunModal see that.
        if (!d || d->Ended())
            return;
        frontend_.OnDialogChanged(*d);
    }
    frontend_.WaitForInput(kind);
}

// ---- Modal loops

void Application::RunModal(const std::function<bool()>& done, const std::function<void()>& wait,
                           const std::function<void()>& onQuit) {
    // Checked before each message, so what is still queued when a dialog ends is left for the loop
    // outside it.
    while (!done()) {
        Msg msg;
        if (!NextMessage(msg, true, wait))
            continue;
        if (msg.message == WM_QUIT) {
            onQuit();
            return;
        }
        DispatchMessage(msg);
    }
}

int Application::RunDialogModal(Dialog& dialog) {
    Window* owner = dialog.Owner();
    // Remembered so that an owner that was already disabled, say by an outer dialog, is not
    // enabled when this one ends.
    bool ownerEnabled = owner && owner->IsEnabled();
    if (owner)
        owner->EnableWindow(false);
    // On the stack before OnInit, so that ActiveDialog already answers this dialog while it
    // initialises, and a message box opened from OnInit lands above it.
    dialogs_.push_back(&dialog);
    frontend_.OnDialogCreated(dialog);
    dialog.ShowWindow(SW_SHOW);
    // True asks the layer to place the focus; a focus that OnInit has set itself is kept.
    bool layerFocus = dialog.Proc().OnInit(dialog);
    if (layerFocus && !dialog.GetFocus())
        dialog.FocusFirst();
    frontend_.OnDialogInitialized(dialog);
    // The owner hears WM_ENTERIDLE while a dialog waits; not while a message box does.
    const MessageBoxInfo* box = dialog.BoxInfo();
    RunModal([&] { return dialog.Ended(); },
             [&] {
                 if (box)
                     IdleWait(WaitKind::kMessageBox, nullptr, 0, 0);
                 else
                     IdleWait(WaitKind::kDialog, owner, MSGF_DIALOGBOX, WindowToLParam(&dialog));
             },
             [&] {
                 // A quit answers like a cancel: IDCANCEL for a dialog; for a message box its
                 // escape answer, or the default button when that is 0.
                 dialog.EndDialog(!box                ? IDCANCEL
                                  : box->escapeAnswer ? box->escapeAnswer
                                                      : box->defaultButton);
             });
    // Popped before the owner is enabled and the frontend is told, so both already find the window
    // below on top. The window is destroyed only after OnDialogEnded, which still gets it intact.
    std::erase(dialogs_, &dialog);
    if (owner && ownerEnabled && IsWindow(owner))
        owner->EnableWindow(true);
    frontend_.OnDialogEnded(dialog, dialog.EndCode());
    dialog.DestroyWindow();
    return dialog.EndCode();
}

int Application::MessageBox(Window* owner, std::string_view text, std::string_view caption,
                            unsigned style) {
    MessageBoxInfo info = MakeMessageBoxInfo(text, caption, style);
    // Wrapped to fit the screen, at most 60 characters a row; centred on the screen.
    Rect screen = frontend_.Screen();
    int iconColumns = MessageBoxIcon(style).empty() ? 0 : 7;
    // Counted in cells of 8 pixels, less 8 for the surroundings and 7 for an icon. A screen 640
    // wide with an icon gives 80 - 8 - 7 = 65, cut to 60; one 320 wide gives 40 - 8 - 7 = 25. Very
    // narrow screens still get 10.
    int maxColumns = std::clamp(screen.w / 8 - 8 - iconColumns, 10, 60);
    DialogTemplate tmpl = MessageBoxTemplate(
        info, [this](int answer) { return ButtonText(answer); }, maxColumns);
    MessageBoxProc proc(info);
    Dialog box(*this, IsWindow(owner) ? owner : nullptr, tmpl, proc, info);
    Rect outer = DialogOuterSize(tmpl);
    box.MoveWindow(Rect{screen.x + (screen.w - outer.w) / 2, screen.y + (screen.h - outer.h) / 2,
                        outer.w, outer.h});
    return RunDialogModal(box);
}

const MessageBoxInfo* Application::ActiveMessageBox() const {
    Dialog* d = ActiveDialog();
    return d ? d->BoxInfo() : nullptr;
}

// True means the answer was accepted, not that the box has closed: the click is queued and runs
// when the modal loop reaches it.
bool Application::AnswerMessageBox(int answer) {
    const MessageBoxInfo* box = ActiveMessageBox();
    if (!box || std::find(box->buttons.begin(), box->buttons.end(), answer) == box->buttons.end())
        return false;
    Dialog* d = ActiveDialog();
    PostInput(d, [d, answer] { d->UserClick(answer); });
    return true;
}

void Application::MessageBeep(unsigned type) {
    frontend_.OnBeep(type);
}

// ---- Cursors, keys, ticks

void Application::RegisterCursor(std::string name, CursorShape shape) {
    // Names are stored in upper case and looked up the same way, so case does not matter.
    // Registering a name again replaces the entry under a new id.
    cursors_[dos::UpperAscii(name)] = Cursor{nextCursorId_++, shape};
}

void Application::RegisterButtonText(int answer, std::string label) {
    buttonTexts_[answer] = std::move(label);
}

std::string Application::ButtonText(int answer) const {
    auto it = buttonTexts_.find(answer);
    return it != buttonTexts_.end() ? it->second : WindowsButtonText(answer);
}

Cursor Application::LoadCursor(std::string_view name) const {
    auto it = cursors_.find(dos::UpperAscii(name));
    return it == cursors_.end() ? Cursor{} : it->second;
}

Cursor Application::SetCursor(Cursor cursor) {
    Cursor previous = cursor_;
    // A cursor with id 0 leaves the current one alone, and setting the same cursor again is not
    // reported, so the frontend hears of real changes only.
    if (cursor.id != 0 && !(cursor == cursor_)) {
        cursor_ = cursor;
        frontend_.OnCursorChanged(cursor_);
    }
    return previous;
}

// -128 sets the high bit, which callers test as "negative", and leaves the low bit clear.
short Application::GetKeyState(int vk) const {
    return heldKeys_.count(vk) ? short(-128) : short(0);
}

// Rounds down to whole timer steps: at 100 ms one step has passed and the answer is 54, at 200 ms
// three have and it is 164. The 32-bit result wraps after about 49.7 days.
std::uint32_t Application::GetTickCount() const {
    // The Windows 3.x timer ticks 18.2 times a second: 54.925 ms a step.
    std::uint64_t elapsed = NowMs() - startMs_;
    std::uint64_t steps = elapsed * 1000 / kTickStepUs;
    return std::uint32_t(steps * kTickStepUs / 1000);
}

std::uint32_t Application::TimeToTick(std::uint32_t tick) const {
    if (config_.monotonicMs)
        return 0;
    const std::uint64_t elapsed = NowMs() - startMs_;
    const std::uint64_t now = elapsed * 1000 / kTickStepUs * kTickStepUs / 1000;
    // The signed difference survives the wrap of the counter: with now at 0xFFFFFFFB, tick 5 is 10
    // ahead. A tick that is 2^31 or more ahead therefore counts as past.
    const std::int32_t ahead = std::int32_t(tick - std::uint32_t(now));
    if (ahead <= 0)
        return 0;
    // The first step that shows `tick` or more, and the millisecond at which it comes.
    const std::uint64_t target = now + std::uint64_t(ahead);
    // The division rounds down, so the loop below steps on until the tick shown reaches the
    // target. With 100 ms elapsed the tick shows 54; for tick 60, step 1 gives 54 and step 2 gives
    // 109, which is enough.
    std::uint64_t step = target * 1000 / kTickStepUs;
    while (step * kTickStepUs / 1000 < target)
        ++step;
    // Rounded up, since a millisecond earlier the step has not come yet: step 2 lies at 109.85 ms,
    // so 110, and the wait from 100 is 10 ms.
    const std::uint64_t at = (step * kTickStepUs + 999) / 1000;
    return std::uint32_t(at > elapsed ? at - elapsed : 0);
}

// A fixed amount from the config wins over measuring; with neither, the answer is the largest
// 32-bit value. The requested minimum has no influence.
std::uint32_t Application::GlobalCompact(std::uint32_t minFree) {
    (void)minFree;
    if (config_.freeMemory)
        return *config_.freeMemory;
    if (config_.measureFreeMemory)
        return config_.measureFreeMemory();
    return 0xFFFFFFFFu;
}

void Application::ExitProcess(int code) {
    // std::exit does not unwind the stack, so destructors of local objects up the call chain will
    // not run; whatever the frontend must put back has to happen in OnExit.
    frontend_.OnExit(code);
    std::fflush(nullptr);
    std::exit(code);
}

// ---- WinExec and tasks

void Application::SetTaskHost(TaskHost* tasks) {
    // The old host may live on and must stop calling in here. Passing null just detaches it.
    if (tasks_) {
        tasks_->onOutput = nullptr;
        tasks_->onEnded = nullptr;
    }
    tasks_ = tasks;
    if (!tasks_)
        return;
    tasks_->onOutput = [this](int id, std::string_view bytes) {
        frontend_.OnTaskOutput(id, bytes);
    };
    tasks_->onEnded = [this](int id, int code) { frontend_.OnTaskEnded(id, code); };
}

void Application::PollTasks() {
    if (tasks_)
        tasks_->Poll();
}

bool Application::TaskRunning(int id) const {
    return tasks_ && tasks_->Running(id);
}

std::optional<int> Application::TaskExitCode(int id) const {
    return tasks_ ? tasks_->ExitCode(id) : std::nullopt;
}

unsigned Application::WinExec(std::string_view cmdLine, int show) {
    std::string_view program = cmdLine;
    // The program is the first word after leading spaces: " A.EXE /x" gives "A.EXE". The frontend
    // still receives the full command line.
    while (!program.empty() && program.front() == ' ')
        program.remove_prefix(1);
    std::size_t sp = program.find(' ');
    if (sp != std::string_view::npos)
        program = program.substr(0, sp);
    unsigned result = 0;
    std::vector<std::string> lines;
    switch (config_.exec.kind) {
        case ExecMode::kFixed:
            result = config_.exec.fixedResult;
            frontend_.OnExec(cmdLine, show, result, lines);
            return result;
        // Starts nothing: the lines of the named file go to the frontend, and the answer is 33
        // whether or not the file could be opened.
        case ExecMode::kRecord: {
            if (auto f = fs_.Open(program, dos::OpenMode::kRead)) {
                std::string line;
                while (f->ReadLine(line, 4096))
                    lines.push_back(line);
            }
            result = 33;
            frontend_.OnExec(cmdLine, show, result, lines);
            return result;
        }
        case ExecMode::kRun:
        default: {
            int id = 0;
            if (!tasks_) {
                result = 2;
            } else {
                TaskHost::StartResult r = tasks_->Start(fs_, program);
                if (r.id > 0) {
                    id = r.id;
                    // Task 3 gives 35, and TaskIdFromInstance takes the 32 off again.
                    result = unsigned(32 + r.id);
                    startedTasks_.push_back(r.id);
                } else {
                    // Errors outside 1 to 31 become 2, so a failure can never read as a started
                    // task: an error of 40 would otherwise look like task 8.
                    result = unsigned(r.error > 0 && r.error < 32 ? r.error : 2);
                }
            }
            // Told before OnTaskStarted, so the frontend knows of the call before it hears of the
            // task.
            frontend_.OnExec(cmdLine, show, result, lines);
            if (id > 0)
                frontend_.OnTaskStarted(id, cmdLine);
            return result;
        }
    }
}

bool Application::PumpUntil(std::uint32_t timeoutMs, const std::function<bool()>& done) {
    using namespace std::chrono;
    // Real time, not NowMs: a config clock that stands still would otherwise keep the timeout from
    // ever coming.
    const auto start = steady_clock::now();
    for (;;) {
        PollTasks();
        // Checked before the clock, so a timeout of 0 still polls the tasks and gets one true
        // answer if they are done.
        if (done())
            return true;
        const auto elapsed = duration_cast<milliseconds>(steady_clock::now() - start).count();
        if (elapsed >= std::int64_t(timeoutMs))
            return false;
        Msg msg;
        // A pending WM_QUIT does not end the wait. It is skipped here and, as NextMessage keeps
        // answering it, still reaches the main loop afterwards.
        if (PeekMessage(msg, PM_REMOVE) && msg.message != WM_QUIT) {
            TranslateMessage(msg);
            DispatchMessage(msg);
        } else {
            // A task's end wakes the wait; one tick at most, for a task whose end only
            // shows when it is polled.
            WaitMessage(std::uint32_t(std::min<std::int64_t>(timeoutMs - elapsed, kTickStepMs)));
        }
    }
}

void Application::WaitMessage(std::uint32_t timeoutMs) {
    if (!queue_.empty())
        return;
    PollTasks();
    // Kept within int, because poll takes a negative timeout as "wait forever".
    const int wait = int(std::min<std::uint32_t>(timeoutMs, 0x7FFFFFFF));
    if (!frontend_.PollInputFor(wait))
        WaitForTaskEvents(wait);
    // Delivers what the tasks produced during the sleep before the caller looks at the queue.
    PollTasks();
}

// Without descriptors poll is a plain sleep for the given time. Its result is not needed, since
// WaitMessage polls the tasks afterwards in any case.
void Application::WaitForTaskEvents(int timeoutMs) {
    if (timeoutMs <= 0)
        return;
    std::vector<pollfd> fds;
    if (tasks_)
        for (int fd : tasks_->WaitFds())
            fds.push_back(pollfd{fd, POLLIN, 0});
    ::poll(fds.data(), nfds_t(fds.size()), timeoutMs);  // EINTR: the caller looks again
}

// Without a task host nothing is running, so the answer is true at once; WaitForAllTasks behaves
// the same.
bool Application::WaitForTask(int id, std::uint32_t timeoutMs) {
    return PumpUntil(timeoutMs, [&] { return !TaskRunning(id); });
}

bool Application::WaitForAllTasks(std::uint32_t timeoutMs) {
    return PumpUntil(timeoutMs, [&] { return !tasks_ || !tasks_->AnyRunning(); });
}

// ---- WinHelp

bool Application::WinHelp(Window* window, std::string_view file, unsigned command,
                          unsigned long data) {
    (void)window;
    // Reported first, so the frontend hears of the call before any change of the help window that
    // it causes.
    frontend_.OnHelpCall(file, command, data);
    help_.Call(file, command, data);
    return true;
}

void Application::HelpShowTopic(int topic) {
    help_.ShowTopic(topic);
}

void Application::HelpShowIndex() {
    help_.ShowIndex();
}

void Application::HelpBack() {
    help_.Back();
}

void Application::HelpScroll(int firstLine) {
    help_.Scroll(firstLine);
}

void Application::HelpClose() {
    help_.Close();
}

// ---- Menus

void Application::MenuEnter(Window& window) {
    Menu* menu = window.GetMenu();
    if (!menu || !IsWindow(&window) || !window.IsEnabled())
        return;
    if (!menu->Active()) {
        // Sent before the menu becomes active, which gives the program the chance to update its
        // items first; a menu that is already active does not get it again.
        SendMessage(&window, WM_INITMENU, 0, 0);
        menu->Enter();
    }
    frontend_.OnMenuChanged(window);
}

void Application::MenuOpen(Window& window, int bar) {
    Menu* menu = window.GetMenu();
    if (!menu)
        return;
    MenuEnter(window);
    // MenuEnter refuses disabled or dead windows without a word, so its success is read from the
    // menu's state.
    if (!menu->Active())
        return;
    menu->Open(bar);
    frontend_.OnMenuChanged(window);
}

void Application::MenuHighlight(Window& window, int bar, int item) {
    Menu* menu = window.GetMenu();
    if (!menu)
        return;
    MenuEnter(window);
    if (!menu->Active())
        return;
    menu->Highlight(bar, item);
    frontend_.OnMenuChanged(window);
}

void Application::MenuChoose(Window& window, int command) {
    Menu* menu = window.GetMenu();
    if (!menu || !menu->Find(command))
        return;
    MenuEnter(window);
    if (!menu->Active())
        return;
    // The menu is left before the command is posted. Were it still active when the command opened
    // a window or waited, keys for this window would keep going to the menu.
    menu->Leave();
    frontend_.OnMenuChanged(window);
    PostMessage(&window, WM_COMMAND, WPARAM(command), 0);
}

void Application::MenuLeave(Window& window) {
    Menu* menu = window.GetMenu();
    if (!menu || !menu->Active())
        return;
    menu->Leave();
    frontend_.OnMenuChanged(window);
}

bool Application::HandleMenuKey(Window& window, int vk) {
    Menu* menu = window.GetMenu();
    if (!menu)
        return false;
    if (vk == VK_RETURN) {
        // 0 means that no command is highlighted, as on a popup title; Enter then acts like the
        // down arrow.
        int command = menu->HighlightedCommand();
        if (command != 0) {
            menu->Leave();
            frontend_.OnMenuChanged(window);
            PostMessage(&window, WM_COMMAND, WPARAM(command), 0);
            return true;
        }
        menu->Navigate(VK_DOWN);  // a highlighted popup title opens
    } else if (vk == VK_ESCAPE || vk == VK_MENU || vk == VK_F10) {
        // Escape in an open popup closes the popup and keeps the bar highlighted.
        if (menu->OpenPopup() >= 0 && vk == VK_ESCAPE)
            menu->ClosePopup();
        else
            menu->Leave();
    } else if (!menu->Navigate(vk)) {
        return false;
    }
    frontend_.OnMenuChanged(window);
    return true;
}

// ---- Input

void Application::InputKey(int vk, unsigned mods) {
    // Marked as held before the message is queued and released at the next IdleWait, so
    // GetKeyState is right while the program handles the key, with no key-up event needed.
    heldKeys_.insert(vk);
    if (mods & kModShift)
        heldKeys_.insert(VK_SHIFT);
    if (mods & kModCtrl)
        heldKeys_.insert(VK_CONTROL);
    if (mods & kModAlt)
        heldKeys_.insert(VK_MENU);
    Window* target = ActiveWindow();
    if (!target)
        return;
    PostMessage(target, WM_KEYDOWN, WPARAM(vk), LPARAM(mods));
}

void Application::InputText(std::string_view ansi, unsigned mods) {
    Dialog* d = ActiveDialog();
    if (!d)
        return;
    // Copied because the action runs later, when the memory behind the view may be gone.
    std::string text(ansi);
    PostInput(d, [d, text, mods] { d->UserText(text, mods); });
}

void Application::MouseOver(Window& window, int hitTest) {
    // Sent at once so that the cursor follows the mouse without the queue. The low word holds the
    // hit code, masked so that a negative one such as -2 becomes 0xFFFE and does not spill into
    // the message number above it.
    SendMessage(&window, WM_SETCURSOR, 0, LPARAM(hitTest & 0xFFFF) | (LPARAM(WM_MOUSEMOVE) << 16));
}

void Application::ClickClient(Window& window, int x, int y) {
    if (!IsWindow(&window))
        return;
    // Goes out even to a disabled window, which then gets no button message.
    SendMessage(&window, WM_SETCURSOR, 0, LPARAM(HTCLIENT) | (LPARAM(WM_LBUTTONDOWN) << 16));
    if (!window.IsEnabled())
        return;
    // Packed as x in the low word and y in the high word: (10, 3) becomes 0x0003000A.
    PostMessage(&window, WM_LBUTTONDOWN, 0, LPARAM(x & 0xFFFF) | (LPARAM(y & 0xFFFF) << 16));
}

void Application::ClickNonClient(Window& window, int hitTest) {
    if (!IsWindow(&window))
        return;
    SendMessage(&window, WM_SETCURSOR, 0,
                LPARAM(hitTest & 0xFFFF) | (LPARAM(WM_LBUTTONDOWN) << 16));
    if (!window.IsEnabled())
        return;
    PostMessage(&window, WM_NCLBUTTONDOWN, WPARAM(hitTest), 0);
}

void Application::UserMoveWindow(Window& window, Rect rect) {
    if (!IsWindow(&window))
        return;
    // A minimised or maximised window is restored before the user can move and size it.
    if (window.State() == ShowState::kMinimized || window.State() == ShowState::kMaximized)
        window.ShowWindow(SW_RESTORE);
    // Takes effect directly, not through the queue.
    window.MoveWindow(rect);
}

void Application::UserCloseWindow(Window& window) {
    // As the system menu's "Schließen" and Alt+F4 do: SC_CLOSE, which the default
    // processing turns into WM_CLOSE (a dialog's into IDCANCEL).
    if (IsWindow(&window))
        PostMessage(&window, WM_SYSCOMMAND, SC_CLOSE, 0);
}

void Application::ScrollMessageWindow(int column, int row) {
    if (IsWindow(messages_))
        messages_->Text().ScrollViewTo(column, row);
}

void Application::SizeMessageView(int columns, int rows) {
    crt::CrtWindow* text = IsWindow(messages_) ? &messages_->Text() : nullptr;
    // Compared with the size cut to the text buffer's limits; against the raw numbers, a client
    // larger than the buffer would count as a change on every call. Sizes of 0 or less are
    // ignored.
    if (text && columns > 0 && rows > 0 &&
        (text->ViewColumns() != std::min(columns, crt::CrtWindow::kColumns) ||
         text->ViewRows() != std::min(rows, crt::CrtWindow::kLines)))
        text->SetViewSize(columns, rows);
}

// The dialog is picked now, not when the action runs: if it closes in between, the click is
// dropped and does not hit the dialog below it. The other control actions work the same way.
void Application::ClickControl(int id) {
    Dialog* d = ActiveDialog();
    if (d)
        PostInput(d, [d, id] { d->UserClick(id); });
}

void Application::TypeIntoControl(int id, std::string_view ansi) {
    Dialog* d = ActiveDialog();
    std::string text(ansi);
    if (d)
        PostInput(d, [d, id, text] { d->UserType(id, text); });
}

void Application::ClickEdit(int id, int caretPos) {
    Dialog* d = ActiveDialog();
    if (d)
        PostInput(d, [d, id, caretPos] { d->UserClickEdit(id, caretPos); });
}

void Application::FocusControl(int id) {
    Dialog* d = ActiveDialog();
    if (d)
        PostInput(d, [d, id] { d->UserFocus(id); });
}

void Application::SelectListItems(int id, const std::vector<int>& indices) {
    Dialog* d = ActiveDialog();
    // The indices are captured by value, as the caller's vector need not exist any more when the
    // action runs.
    if (d)
        PostInput(d, [d, id, indices] { d->UserSelect(id, indices); });
}

void Application::DoubleClickListItem(int id, int index) {
    Dialog* d = ActiveDialog();
    if (d)
        PostInput(d, [d, id, index] { d->UserDoubleClick(id, index); });
}

}  // namespace win
