/*
 * Shows a dialog of the program in cells and passes keys, presses and wheel steps on to the window
 * layer as user input. The layout is worked out anew from the dialog's position, its template and
 * the screen size whenever drawing, syncing or hit testing needs it, so no stored copy can go
 * stale. The index in a placed control picks both the program's control and the view made for it;
 * this holds because the constructor makes the views in the order of Controls(). Input handlers
 * answer true when the input went on to the program.
 */
#include "platform/tui/dialog_view.h"

#include "platform/dos/codepage.h"
#include "platform/tui/frame_painter.h"
#include "platform/win/application.h"
#include "platform/win/user_input.h"

namespace tui {

DialogView::DialogView(DeskContext& desk, win::Dialog& dialog)
    : ProgramView(desk, ViewKind::kDialog, dialog), dialog_(dialog) {
    for (const win::Control& c : dialog.Controls())
        controls_.push_back(MakeControlView(c));
}

DialogLayout DialogView::Layout() const {
    // Just the position is taken from the pixel rectangle, rounded to whole cells; the size in
    // cells follows from the template.
    win::Rect r = dialog_.GetRect();
    return LayOutDialog(dialog_.Template(), RoundDiv(r.x, kPixelsPerColumn),
                        RoundDiv(r.y, kPixelsPerRow), desk_.width, desk_.height);
}

std::optional<CellRect> DialogView::ControlRect(int id) const {
    // Where controls share an id, the first in template order is found.
    for (const PlacedControl& p : Layout().controls)
        if (dialog_.Controls()[std::size_t(p.index)].Id() == id)
            return p.rect;
    return std::nullopt;
}

FrameLayout DialogView::Frame() const {
    return Layout().frame;
}

std::u32string DialogView::Title() const {
    return FromAnsi(dialog_.Template().caption);
}

void DialogView::Draw(Canvas& c, bool active, Caret& caret) const {
    DialogLayout layout = Layout();
    PaintFrame(c, layout.frame, Title(), active, Style::kDialog);
    c.SetClip(layout.frame.client);
    // Frames first, so that the controls inside them are drawn over their lines.
    for (int pass = 0; pass < 2; ++pass) {
        for (const PlacedControl& p : layout.controls) {
            const win::Control& control = dialog_.Controls()[std::size_t(p.index)];
            bool frame = control.Kind() == win::ControlKind::kBlackFrame;
            if ((pass == 0) != frame)
                continue;
            controls_[std::size_t(p.index)]->Draw(c, control, p,
                                                  active && dialog_.FocusIndex() == p.index, caret);
        }
    }
    c.ResetClip();
}

void DialogView::Sync() {
    // The loop below reads dialog_, a plain reference, so it must not run once the model is gone.
    if (!Model())
        return;
    for (const PlacedControl& p : Layout().controls)
        controls_[std::size_t(p.index)]->Sync(dialog_.Controls()[std::size_t(p.index)], p);
}

bool DialogView::Key(const InputEvent& e) {
    win::UserInput& app = *desk_.input;
    if (e.kind != InputEvent::Kind::kChar) {
        app.InputKey(e.vk, e.mods);
        return true;
    }
    if (e.mods & win::kModCtrl)
        return false;
    int b = dos::CodePointToAnsi(e.ch);
    // This also catches a negative result; past it, b is a printable code that goes out as one
    // byte.
    if (b < 0x20) {
        desk_.Beep();  // ANSI cannot hold it
        return false;
    }
    app.InputText(std::string(1, char(b)), e.mods);
    return true;
}

bool DialogView::ClientPress(const InputEvent& e, const FrameLayout&, bool dbl) {
    DialogLayout layout = Layout();
    // The last control in template order that holds the cell and takes presses.
    for (auto it = layout.controls.rbegin(); it != layout.controls.rend(); ++it) {
        if (!it->rect.Contains(e.x, e.y))
            continue;
        const win::Control& control = dialog_.Controls()[std::size_t(it->index)];
        ControlView::PressResult r =
            controls_[std::size_t(it->index)]->Press(*desk_.input, control, *it, e, dbl);
        // A control may take a press without the program hearing of it, as a disabled edit field
        // does: the search ends and the answer is false. One that doesn't take it leaves the press
        // to a control beneath.
        if (r.taken)
            return r.reached;
    }
    return false;
}

void DialogView::Wheel(const InputEvent& e, int step) {
    // Unlike a press, a wheel step goes to every control that holds the cell.
    for (const PlacedControl& p : Layout().controls)
        if (p.rect.Contains(e.x, e.y))
            controls_[std::size_t(p.index)]->Wheel(dialog_.Controls()[std::size_t(p.index)], p,
                                                   step);
}

bool DialogView::TakesPress() const {
    // Only the topmost modal window takes presses.
    return desk_.app->ActiveDialog() == &dialog_;
}

std::vector<SysEntry> DialogView::SystemMenu() const {
    return {{SysAction::kMove, true}, {SysAction::kClose, true}};
}

bool DialogView::Show(int) {
    return false;  // a dialog is neither minimised nor maximised
}

bool DialogView::Apply(const CellRect& now, const CellRect&) {
    win::Rect r = dialog_.GetRect();
    // Whole cells times the cell size come back as the same cells in Layout(), so the dialog lands
    // exactly where it was dropped; width and height stay as they were.
    r.x = now.x * kPixelsPerColumn;
    r.y = now.y * kPixelsPerRow;
    desk_.input->MoveWindow(dialog_, r);
    return true;
}

}  // namespace tui
