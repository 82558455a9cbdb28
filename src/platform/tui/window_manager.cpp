/*
 * Keeps the views in one list from back to front, and that order decides what is drawn on top,
 * what a press hits and which view has the keyboard. Handle passes an event to HandleKey or
 * HandleMouse, where a running move, the system menu and open popups come before the views
 * themselves. The bool handed back through all these calls says whether the input reached the
 * program. Views are referred to by id between events, and closed ones are dropped only after the
 * call into them has returned.
 */
#include "platform/tui/window_manager.h"

#include <algorithm>

#include "platform/tui/frame_painter.h"
#include "platform/win/application.h"
#include "platform/win/user_input.h"

namespace tui {

namespace {

// Longest time between two presses on the same cell that still make a double click.
constexpr int kDoubleClickMs = 500;

// The group a view belongs to: the program's windows together, every other window alone.
int GroupOf(const View& v) {
    return v.IsProgram() ? 0 : v.Id();
}

}  // namespace

WindowManager::WindowManager(DeskContext& desk) : desk_(desk) {}

WindowManager::~WindowManager() = default;

// The reference stays valid because the list holds pointers: reordering moves those, not the
// views. Raise is needed even though the view is already last, since a new plain window belongs
// below the program's open dialogs.
View& WindowManager::Add(std::unique_ptr<View> view) {
    view->SetId(nextId_++);
    View& v = *view;
    views_.push_back(std::move(view));
    Raise(v);
    return v;
}

// The menu, the move and the hover state remember the view by id, so each is cleared if it meant
// this one.
void WindowManager::Remove(int id) {
    if (sys_.open && sys_.view == id)
        sys_.open = false;
    if (track_.active && track_.view == id)
        track_.active = false;
    if (hoverView_ == id)
        hoverView_ = 0;
    std::erase_if(views_, [&](const auto& v) { return v->Id() == id; });
}

View* WindowManager::Find(int id) const {
    for (const auto& v : views_)
        if (v->Id() == id)
            return v.get();
    return nullptr;
}

// Compares ids instead of window pointers, because a view may outlive the window it shows.
View* WindowManager::ViewOf(const win::Window& window) const {
    for (const auto& v : views_)
        if (v->ModelId() == window.Id())
            return v.get();
    return nullptr;
}

// A copy in back-to-front order. Raising a view does not disturb it, but its pointers die with the
// views.
std::vector<View*> WindowManager::Views() const {
    std::vector<View*> out;
    for (const auto& v : views_)
        out.push_back(v.get());
    return out;
}

// The ids are collected first because Remove erases from the list that would otherwise be walked.
void WindowManager::DropGone() {
    std::vector<int> gone;
    for (const auto& v : views_)
        if (v->Gone())
            gone.push_back(v->Id());
    for (int id : gone)
        Remove(id);
}

// ---- Order and keyboard

void WindowManager::Raise(View& view) {
    if (!view.IsProgram()) {
        auto it = std::find_if(views_.begin(), views_.end(),
                               [&](const auto& v) { return v.get() == &view; });
        if (it != views_.end())
            std::rotate(it, it + 1, views_.end());
        return;
    }
    // The program's windows come to the front together: its plain windows with this one in
    // front of the others, its dialogs above them in the order they were opened.
    std::vector<std::unique_ptr<View>> others, plain, dialogs;
    // From here until it is assigned again, views_ holds emptied pointers, so nothing called in
    // between may search it, TakesPress included.
    for (auto& v : views_) {
        if (!v->IsProgram())
            others.push_back(std::move(v));
        else if (v->Kind() == ViewKind::kDialog)
            dialogs.push_back(std::move(v));
        else
            plain.push_back(std::move(v));
    }
    // A plain window that takes no press keeps its place among the plain ones, yet the group still
    // comes to the front. Dialogs are not reordered at all.
    auto it = std::find_if(plain.begin(), plain.end(),
                           [&](const auto& v) { return v.get() == &view && v->TakesPress(); });
    if (it != plain.end())
        std::rotate(it, it + 1, plain.end());
    views_ = std::move(others);
    for (auto& v : plain)
        views_.push_back(std::move(v));
    for (auto& v : dialogs)
        views_.push_back(std::move(v));
}

// Sends the whole front group to the back. Help, main, dialog becomes main, dialog, help: the
// program's two windows move together and keep their order.
void WindowManager::CycleFocus() {
    if (views_.empty())
        return;
    const int top = GroupOf(*views_.back());
    std::stable_partition(views_.begin(), views_.end(),
                          [&](const auto& v) { return GroupOf(*v) == top; });
}

// One visible cell is enough.
bool WindowManager::OnScreen(const View& v) const {
    CellRect r = Intersect(v.Frame().outer, {0, 0, desk_.width, desk_.height});
    return r.w > 0 && r.h > 0;
}

// Goes from front to back and stops at the first view that qualifies. If that is a program window,
// the whole program group decides; nullptr means no view can take keys.
View* WindowManager::Focus() const {
    for (auto it = views_.rbegin(); it != views_.rend(); ++it) {
        View& v = **it;
        if (!v.Shown())
            continue;
        if (v.IsProgram()) {
            // The program's topmost modal dialog, else its window in front that is not an
            // icon (an icon only when all are).
            for (auto d = views_.rbegin(); d != views_.rend(); ++d)
                if ((*d)->Kind() == ViewKind::kDialog && (*d)->Shown())
                    return d->get();
            // Starting at `it` loses nothing: a program window further in front was passed over
            // because it is not shown.
            for (auto p = it; p != views_.rend(); ++p)
                if ((*p)->IsProgram() && (*p)->Shown() && !(*p)->Minimized())
                    return p->get();
            return &v;
        }
        // A window the user cannot see never takes the keyboard.
        if (!v.Minimized() && OnScreen(v))
            return &v;
    }
    return nullptr;
}

// The frontmost shown window under the cell, with the part HitTest names. Icons are not found
// here; Press looks for them when no window was hit.
WindowManager::Hit WindowManager::HitAt(int x, int y) const {
    for (auto it = views_.rbegin(); it != views_.rend(); ++it) {
        View& v = **it;
        if (!v.Shown() || v.Minimized())
            continue;
        FrameLayout f = v.Frame();
        if (f.outer.Contains(x, y))
            return Hit{&v, HitTest(f, x, y)};
    }
    return Hit{};
}

std::vector<std::pair<View*, CellRect>> WindowManager::Icons() const {
    std::vector<View*> minimized;
    for (const auto& v : views_)
        if (v->Shown() && v->Minimized())
            minimized.push_back(v.get());
    // In the order the windows were made, left to right along the bottom row.
    std::sort(minimized.begin(), minimized.end(),
              [](const View* a, const View* b) { return a->Id() < b->Id(); });
    std::vector<std::pair<View*, CellRect>> icons;
    int x = 1;
    for (View* v : minimized) {
        // Marker, gap, title and one closing blank. A title of 7 characters takes 10 cells, and
        // the next icon starts at 1 + 10 + 2 = 13. Beyond 15 characters the width stays 18 and
        // Draw shortens the title.
        int w = std::min(18, int(v->Title().size()) + 3);
        icons.push_back({v, {x, desk_.height - 1, w, 1}});
        x += w + 2;
    }
    return icons;
}

// ---- Input

bool WindowManager::Handle(const InputEvent& e) {
    bool reached = false;
    switch (e.kind) {
        case InputEvent::Kind::kKey:
        case InputEvent::Kind::kChar:
            reached = HandleKey(e);
            break;
        case InputEvent::Kind::kMouse:
            reached = HandleMouse(e);
            break;
        default:
            break;
    }
    // Waits until the handlers are done, since a view may have closed itself in its own Key or
    // Press.
    DropGone();
    return reached;
}

// Tells whether the event concerns a help or DOS window rather than the program, without changing
// anything. A mouse event also counts while such a window is being moved, wherever the pointer is;
// keys do not count while the system menu is open.
bool WindowManager::TakesNow(const InputEvent& e) const {
    if (e.kind == InputEvent::Kind::kMouse) {
        Hit hit = HitAt(e.x, e.y);
        View* tracked = track_.active ? Find(track_.view) : nullptr;
        return (hit.view && !hit.view->IsProgram()) || (tracked && !tracked->IsProgram());
    }
    View* focus = Focus();
    return focus && !focus->IsProgram() && !sys_.open;
}

bool WindowManager::HandleKey(const InputEvent& e) {
    const bool key = e.kind == InputEvent::Kind::kKey;
    // A move by keyboard takes all keys; typed characters are swallowed.
    if (track_.active && track_.keyboard)
        return key ? TrackKey(e.vk) : false;
    // While the menu is open, no key gets to a view. Keys go in by code, characters as mnemonics.
    if (sys_.open)
        return key ? SysMenuKey(e.vk, 0) : SysMenuKey(0, MnemonicKey(e.ch));
    if (key && e.vk == win::VK_F1 + 5 && e.mods == 0) {  // F6: the next window
        CycleFocus();
        return false;
    }
    View* focus = Focus();
    if (!focus)
        return false;
    if (key && e.vk == win::VK_F1 + 3 && e.mods == win::kModAlt)  // Alt+F4
        return Close(*focus);
    if (key && e.vk == win::VK_SPACE && e.mods == win::kModAlt) {  // Alt+Space: system menu
        OpenSystemMenu(*focus);
        return false;
    }
    return focus->Key(e);
}

bool WindowManager::HandleMouse(const InputEvent& e) {
    // Kept for every mouse event, because Draw puts the help marker at this cell.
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
        Hit hit = HitAt(e.x, e.y);
        // Hover is for program windows only. Over anything else the stored id becomes 0, so coming
        // back to the same part reports it again.
        View* program = hit.view && hit.view->IsProgram() ? hit.view : nullptr;
        int code = hit.view ? hit.code : -1;
        if (program && (program->Id() != hoverView_ || code != hoverCode_))
            program->Hover(code);
        hoverView_ = program ? program->Id() : 0;
        hoverCode_ = code;
        return false;
    }
    if (e.action == MouseAction::kWheelUp || e.action == MouseAction::kWheelDown) {
        // The wheel acts on the window under the pointer, whichever has the keyboard, and does not
        // raise it.
        if (Hit hit = HitAt(e.x, e.y); hit.view)
            hit.view->Wheel(e, e.action == MouseAction::kWheelUp ? -3 : 3);
        return false;
    }
    if (e.button != 1)
        return false;
    // A press of the left button.
    std::uint64_t now = desk_.clock->NowMs();
    // After a double click the stored time is 0, so a third press starts afresh. Presses at 1000,
    // 1300 and 1500 ms on one cell count as single, double, single.
    bool dbl = now - lastPressMs_ < kDoubleClickMs && e.x == lastPressX_ && e.y == lastPressY_;
    lastPressMs_ = dbl ? 0 : now;
    lastPressX_ = e.x;
    lastPressY_ = e.y;
    // Set before the press is passed on, since FollowButton starts a drag only while the button
    // counts as down, and anchors it at the position stored above.
    buttonDown_ = true;
    // A press during a keyboard move accepts the current outline and does nothing else. A mouse
    // move still active here never got its release, so it is given up without being applied.
    if (track_.active) {
        if (track_.keyboard)
            return TrackEnd(true);
        track_.active = false;
    }
    if (sys_.open)
        return SysMenuPress(e, dbl);
    // Popups can reach beyond their window's frame, so they are asked before any hit test. An
    // answer of false still ends the search: the optional only tells whether the press was the
    // popup's.
    for (auto it = views_.rbegin(); it != views_.rend(); ++it)
        if ((*it)->Shown())
            if (std::optional<bool> r = (*it)->PopupPress(e))
                return *r;
    return Press(e, dbl);
}

