// The desktop's model bookkeeping and input handling.
#include "platform/tui/desktop.h"

#include <algorithm>
#include <chrono>

#include "platform/crt/crt_window.h"
#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/tui/desktop_internal.h"

namespace tui {

namespace {

constexpr int kDoubleClickMs = 500;

std::uint64_t NowMs() {
    using namespace std::chrono;
    return std::uint64_t(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool IsScrollKey(int vk) {
    switch (vk) {
        case win::VK_UP:
        case win::VK_DOWN:
        case win::VK_LEFT:
        case win::VK_RIGHT:
        case win::VK_PRIOR:
        case win::VK_NEXT:
        case win::VK_HOME:
        case win::VK_END:
            return true;
        default:
            return false;
    }
}

// The position a scroll bar click asks for: arrows step, the track jumps there.
int ScrollBarPosition(int cell, int length, int pos, int range, int page) {
    int maxPos = std::max(0, range - page);
    if (length < 3)
        return pos;
    if (cell <= 0)
        return std::max(0, pos - 1);
    if (cell >= length - 1)
        return std::min(maxPos, pos + 1);
    int track = length - 2;
    if (track <= 1)
        return pos;
    return std::clamp(int((long long)(cell - 1) * maxPos / (track - 1)), 0, maxPos);
}

}  // namespace

Desktop::Desktop(TerminalIo& io) : io_(io) {
    layers_.push_back(Layer{Group::kProgram, 0});
}

Desktop::~Desktop() = default;

void Desktop::Attach(win::Application& app) {
    app_ = &app;
}

// ---- Bookkeeping

Desktop::DosWindow* Desktop::Dos(int id) {
    for (auto& d : dos_)
        if (d->id == id)
            return d.get();
    return nullptr;
}

const Desktop::DosWindow* Desktop::Dos(int id) const {
    for (const auto& d : dos_)
        if (d->id == id)
            return d.get();
    return nullptr;
}

win::Window* Desktop::MainVisible() const {
    win::Window* main = app_ ? app_->MainWindow() : nullptr;
    return main && app_->IsWindow(main) && main->IsVisible() ? main : nullptr;
}

bool Desktop::HelpMode() const {
    return cursor_.shape == win::CursorShape::kHelp;
}

Desktop::Layer Desktop::Top() const {
    return layers_.empty() ? Layer{} : layers_.back();
}

void Desktop::Raise(Group group, int task) {
    auto it = std::find_if(layers_.begin(), layers_.end(),
                           [&](const Layer& l) { return l.group == group && l.task == task; });
    if (it != layers_.end())
        layers_.erase(it);
    layers_.push_back(Layer{group, task});
    dirty_ = true;
}

void Desktop::RaiseProgramWindow(win::Window* window) {
    auto it = std::find(plainOrder_.begin(), plainOrder_.end(), window);
    if (it != plainOrder_.end()) {
        plainOrder_.erase(it);
        plainOrder_.push_back(window);
    }
    Raise(Group::kProgram);
}

void Desktop::CycleFocus() {
    if (layers_.size() < 2)
        return;
    Layer top = layers_.back();
    layers_.pop_back();
    layers_.insert(layers_.begin(), top);
    dirty_ = true;
}

Desktop::ListView& Desktop::ViewOf(const win::Dialog& dialog, int id) {
    auto key = std::make_pair(&dialog, id);
    auto it = listViews_.find(key);
    if (it == listViews_.end()) {
        ListView v;
        if (const win::Control* c = dialog.Item(id))
            v.top = c->topIndex;
        it = listViews_.emplace(key, v).first;
    }
    return it->second;
}

void Desktop::ListKeepCaret(const win::Control& c, int rows, ListView& view) const {
    int n = int(c.items.size());
    if (c.caret != view.lastCaret && c.caret >= 0 && rows > 0) {
        if (c.caret < view.top)
            view.top = c.caret;
        else if (c.caret >= view.top + rows)
            view.top = c.caret - rows + 1;
    }
    view.lastCaret = c.caret;
    view.top = std::clamp(view.top, 0, std::max(0, n - std::max(1, rows)));
}

std::optional<CellRect> Desktop::WindowRect(const win::Window& window) const {
    if (!app_ || !app_->IsWindow(&window) || !window.IsVisible())
        return std::nullopt;
    if (window.Role() == win::WindowRole::kDialog)
        return DialogFrame(static_cast<const win::Dialog&>(window)).outer;
    if (window.State() == win::ShowState::kMinimized) {
        for (const auto& [t, r] : Icons())
            if (t.window == &window)
                return r;
        return std::nullopt;
    }
    return ProgramFrame(window).outer;
}

std::optional<CellRect> Desktop::ControlRect(const win::Dialog& dialog, int id) const {
    FrameLayout f = DialogFrame(dialog);
    for (const PlacedControl& p : PlaceControls(dialog, f))
        if (dialog.Controls()[std::size_t(p.index)].Id() == id)
            return p.rect;
    return std::nullopt;
}

std::optional<CellRect> Desktop::HelpRect() const {
    if (!help_.open)
        return std::nullopt;
    return helpRect_;
}

std::optional<CellRect> Desktop::DosRect(int id) const {
    const DosWindow* d = Dos(id);
    if (!d)
        return std::nullopt;
    return DosFrame(*d).outer;
}

bool Desktop::DosWindowOpen(int id) const {
    return Dos(id) != nullptr;
}

const DosScreen* Desktop::DosScreenOf(int id) const {
    const DosWindow* d = Dos(id);
    return d ? &d->screen : nullptr;
}

CellRect Desktop::TargetRect(const Target& t) const {
    switch (t.kind) {
        case Target::kWindow:
            if (t.window && t.window->Role() == win::WindowRole::kDialog)
                return DialogFrame(*static_cast<const win::Dialog*>(t.window)).outer;
            return t.window ? ProgramFrame(*t.window).outer : CellRect{};
        case Target::kHelp:
            return helpRect_;
        case Target::kDos:
            if (const DosWindow* d = Dos(t.task))
                return DosFrame(*d).outer;
            return {};
        default:
            return {};
    }
}

std::optional<Desktop::Hit> Desktop::HitAt(int x, int y) const {
    for (auto layer = layers_.rbegin(); layer != layers_.rend(); ++layer) {
        switch (layer->group) {
            case Group::kProgram: {
                for (auto d = dialogs_.rbegin(); d != dialogs_.rend(); ++d) {
                    if (!app_->IsWindow(*d))
                        continue;
                    FrameLayout f = DialogFrame(**d);
                    if (f.outer.Contains(x, y))
                        return Hit{Group::kProgram, 0, Target{Target::kWindow, *d, 0}, f,
                                   HitTest(f, x, y)};
                }
                std::vector<win::Window*> plain = PlainWindows();
                for (auto w = plain.rbegin(); w != plain.rend(); ++w) {
                    if ((*w)->State() == win::ShowState::kMinimized)
                        continue;
                    FrameLayout f = ProgramFrame(**w);
                    if (f.outer.Contains(x, y))
                        return Hit{Group::kProgram, 0, Target{Target::kWindow, *w, 0}, f,
                                   HitTest(f, x, y)};
                }
                break;
            }
            case Group::kHelp:
                if (help_.open) {
                    FrameLayout f = HelpFrame();
                    if (f.outer.Contains(x, y))
                        return Hit{Group::kHelp, 0, Target{Target::kHelp, nullptr, 0}, f,
                                   HitTest(f, x, y)};
                }
                break;
            case Group::kDos:
                if (const DosWindow* d = Dos(layer->task); d && !d->minimized) {
                    FrameLayout f = DosFrame(*d);
                    if (f.outer.Contains(x, y))
                        return Hit{Group::kDos, d->id, Target{Target::kDos, nullptr, d->id}, f,
                                   HitTest(f, x, y)};
                }
                break;
        }
    }
    return std::nullopt;
}

std::optional<std::pair<PopupLayout, win::Window*>> Desktop::OpenMenuPopup() const {
    for (win::Window* w : PlainWindows()) {
        const win::Menu* menu = w->GetMenu();
        if (!menu || !menu->Active() || menu->OpenPopup() < 0 ||
            w->State() == win::ShowState::kMinimized)
            continue;
        FrameLayout f = ProgramFrame(*w);
        auto slots = LayoutMenuBar(menu->Bar(), f.menuBar.x, f.menuBar.y, f.menuBar.w, nullptr);
        int bar = menu->OpenPopup();
        if (bar >= int(slots.size()))
            continue;
        return std::make_pair(
            LayoutPopup(menu->Bar()[std::size_t(bar)].popup, slots[std::size_t(bar)].x,
                        slots[std::size_t(bar)].y + 1, ScreenW(), ScreenH()),
            w);
    }
    return std::nullopt;
}

PopupLayout Desktop::SysPopup() const {
    std::vector<win::MenuItem> items;
    for (const SysItem& s : sys_.items)
        items.push_back(s.separator ? win::MenuItem::Separator() : win::MenuItem::Item(s.text, 1));
    return LayoutPopup(items, sys_.box.x, sys_.box.y, ScreenW(), ScreenH());
}

// ---- Frontend notifications

void Desktop::OnWindowShown(win::Window& window) {
    if (window.Role() != win::WindowRole::kDialog &&
        std::find(plainOrder_.begin(), plainOrder_.end(), &window) == plainOrder_.end())
        plainOrder_.push_back(&window);
    Raise(Group::kProgram);
}

void Desktop::OnWindowChanged(win::Window&) {
    dirty_ = true;
}

void Desktop::OnWindowDestroyed(win::Window& window) {
    std::erase(plainOrder_, &window);
    std::erase(dialogs_, &window);
    for (auto it = listViews_.begin(); it != listViews_.end();)
        it = it->first.first == &window ? listViews_.erase(it) : std::next(it);
    if (sys_.open && sys_.target.window == &window)
        sys_.open = false;
    if (track_.active && track_.target.window == &window)
        track_.active = false;
    if (lastHoverWindow_ == &window)
        lastHoverWindow_ = nullptr;
    dirty_ = true;
}

void Desktop::OnMenuChanged(win::Window&) {
    dirty_ = true;
}

void Desktop::OnSystemMenu(win::Window& window) {
    OpenSysMenu(Target{Target::kWindow, &window, 0});
}

void Desktop::OnBeginTrack(win::Window& window, int hitTest) {
    // The click that led here is still held: follow the mouse until it is released.
    if (buttonDown_)
        StartTrack(Target{Target::kWindow, &window, 0}, hitTest, false, lastPressX_, lastPressY_);
}

void Desktop::OnMessageBell(win::MessageWindow&) {
    io_.Beep();
}

void Desktop::OnMessageTextChanged(win::MessageWindow&) {
    dirty_ = true;
}

void Desktop::OnMessageInactive(win::MessageWindow&) {
    dirty_ = true;
}

void Desktop::OnDialogCreated(win::Dialog& dialog) {
    dialogs_.push_back(&dialog);
    Raise(Group::kProgram);
}

void Desktop::OnDialogChanged(win::Dialog&) {
    dirty_ = true;
}

void Desktop::OnDialogEnded(win::Dialog& dialog, int) {
    std::erase(dialogs_, &dialog);
    for (auto it = listViews_.begin(); it != listViews_.end();)
        it = it->first.first == &dialog ? listViews_.erase(it) : std::next(it);
    if (track_.active && track_.target.window == &dialog)
        track_.active = false;
    if (sys_.open && sys_.target.window == &dialog)
        sys_.open = false;
    dirty_ = true;
}

void Desktop::OnBeep(unsigned) {
    io_.Beep();
}

void Desktop::OnHelpWindowChanged(const win::HelpWindow& help) {
    bool wasOpen = help_.open;
    int before = help_.topic ? help_.topic->number : -1;
    help_ = help;
    if ((help_.topic ? help_.topic->number : -1) != before)
        helpFocus_ = -1;
    if (help_.open && !helpPlaced_) {
        int w = std::min(64, ScreenW() > 0 ? ScreenW() : io_.Width());
        int h = std::min(22, std::max(6, (ScreenH() > 0 ? ScreenH() : io_.Height()) - 2));
        helpRect_ = {std::max(0, (ScreenW() > 0 ? ScreenW() : io_.Width()) - w), 1, w, h};
        helpPlaced_ = true;
    }
    if (help_.open && !wasOpen)
        Raise(Group::kHelp);
    if (!help_.open) {
        std::erase_if(layers_, [](const Layer& l) { return l.group == Group::kHelp; });
        if (sys_.open && sys_.target.kind == Target::kHelp)
            sys_.open = false;
        if (track_.active && track_.target.kind == Target::kHelp)
            track_.active = false;
    }
    dirty_ = true;
}

void Desktop::OnCursorChanged(win::Cursor cursor) {
    cursor_ = cursor;
    dirty_ = true;
}

void Desktop::OnTaskStarted(int id, std::string_view cmdLine) {
    auto dos = std::make_unique<DosWindow>();
    dos->id = id;
    std::string_view program = cmdLine;
    while (!program.empty() && program.front() == ' ')
        program.remove_prefix(1);
    program = program.substr(0, program.find(' '));
    std::size_t cut = program.find_last_of("\\:");
    if (cut != std::string_view::npos)
        program.remove_prefix(cut + 1);
    dos->title = FromAnsi(dos::UpperAscii(program));
    if (dos->title.empty())
        dos->title = U"MS-DOS";
    int k = dosCascade_++ % 8;
    int w = DosScreen::kColumns + 2, h = DosScreen::kRows + 2;
    int sw = ScreenW() > 0 ? ScreenW() : io_.Width(), sh = ScreenH() > 0 ? ScreenH() : io_.Height();
    dos->rect = KeepOnScreen({2 + 2 * k, 1 + k, w, h}, sw, sh);
    dos_.push_back(std::move(dos));
    Raise(Group::kDos, id);
}

void Desktop::OnTaskOutput(int id, std::string_view bytes) {
    if (DosWindow* d = Dos(id)) {
        d->screen.Feed(bytes);
        if (d->screen.Bells() != d->bellsHeard) {
            d->bellsHeard = d->screen.Bells();
            io_.Beep();
        }
    }
    dirty_ = true;
}

void Desktop::OnTaskEnded(int id, int) {
    // As Windows did for DOS programs by default, the window closes when its task ends; the
    // batches that want their output read end with PAUSE.
    if (Dos(id))
        CloseTarget(Target{Target::kDos, nullptr, id});
    dirty_ = true;
}

void Desktop::OnExit(int) {
    if (exited_)
        return;
    exited_ = true;
    io_.Restore();
}

// ---- Waiting

void Desktop::Present() {
    const Canvas& c = Render();
    io_.Present(c, cursorCell_);
    dirty_ = false;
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
        if (win::TaskHost* tasks = app_ ? app_->Tasks() : nullptr) {
            fds = tasks->WaitFds();
            running = tasks->AnyRunning();
        }
        InputEvent e = io_.Wait(fds, running ? 200 : -1);
        switch (e.kind) {
            case InputEvent::Kind::kNone:
            case InputEvent::Kind::kTask:
                if (app_)
                    app_->PollTasks();
                continue;
            case InputEvent::Kind::kQuitSignal:
                if (onQuitSignal)
                    onQuitSignal(e.signal);
                continue;
            case InputEvent::Kind::kResize:
                dirty_ = true;
                continue;
            default:
                if (Handle(e))
                    return;
        }
    }
}

void Desktop::PollInput() {
    for (int guard = 0; guard < 64; ++guard) {
        InputEvent e = io_.Wait({}, 0);
        if (e.kind == InputEvent::Kind::kNone || e.kind == InputEvent::Kind::kTask)
            break;
        if (e.kind == InputEvent::Kind::kQuitSignal) {
            if (onQuitSignal)
                onQuitSignal(e.signal);
            continue;
        }
        if (e.kind == InputEvent::Kind::kResize) {
            dirty_ = true;
            continue;
        }
        // Keys for a DOS window or the help window, and clicks on them, are taken now; what
        // is meant for the program waits until the program asks for input.
        bool now = false;
        if (e.kind == InputEvent::Kind::kMouse) {
            auto hit = HitAt(e.x, e.y);
            now = (hit && hit->group != Group::kProgram) ||
                  (track_.active && track_.target.kind != Target::kWindow);
        } else {
            now = Top().group != Group::kProgram && !sys_.open;
        }
        if (now)
            Handle(e);
        else if (deferred_.size() < 256)
            deferred_.push_back(e);
    }
    if (dirty_)
        Present();
}

// ---- Input

bool Desktop::Handle(const InputEvent& e) {
    dirty_ = true;
    switch (e.kind) {
        case InputEvent::Kind::kKey:
            return HandleKey(e);
        case InputEvent::Kind::kChar:
            return HandleChar(e);
        case InputEvent::Kind::kMouse:
            return HandleMouse(e);
        default:
            return false;
    }
}

bool Desktop::HandleKey(const InputEvent& e) {
    const int vk = e.vk;
    const unsigned mods = e.mods;
    if (track_.active && track_.keyboard)
        return TrackKey(vk);
    if (sys_.open)
        return SysMenuKey(vk, 0);
    Layer top = Top();
    if (vk == win::VK_F1 + 5 && mods == 0) {  // F6: the next window
        CycleFocus();
        return false;
    }
    Target focus;
    if (top.group == Group::kHelp)
        focus = Target{Target::kHelp, nullptr, 0};
    else if (top.group == Group::kDos)
        focus = Target{Target::kDos, nullptr, top.task};
    else if (!dialogs_.empty())
        focus = Target{Target::kWindow, dialogs_.back(), 0};
    else if (!PlainWindows().empty())
        focus = Target{Target::kWindow, PlainWindows().back(), 0};
    if (vk == win::VK_F1 + 3 && mods == win::kModAlt) {  // Alt+F4
        return focus.kind != Target::kNone && CloseTarget(focus);
    }
    if (vk == win::VK_SPACE && mods == win::kModAlt) {  // Alt+Space: the system menu
        if (focus.kind != Target::kNone)
            OpenSysMenu(focus);
        return false;
    }
    if (top.group == Group::kHelp)
        return HelpKey(vk, mods);
    if (top.group == Group::kDos) {
        if (DosWindow* d = Dos(top.task))
            return DosKey(*d, e);
        return false;
    }
    return ProgramKey(vk, mods);
}

bool Desktop::ProgramKey(int vk, unsigned mods) {
    win::Window* main = MainVisible();
    std::vector<win::Window*> plain = PlainWindows();
    // The message window in front scrolls with the cursor keys.
    if (dialogs_.empty() && !plain.empty() && plain.back()->Role() == win::WindowRole::kMessages &&
        IsScrollKey(vk) && !(main && main->GetMenu() && main->GetMenu()->Active())) {
        auto& m = static_cast<win::MessageWindow&>(*plain.back());
        int page = std::max(1, m.Text().ViewRows() - 1);
        switch (vk) {
            case win::VK_UP:
                ScrollMessages(m, 0, -1);
                break;
            case win::VK_DOWN:
                ScrollMessages(m, 0, 1);
                break;
            case win::VK_LEFT:
                ScrollMessages(m, -1, 0);
                break;
            case win::VK_RIGHT:
                ScrollMessages(m, 1, 0);
                break;
            case win::VK_PRIOR:
                ScrollMessages(m, 0, -page);
                break;
            case win::VK_NEXT:
                ScrollMessages(m, 0, page);
                break;
            case win::VK_HOME:
                m.Text().ScrollViewTo(0, 0);
                break;
            case win::VK_END:
                m.Text().ScrollViewTo(0, crt::CrtWindow::kLines);
                break;
            default:
                break;
        }
        return false;
    }
    // F10 (or Alt alone) enters the menu with its first entry highlighted.
    if ((vk == win::VK_F10 || vk == win::VK_MENU) && mods == 0 && main && dialogs_.empty() &&
        main->GetMenu() && !main->GetMenu()->Active() && main->IsEnabled()) {
        app_->MenuEnter(*main);
        app_->MenuHighlight(*main, 0, -1);
        return true;
    }
    app_->InputKey(vk, mods);
    return true;
}

void Desktop::ScrollMessages(win::MessageWindow& m, int dx, int dy) {
    crt::CrtWindow& t = m.Text();
    t.ScrollViewTo(t.ViewColumn() + dx, t.ViewRow() + dy);
}

bool Desktop::MenuMnemonic(win::Window& window, char key) {
    win::Menu* menu = window.GetMenu();
    if (!menu || key == 0)
        return false;
    auto matches = [&](const win::MenuItem& item) {
        MenuLabel l = ParseMenuLabel(item.text);
        return !item.separator && l.mnemonic >= 0 &&
               MnemonicKey(l.text[std::size_t(l.mnemonic)]) == key;
    };
    if (menu->Active() && menu->OpenPopup() >= 0) {
        const auto& items = menu->Bar()[std::size_t(menu->OpenPopup())].popup;
        for (const win::MenuItem& item : items) {
            if (matches(item) && item.command != 0) {
                app_->MenuChoose(window, item.command);
                return true;
            }
        }
        io_.Beep();
        return false;
    }
    const auto& bar = menu->Bar();
    for (int i = 0; i < int(bar.size()); ++i) {
        if (!matches(bar[std::size_t(i)]))
            continue;
        if (bar[std::size_t(i)].IsPopup()) {
            int first = 0;
            while (first < int(bar[std::size_t(i)].popup.size()) &&
                   bar[std::size_t(i)].popup[std::size_t(first)].separator)
                ++first;
            app_->MenuHighlight(window, i, first);
        } else {
            app_->MenuChoose(window, bar[std::size_t(i)].command);
        }
        return true;
    }
    if (menu->Active())
        io_.Beep();
    return false;
}

bool Desktop::HandleChar(const InputEvent& e) {
    char key = MnemonicKey(e.ch);
    if (sys_.open)
        return SysMenuKey(0, key);
    if (track_.active && track_.keyboard)
        return false;
    Layer top = Top();
    if (top.group == Group::kDos) {
        if (DosWindow* d = Dos(top.task))
            return DosKey(*d, e);
        return false;
    }
    if (top.group == Group::kHelp)
        return false;
    win::Window* main = MainVisible();
    if (!dialogs_.empty()) {
        if (e.mods & win::kModCtrl)
            return false;
        int b = dos::CodePointToAnsi(e.ch);
        if (b < 0x20) {
            io_.Beep();  // ANSI cannot hold it
            return false;
        }
        app_->InputText(std::string(1, char(b)), e.mods);
        return true;
    }
    if (main && main->IsEnabled() && main->GetMenu() &&
        ((e.mods & win::kModAlt) || main->GetMenu()->Active()))
        return MenuMnemonic(*main, key);
    return false;
}

int Desktop::HelpRowCount() const {
    if (!help_.topic)
        return 0;
    return int(detail::WrapHelpBody(*help_.topic, detail::HelpTextWidth(HelpFrame())).size());
}

bool Desktop::HelpKey(int vk, unsigned mods) {
    int lines = HelpRowCount();
    int page = std::max(1, detail::HelpBody(HelpFrame()).h - 1);
    int links = help_.topic ? int(help_.topic->links.size()) : 0;
    switch (vk) {
        case win::VK_ESCAPE:
            app_->HelpClose();
            return false;
        case win::VK_UP:
            app_->HelpScroll(std::max(0, help_.scroll - 1));
            return false;
        case win::VK_DOWN:
            app_->HelpScroll(std::min(std::max(0, lines - 1), help_.scroll + 1));
            return false;
        case win::VK_PRIOR:
            app_->HelpScroll(std::max(0, help_.scroll - page));
            return false;
        case win::VK_NEXT:
            app_->HelpScroll(std::min(std::max(0, lines - 1), help_.scroll + page));
            return false;
        case win::VK_HOME:
            app_->HelpScroll(0);
            return false;
        case win::VK_END:
            app_->HelpScroll(std::max(0, lines - page));
            return false;
        case win::VK_TAB:
            if (links > 0) {
                helpFocus_ = (mods & win::kModShift)
                                 ? (helpFocus_ <= 0 ? links - 1 : helpFocus_ - 1)
                                 : (helpFocus_ + 1) % links;
                // Scrolled so the link's first row shows.
                FrameLayout f = HelpFrame();
                auto wrapped = detail::WrapHelpBody(*help_.topic, detail::HelpTextWidth(f));
                int line = 0;
                while (line < int(wrapped.size()) &&
                       std::none_of(wrapped[std::size_t(line)].begin(),
                                    wrapped[std::size_t(line)].end(),
                                    [&](const detail::HelpRun& r) { return r.link == helpFocus_; }))
                    ++line;
                int rows = detail::HelpBody(f).h;
                if (line < int(wrapped.size()) &&
                    (line < help_.scroll || line >= help_.scroll + rows))
                    app_->HelpScroll(std::max(0, line - rows / 2));
            }
            return false;
        case win::VK_RETURN:
            if (helpFocus_ >= 0 && helpFocus_ < links)
                app_->HelpShowTopic(help_.topic->links[std::size_t(helpFocus_)].topic);
            return false;
        case win::VK_BACK:
            app_->HelpBack();
            return false;
        default:
            return false;
    }
}

bool Desktop::DosKey(DosWindow& dos, const InputEvent& e) {
    win::TaskHost* tasks = app_->Tasks();
    std::string bytes;
    if (e.kind == InputEvent::Kind::kChar) {
        if (e.mods & win::kModCtrl)
            bytes = std::string(1, char(e.ch - U'A' + 1));
        else
            dos::AppendUtf8(bytes, e.ch);
    } else {
        switch (e.vk) {
            case win::VK_RETURN:
                bytes = "\r";
                break;
            case win::VK_ESCAPE:
                bytes = "\033";
                break;
            case win::VK_BACK:
                bytes = "\177";
                break;
            case win::VK_TAB:
                bytes = "\t";
                break;
            case win::VK_SPACE:
                bytes = " ";
                break;
            case win::VK_UP:
                bytes = "\033[A";
                break;
            case win::VK_DOWN:
                bytes = "\033[B";
                break;
            case win::VK_RIGHT:
                bytes = "\033[C";
                break;
            case win::VK_LEFT:
                bytes = "\033[D";
                break;
            default:
                break;
        }
    }
    if (!bytes.empty() && tasks)
        tasks->SendInput(dos.id, bytes);
    return false;
}

// ---- System menu

void Desktop::OpenSysMenu(const Target& t) {
    sys_ = SysMenu{};
    sys_.target = t;
    auto item = [&](const char* utf8, SysAction a, bool on) {
        sys_.items.push_back(SysItem{dos::Utf8ToAnsi(utf8).value_or(""), a, on, false});
    };
    auto separator = [&] { sys_.items.push_back(SysItem{"", SysAction::kClose, false, true}); };
    bool minimized = Minimized(t);
    switch (t.kind) {
        case Target::kWindow:
            if (t.window->Role() == win::WindowRole::kDialog) {
                item("&Verschieben", SysAction::kMove, true);
                separator();
                item("&Schließen\tAlt+F4", SysAction::kClose, true);
            } else {
                bool maximized = t.window->State() == win::ShowState::kMaximized;
                FrameParts s = FramePartsOf(t.window->Style());
                item("&Wiederherstellen", SysAction::kRestore, minimized || maximized);
                item("&Verschieben", SysAction::kMove, !minimized && !maximized);
                item("&Größe ändern", SysAction::kSize, s.thickFrame && !minimized && !maximized);
                item("Sy&mbol", SysAction::kMinimize, s.minimizeBox && !minimized);
                item("Vo&llbild", SysAction::kMaximize, s.maximizeBox && !maximized);
                separator();
                item("&Schließen\tAlt+F4", SysAction::kClose, true);
            }
            break;
        case Target::kHelp:
            item("&Verschieben", SysAction::kMove, true);
            item("&Größe ändern", SysAction::kSize, true);
            separator();
            item("&Schließen\tAlt+F4", SysAction::kClose, true);
            break;
        case Target::kDos: {
            const DosWindow* d = Dos(t.task);
            bool maximized = d && d->maximized;
            item("&Wiederherstellen", SysAction::kRestore, minimized || maximized);
            item("&Verschieben", SysAction::kMove, !minimized && !maximized);
            item("Sy&mbol", SysAction::kMinimize, !minimized);
            item("Vo&llbild", SysAction::kMaximize, !maximized);
            separator();
            item("&Schließen\tAlt+F4", SysAction::kClose, true);
            break;
        }
        default:
            return;
    }
    // Below the system-menu box, or above the icon of a minimised window.
    CellRect r = TargetRect(t);
    if (minimized) {
        for (const auto& [target, icon] : Icons())
            if (target.kind == t.kind && target.window == t.window && target.task == t.task)
                r = icon;
        sys_.box = {r.x, r.y - int(sys_.items.size()) - 2, 0, 0};
    } else {
        sys_.box = {r.x + 1, r.y + 1, 0, 0};
    }
    sys_.highlight = 0;
    while (sys_.highlight < int(sys_.items.size()) &&
           !sys_.items[std::size_t(sys_.highlight)].enabled)
        ++sys_.highlight;
    sys_.open = true;
    dirty_ = true;
}

bool Desktop::SysMenuKey(int vk, char mnemonic) {
    int n = int(sys_.items.size());
    if (mnemonic) {
        for (int i = 0; i < n; ++i) {
            MenuLabel l = ParseMenuLabel(sys_.items[std::size_t(i)].text);
            if (l.mnemonic >= 0 && MnemonicKey(l.text[std::size_t(l.mnemonic)]) == mnemonic)
                return SysMenuRun(i);
        }
        io_.Beep();
        return false;
    }
    switch (vk) {
        case win::VK_ESCAPE:
        case win::VK_MENU:
        case win::VK_F10:
            sys_.open = false;
            return false;
        case win::VK_UP:
        case win::VK_DOWN: {
            int step = vk == win::VK_DOWN ? 1 : -1;
            int i = sys_.highlight;
            for (int k = 0; k < n; ++k) {
                i = (i + step + n) % n;
                if (!sys_.items[std::size_t(i)].separator)
                    break;
            }
            sys_.highlight = i;
            return false;
        }
        case win::VK_RETURN:
            return SysMenuRun(sys_.highlight);
        default:
            return false;
    }
}

bool Desktop::SysMenuRun(int index) {
    if (index < 0 || index >= int(sys_.items.size()))
        return false;
    const SysItem item = sys_.items[std::size_t(index)];
    if (item.separator)
        return false;
    if (!item.enabled) {
        io_.Beep();
        return false;
    }
    sys_.open = false;
    Target t = sys_.target;
    switch (item.action) {
        case SysAction::kRestore:
            return ShowTarget(t, win::SW_RESTORE);
        case SysAction::kMinimize:
            return ShowTarget(t, win::SW_MINIMIZE);
        case SysAction::kMaximize:
            return ShowTarget(t, win::SW_SHOWMAXIMIZED);
        case SysAction::kMove: {
            CellRect r = TargetRect(t);
            StartTrack(t, win::HTCAPTION, true, r.x, r.y);
            return false;
        }
        case SysAction::kSize: {
            CellRect r = TargetRect(t);
            StartTrack(t, win::HTBOTTOMRIGHT, true, r.Right(), r.Bottom());
            return false;
        }
        case SysAction::kClose:
            return CloseTarget(t);
    }
    return false;
}

bool Desktop::ShowTarget(const Target& t, int cmdShow) {
    if (t.kind == Target::kWindow && t.window && app_->IsWindow(t.window)) {
        win::WPARAM sc = cmdShow == win::SW_MINIMIZE        ? win::SC_MINIMIZE
                         : cmdShow == win::SW_SHOWMAXIMIZED ? win::SC_MAXIMIZE
                                                            : win::SC_RESTORE;
        app_->PostMessage(t.window, win::WM_SYSCOMMAND, sc, 0);
        return true;
    }
    if (t.kind == Target::kDos) {
        if (DosWindow* d = Dos(t.task)) {
            d->minimized = cmdShow == win::SW_MINIMIZE;
            d->maximized = cmdShow == win::SW_SHOWMAXIMIZED;
            if (!d->minimized)
                Raise(Group::kDos, d->id);
            else
                CycleFocus();
        }
    }
    return false;
}

bool Desktop::CloseTarget(const Target& t) {
    switch (t.kind) {
        case Target::kWindow:
            if (t.window && app_->IsWindow(t.window)) {
                app_->PostMessage(t.window, win::WM_SYSCOMMAND, win::SC_CLOSE, 0);
                return true;
            }
            return false;
        case Target::kHelp:
            app_->HelpClose();
            return false;
        case Target::kDos: {
            if (win::TaskHost* tasks = app_->Tasks())
                tasks->Close(t.task);
            std::erase_if(dos_, [&](const auto& d) { return d->id == t.task; });
            std::erase_if(layers_, [&](const Layer& l) {
                return l.group == Group::kDos && l.task == t.task;
            });
            if (sys_.open && sys_.target.kind == Target::kDos && sys_.target.task == t.task)
                sys_.open = false;
            if (track_.active && track_.target.kind == Target::kDos && track_.target.task == t.task)
                track_.active = false;
            dirty_ = true;
            return false;
        }
        default:
            return false;
    }
}

// ---- Moving and sizing

void Desktop::StartTrack(const Target& t, int hit, bool keyboard, int x, int y) {
    track_ = Track{};
    track_.active = true;
    track_.keyboard = keyboard;
    track_.sizing = hit != win::HTCAPTION;
    track_.target = t;
    track_.hit = hit;
    track_.anchorX = x;
    track_.anchorY = y;
    track_.start = track_.now = TargetRect(t);
    dirty_ = true;
}

void Desktop::TrackMove(int x, int y) {
    int dx = x - track_.anchorX, dy = y - track_.anchorY;
    CellRect r = track_.start;
    if (!track_.sizing) {
        r.x += dx;
        r.y = std::max(0, r.y + dy);
    } else {
        const int h = track_.hit;
        if (h == win::HTLEFT || h == win::HTTOPLEFT || h == win::HTBOTTOMLEFT) {
            int nx = std::min(r.x + dx, r.Right() - 10);
            r.w = r.Right() - nx;
            r.x = nx;
        }
        if (h == win::HTRIGHT || h == win::HTTOPRIGHT || h == win::HTBOTTOMRIGHT)
            r.w = std::max(10, r.w + dx);
        if (h == win::HTTOP || h == win::HTTOPLEFT || h == win::HTTOPRIGHT) {
            int ny = std::min(std::max(0, r.y + dy), r.Bottom() - 3);
            r.h = r.Bottom() - ny;
            r.y = ny;
        }
        if (h == win::HTBOTTOM || h == win::HTBOTTOMLEFT || h == win::HTBOTTOMRIGHT)
            r.h = std::max(3, r.h + dy);
    }
    track_.now = r;
    dirty_ = true;
}

bool Desktop::TrackKey(int vk) {
    int dx = 0, dy = 0;
    switch (vk) {
        case win::VK_LEFT:
            dx = -1;
            break;
        case win::VK_RIGHT:
            dx = 1;
            break;
        case win::VK_UP:
            dy = -1;
            break;
        case win::VK_DOWN:
            dy = 1;
            break;
        case win::VK_RETURN:
            return TrackEnd(true);
        case win::VK_ESCAPE:
            return TrackEnd(false);
        default:
            return false;
    }
    // The keyboard moves the anchor as if the mouse had moved one cell.
    int x = track_.anchorX + (track_.now.x - track_.start.x) + dx;
    int y = track_.anchorY + (track_.now.y - track_.start.y) + dy;
    if (track_.sizing) {
        x = track_.anchorX + (track_.now.w - track_.start.w) + dx;
        y = track_.anchorY + (track_.now.h - track_.start.h) + dy;
    }
    TrackMove(x, y);
    return false;
}

bool Desktop::TrackEnd(bool apply) {
    Track t = track_;
    track_.active = false;
    dirty_ = true;
    if (!apply || t.now == t.start)
        return false;
    return ApplyRect(t.target, t.now, t.start);
}

bool Desktop::ApplyRect(const Target& t, const CellRect& now, const CellRect& before) {
    switch (t.kind) {
        case Target::kWindow: {
            if (!t.window || !app_->IsWindow(t.window))
                return false;
            win::Rect r = t.window->GetRect();
            if (t.window->Role() == win::WindowRole::kDialog) {
                r.x = now.x * kPixelsPerColumn;
                r.y = now.y * kPixelsPerRow;
            } else {
                // Keep the pixel offsets inside the cells: the program reads the rect back.
                r.x += (now.x - before.x) * kPixelsPerColumn;
                r.y += (now.y - before.y) * kPixelsPerRow;
                r.w += (now.w - before.w) * kPixelsPerColumn;
                r.h += (now.h - before.h) * kPixelsPerRow;
            }
            app_->UserMoveWindow(*t.window, r);
            return true;
        }
        case Target::kHelp:
            helpRect_ = now;
            return false;
        case Target::kDos:
            if (DosWindow* d = Dos(t.task))
                d->rect = now;
            return false;
        default:
            return false;
    }
}

// ---- Mouse

bool Desktop::HandleMouse(const InputEvent& e) {
    mouseX_ = e.x;
    mouseY_ = e.y;
    if (e.action == MouseAction::kRelease) {
        buttonDown_ = false;
        if (track_.active && !track_.keyboard)
            return TrackEnd(true);
        return false;
    }
    if (e.action == MouseAction::kMove) {
        if (track_.active && !track_.keyboard) {
            TrackMove(e.x, e.y);
            return false;
        }
        // Tell the program which part the mouse is over, once per change.
        auto hit = HitAt(e.x, e.y);
        win::Window* w = hit && hit->target.kind == Target::kWindow ? hit->target.window : nullptr;
        int code = hit ? hit->code : -1;
        if (w && (w != lastHoverWindow_ || code != lastHover_))
            app_->MouseOver(*w, code);
        lastHoverWindow_ = w;
        lastHover_ = code;
        return false;
    }
    if (e.action == MouseAction::kWheelUp || e.action == MouseAction::kWheelDown) {
        int step = e.action == MouseAction::kWheelUp ? -3 : 3;
        auto hit = HitAt(e.x, e.y);
        if (!hit)
            return false;
        if (hit->group == Group::kHelp) {
            int lines = HelpRowCount();
            app_->HelpScroll(std::clamp(help_.scroll + step, 0, std::max(0, lines - 1)));
        } else if (hit->target.kind == Target::kWindow &&
                   hit->target.window->Role() == win::WindowRole::kMessages) {
            ScrollMessages(static_cast<win::MessageWindow&>(*hit->target.window), 0, step);
        } else if (hit->target.kind == Target::kWindow &&
                   hit->target.window->Role() == win::WindowRole::kDialog) {
            auto& d = static_cast<win::Dialog&>(*hit->target.window);
            for (const PlacedControl& p : PlaceControls(d, hit->frame)) {
                const win::Control& c = d.Controls()[std::size_t(p.index)];
                if (c.Kind() == win::ControlKind::kListBox && p.rect.Contains(e.x, e.y)) {
                    ListView& v = ViewOf(d, c.Id());
                    v.top =
                        std::clamp(v.top + step, 0, std::max(0, int(c.items.size()) - p.list.h));
                }
            }
        }
        return false;
    }
    if (e.button != 1)
        return false;
    // A press of the left button.
    std::uint64_t now = NowMs();
    bool dbl = now - lastPressMs_ < kDoubleClickMs && e.x == lastPressX_ && e.y == lastPressY_;
    lastPressMs_ = dbl ? 0 : now;
    lastPressX_ = e.x;
    lastPressY_ = e.y;
    buttonDown_ = true;
    if (track_.active) {
        if (track_.keyboard)
            return TrackEnd(true);
        track_.active = false;
    }
    if (sys_.open) {
        PopupLayout p = SysPopup();
        sys_.open = false;
        if (p.box.Contains(e.x, e.y) && e.y > p.box.y && e.y < p.box.Bottom() - 1) {
            sys_.open = true;
            return SysMenuRun(e.y - p.box.y - 1);
        }
        return false;
    }
    if (auto open = OpenMenuPopup()) {
        auto [p, w] = *open;
        win::Menu* menu = w->GetMenu();
        const auto& items = menu->Bar()[std::size_t(menu->OpenPopup())].popup;
        if (p.box.Contains(e.x, e.y)) {
            int i = e.y - p.box.y - 1;
            if (i >= 0 && i < int(items.size()) && !items[std::size_t(i)].separator &&
                items[std::size_t(i)].command != 0)
                app_->MenuChoose(*w, items[std::size_t(i)].command);
            return true;
        }
        auto hit = HitAt(e.x, e.y);
        if (!(hit && hit->target.window == w && hit->code == win::HTMENU)) {
            app_->MenuLeave(*w);
            return true;
        }
    }
    auto hit = HitAt(e.x, e.y);
    if (!hit) {
        for (const auto& [target, rect] : Icons()) {
            if (!rect.Contains(e.x, e.y))
                continue;
            if (dbl)
                return ShowTarget(target, win::SW_RESTORE);
            OpenSysMenu(target);
            return false;
        }
        // A click on the desktop ends an open menu.
        if (win::Window* main = MainVisible();
            main && main->GetMenu() && main->GetMenu()->Active()) {
            app_->MenuLeave(*main);
            return true;
        }
        return false;
    }
    if (hit->group == Group::kHelp) {
        Raise(Group::kHelp);
        return HelpMouse(e, dbl);
    }
    if (hit->group == Group::kDos) {
        Raise(Group::kDos, hit->task);
        return FrameClick(hit->target, hit->frame, hit->code, e, dbl);
    }
    // The program's windows: only the topmost modal one takes clicks while one is open.
    Raise(Group::kProgram);
    win::Window* w = hit->target.window;
    bool blocked = (w->Role() == win::WindowRole::kDialog && w != dialogs_.back()) ||
                   (w->Role() != win::WindowRole::kDialog && !w->IsEnabled());
    if (blocked) {
        // Clicking a disabled owner tells it with a click (help mode sees it) and a beep.
        if (w->Role() != win::WindowRole::kDialog)
            app_->MouseOver(*w, hit->code);
        io_.Beep();
        return false;
    }
    if (w->Role() != win::WindowRole::kDialog)
        RaiseProgramWindow(w);
    return FrameClick(hit->target, hit->frame, hit->code, e, dbl);
}

bool Desktop::FrameClick(const Target& t, const FrameLayout& f, int hit, const InputEvent& e,
                         bool dbl) {
    const bool program = t.kind == Target::kWindow;
    const bool dialog = program && t.window->Role() == win::WindowRole::kDialog;
    const bool plain = program && !dialog;
    if (plain) {
        win::Window& w = *t.window;
        switch (hit) {
            case win::HTCLIENT:
                app_->ClickClient(w, (e.x - f.client.x) * kPixelsPerColumn + kPixelsPerColumn / 2,
                                  (e.y - f.client.y) * kPixelsPerRow + kPixelsPerRow / 2);
                return true;
            case win::HTMENU: {
                const win::Menu* menu = w.GetMenu();
                if (!menu || !w.IsEnabled())
                    return false;
                auto slots =
                    LayoutMenuBar(menu->Bar(), f.menuBar.x, f.menuBar.y, f.menuBar.w, nullptr);
                for (int i = 0; i < int(slots.size()); ++i) {
                    const BarSlot& s = slots[std::size_t(i)];
                    if (e.y != s.y || e.x < s.x || e.x >= s.x + s.width)
                        continue;
                    app_->MouseOver(w, win::HTMENU);
                    const win::MenuItem& item = menu->Bar()[std::size_t(i)];
                    if (item.IsPopup()) {
                        if (menu->Active() && menu->OpenPopup() == i)
                            app_->MenuLeave(w);
                        else
                            app_->MenuOpen(w, i);
                    } else {
                        app_->MenuChoose(w, item.command);
                    }
                    return true;
                }
                return false;
            }
            case win::HTVSCROLL:
            case win::HTHSCROLL: {
                app_->ClickNonClient(w, hit);
                if (w.Role() == win::WindowRole::kMessages) {
                    crt::CrtWindow& text = static_cast<win::MessageWindow&>(w).Text();
                    if (hit == win::HTVSCROLL)
                        text.ScrollViewTo(
                            text.ViewColumn(),
                            ScrollBarPosition(e.y - f.vScroll.y, f.vScroll.h, text.ViewRow(),
                                              crt::CrtWindow::kLines, f.client.h));
                    else
                        text.ScrollViewTo(
                            ScrollBarPosition(e.x - f.hScroll.x, f.hScroll.w, text.ViewColumn(),
                                              crt::CrtWindow::kColumns, f.client.w),
                            text.ViewRow());
                }
                return true;
            }
            case win::HTNOWHERE:
                return false;
            default:
                if (dbl && !HelpMode()) {
                    if (hit == win::HTSYSMENU)
                        return CloseTarget(t);
                    if (hit == win::HTCAPTION && (w.Style() & win::WS_MAXIMIZEBOX))
                        return ShowTarget(t, w.State() == win::ShowState::kMaximized
                                                 ? win::SW_RESTORE
                                                 : win::SW_SHOWMAXIMIZED);
                }
                // The frame parts go to the program; the default processing opens the
                // system menu, starts moving or sizing, or minimises and maximises.
                app_->ClickNonClient(w, hit);
                return true;
        }
    }
    // Dialogs, message boxes, the help window and DOS windows: the frame is ours.
    switch (hit) {
        case win::HTSYSMENU:
            if (dbl)
                return CloseTarget(t);
            OpenSysMenu(t);
            return false;
        case win::HTCAPTION:
            if (dbl && t.kind == Target::kDos) {
                const DosWindow* d = Dos(t.task);
                return ShowTarget(t, d && d->maximized ? win::SW_RESTORE : win::SW_SHOWMAXIMIZED);
            }
            StartTrack(t, hit, false, e.x, e.y);
            return false;
        case win::HTREDUCE:
            return ShowTarget(t, win::SW_MINIMIZE);
        case win::HTZOOM: {
            const DosWindow* d = t.kind == Target::kDos ? Dos(t.task) : nullptr;
            return ShowTarget(t, d && d->maximized ? win::SW_RESTORE : win::SW_SHOWMAXIMIZED);
        }
        case win::HTCLIENT:
            if (dialog)
                return DialogMouse(static_cast<win::Dialog&>(*t.window), e, dbl);
            return false;
        case win::HTNOWHERE:
        case win::HTMENU:
        case win::HTVSCROLL:
        case win::HTHSCROLL:
            return false;
        default:
            if (f.parts.thickFrame)
                StartTrack(t, hit, false, e.x, e.y);
            return false;
    }
}

bool Desktop::DialogMouse(win::Dialog& d, const InputEvent& e, bool dbl) {
    FrameLayout f = DialogFrame(d);
    std::vector<PlacedControl> placed = PlaceControls(d, f);
    // The last control in template order that holds the cell and takes clicks.
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
        const win::Control& c = d.Controls()[std::size_t(it->index)];
        if (!it->rect.Contains(e.x, e.y))
            continue;
        switch (c.Kind()) {
            case win::ControlKind::kPushButton:
            case win::ControlKind::kRadioButton:
            case win::ControlKind::kCheckBox:
                if (!c.enabled)
                    return false;
                app_->ClickControl(c.Id());
                return true;
            case win::ControlKind::kEdit: {
                if (!c.enabled)
                    return false;
                // The field scrolls as it was last drawn.
                int first = ViewOf(d, c.Id()).left;
                int at = std::clamp(first + e.x - it->rect.x, 0, int(FromAnsi(c.text).size()));
                d.SetFocus(c.Id());
                d.SetSel(c.Id(), at, at);
                return false;
            }
            case win::ControlKind::kListBox: {
                if (!c.enabled)
                    return false;
                ListView& view = ViewOf(d, c.Id());
                if (it->vBar.Contains(e.x, e.y)) {
                    view.top = ScrollBarPosition(e.y - it->vBar.y, it->vBar.h, view.top,
                                                 int(c.items.size()), it->list.h);
                    d.SetFocus(c.Id());
                    return false;
                }
                if (it->hBar.Contains(e.x, e.y)) {
                    int extent = RoundDiv(c.horizontalExtent, kPixelsPerColumn);
                    view.left = ScrollBarPosition(e.x - it->hBar.x, it->hBar.w, view.left, extent,
                                                  it->list.w);
                    d.SetFocus(c.Id());
                    return false;
                }
                if (!it->list.Contains(e.x, e.y))
                    return false;
                int index = view.top + (e.y - it->list.y);
                if (index >= int(c.items.size()))
                    return false;
                if (dbl) {
                    app_->DoubleClickListItem(c.Id(), index);
                    return true;
                }
                std::vector<int> indices;
                if (c.MultiSel() && (e.mods & win::kModCtrl)) {
                    // Ctrl+click toggles the entry; the others stay as they are.
                    for (int i = 0; i < int(c.items.size()); ++i)
                        if (c.selected[std::size_t(i)] && i != index)
                            indices.push_back(i);
                    if (!c.selected[std::size_t(index)])
                        indices.push_back(index);
                } else if (c.MultiSel() && (e.mods & win::kModShift) && c.caret >= 0) {
                    int a = std::min(c.caret, index), b = std::max(c.caret, index);
                    for (int i = a; i <= b; ++i)
                        if (i != index)
                            indices.push_back(i);
                    indices.push_back(index);
                } else {
                    indices.push_back(index);
                }
                app_->SelectListItems(c.Id(), indices);
                return true;
            }
            default:
                continue;  // statics, frames and icons let the click through
        }
    }
    return false;
}

bool Desktop::HelpMouse(const InputEvent& e, bool dbl) {
    FrameLayout f = HelpFrame();
    int hit = HitTest(f, e.x, e.y);
    if (hit == win::HTVSCROLL) {
        int lines = HelpRowCount();
        CellRect body = detail::HelpBody(f);
        app_->HelpScroll(
            ScrollBarPosition(e.y - f.vScroll.y, f.vScroll.h, help_.scroll, lines, body.h));
        return false;
    }
    if (hit != win::HTCLIENT)
        return FrameClick(Target{Target::kHelp, nullptr, 0}, f, hit, e, dbl);
    for (const auto& slot : detail::HelpButtons(f)) {
        if (!slot.rect.Contains(e.x, e.y))
            continue;
        if (slot.button == detail::HelpButton::kIndex)
            app_->HelpShowIndex();
        else if (slot.button == detail::HelpButton::kBack)
            app_->HelpBack();
        else
            app_->HelpClose();
        return false;
    }
    if (!help_.topic)
        return false;
    CellRect body = detail::HelpBody(f);
    auto wrapped = detail::WrapHelpBody(*help_.topic, detail::HelpTextWidth(f));
    int row = help_.scroll + (e.y - body.y);
    if (e.y < body.y || row >= int(wrapped.size()))
        return false;
    int x = body.x + 1;
    for (const detail::HelpRun& run : wrapped[std::size_t(row)]) {
        int next = x + int(run.text.size());
        if (run.link >= 0 && e.x >= x && e.x < next) {
            app_->HelpShowTopic(help_.topic->links[std::size_t(run.link)].topic);
            return false;
        }
        x = next;
    }
    return false;
}

}  // namespace tui