bool WindowManager::Press(const InputEvent& e, bool dbl) {
    Hit hit = HitAt(e.x, e.y);
    if (!hit.view) {
        for (const auto& [view, rect] : Icons()) {
            if (!rect.Contains(e.x, e.y))
                continue;
            if (dbl)
                return view->Show(win::SW_RESTORE);
            OpenSystemMenu(*view);
            return false;
        }
        // A press on the desktop ends an open menu.
        win::Window* main = desk_.app->MainWindow();
        // The menu check is reached only after IsWindow has confirmed that the main window still
        // exists.
        if (main && desk_.app->IsWindow(main) && main->IsVisible() && main->GetMenu() &&
            main->GetMenu()->Active()) {
            desk_.input->MenuLeave(*main);
            return true;
        }
        return false;
    }
    View& v = *hit.view;
    // Comes before the TakesPress check, so that clicking a blocked program window still brings
    // the program and its dialog to the front.
    Raise(v);
    if (!v.TakesPress()) {
        // A window under a modal one hears of the press (help mode sees it) and beeps.
        if (v.Kind() != ViewKind::kDialog)
            v.Hover(hit.code);
        desk_.Beep();
        return false;
    }
    return v.Press(e, hit.code, dbl);
}

// The view may be destroyed by the time this returns, so callers must not use their reference
// afterwards.
bool WindowManager::Close(View& view) {
    bool reached = view.Close();
    DropGone();
    return reached;
}

// ---- Drawing

void WindowManager::Sync() {
    DropGone();
    for (const auto& v : views_)
        if (v->Shown())
            v->Sync();
}

// Paints from back to front, so later drawing covers earlier: desktop, icons, windows, popups,
// system menu, move outline, help marker.
void WindowManager::Draw(Canvas& c, Caret& caret) const {
    c.ResetClip();
    c.Fill({0, 0, c.Width(), c.Height()}, U' ', A(Style::kDesktop));
    for (const auto& [view, rect] : Icons()) {
        c.Fill(rect, U' ', A(Style::kCaptionInactive));
        c.Put(rect.x, rect.y, U'▣', A(Style::kCaptionInactive));
        c.Text(rect.x + 2, rect.y, Fit(view->Title(), rect.w - 3), A(Style::kCaptionInactive));
    }
    const View* focus = Focus();
    for (const auto& v : views_) {
        if (!v->Shown() || v->Minimized())
            continue;
        // Only the view with the keyboard may set the real caret; the others write to one that is
        // thrown away.
        Caret ignored;
        v->Draw(c, v.get() == focus, v.get() == focus ? caret : ignored);
    }
    // What is open above every window: a menu, the system menu, the outline of a move.
    for (const auto& v : views_)
        if (v->Shown())
            v->DrawPopup(c);
    DrawSysMenu(c);
    // During a move only this outline follows; the window itself changes when TrackEnd applies the
    // result.
    if (track_.active)
        c.Box(track_.now, A(Style::kHelpMarker), false);
    if (desk_.helpMode && mouseX_ >= 0 && mouseY_ >= 0 && mouseX_ < c.Width() &&
        mouseY_ < c.Height())
        c.Put(mouseX_, mouseY_, U'?', A(Style::kHelpMarker));
}

}  // namespace tui
