// Push buttons, radio buttons and check boxes.
#include <algorithm>

#include "platform/tui/control_view.h"
#include "platform/tui/frame_painter.h"
#include "platform/win/application.h"
#include "platform/win/user_input.h"

namespace tui {

// Radio buttons and check boxes share one view, which asks for the kind again when it draws. A
// value outside the listed kinds leaves the switch and gets a static text, which takes no presses.
std::unique_ptr<ControlView> MakeControlView(const win::Control& control) {
    switch (control.Kind()) {
        case win::ControlKind::kPushButton:
            return std::make_unique<PushButtonView>();
        case win::ControlKind::kRadioButton:
        case win::ControlKind::kCheckBox:
            return std::make_unique<CheckButtonView>();
        case win::ControlKind::kEdit:
            return std::make_unique<EditView>();
        case win::ControlKind::kListBox:
            return std::make_unique<ListBoxView>();
        case win::ControlKind::kStatic:
            return std::make_unique<StaticTextView>();
        case win::ControlKind::kBlackFrame:
            return std::make_unique<GroupFrameView>();
        case win::ControlKind::kIcon:
            return std::make_unique<IconView>();
    }
    return std::make_unique<StaticTextView>();
}

namespace {

// A disabled control still takes the press, so it does not fall through to what lies below, but
// reports that nothing reached the program. The checked state is not touched here; the click goes
// to the window layer by control id.
ControlView::PressResult Click(win::UserInput& app, const win::Control& control) {
    if (!control.enabled)
        return {true, false};
    app.ClickControl(control.Id());
    return {true, true};
}

}  // namespace

void PushButtonView::Draw(Canvas& c, const win::Control& control, const PlacedControl& p,
                          bool focused, Caret&) const {
    const CellRect& r = p.rect;
    MenuLabel l = ParseMenuLabel(control.tmpl.text);
    // The middle row, or the upper of the two middle ones: height 3 gives row 1, height 2 gives
    // row 0.
    int y = r.y + (r.h - 1) / 2;
    c.Fill({r.x, y, r.w, 1}, U' ', A(Style::kScrollBar));
    c.Put(r.x, y, U'[', A(Style::kScrollBar));
    c.Put(r.Right() - 1, y, U']', A(Style::kScrollBar));
    // The label gets the columns between the brackets; the inner max keeps the width from going
    // negative on a button narrower than two cells.
    int w = std::min(int(l.text.size()), std::max(0, r.w - 2));
    // Rounds up, so an odd spare cell goes to the left, where the focus mark needs it: width 10
    // and label 5 put the label at offset 3.
    int x = r.x + (r.w - w + 1) / 2;
    Style text = control.enabled ? Style::kScrollBar : Style::kDialogDisabled;
    if (focused) {
        // The focus shows in colour and, for terminals without, as a mark before the label.
        c.Fill({x - 1, y, w + 2, 1}, U' ', A(Style::kFocus));
        // A label that fills the button starts right after the bracket's column, so there is no
        // cell for the mark and colour alone shows the focus.
        if (x - 1 > r.x)
            c.Put(x - 1, y, U'►', A(Style::kFocus));
        text = Style::kFocus;
    }
    PaintLabel(c, x, y, l, text, w);
}

ControlView::PressResult PushButtonView::Press(win::UserInput& app, const win::Control& control,
                                               const PlacedControl&, const InputEvent&, bool) {
    return Click(app, control);
}

void CheckButtonView::Draw(Canvas& c, const win::Control& control, const PlacedControl& p,
                           bool focused, Caret&) const {
    const CellRect& r = p.rect;
    Style text = control.enabled ? Style::kDialog : Style::kDialogDisabled;
    bool radio = control.Kind() == win::ControlKind::kRadioButton;
    std::u32string box =
        radio ? (control.checked ? U"(•)" : U"( )") : (control.checked ? U"[X]" : U"[ ]");
    int y = r.y + (r.h - 1) / 2;
    // Cleared first: a group frame's line must not show through the label.
    MenuLabel l = ParseMenuLabel(control.tmpl.text);
    // Four cells go to the box and the focus mark. The label may run past the control's own
    // rectangle up to textRight: with r.x 10 and textRight 30 it gets at most 16 columns.
    int width = std::min(int(l.text.size()), std::max(0, p.textRight - r.x - 4));
    c.Fill({r.x, y, std::max(r.w, 4 + width), 1}, U' ', A(Style::kDialog));
    c.Text(r.x, y, box, A(text));
    // The focus is marked in the cell before the label as well as by colour, so it shows
    // without colours too (where Windows draws its dotted rectangle).
    if (focused)
        c.Put(r.x + 3, y, U'►', A(Style::kDialog));
    PaintLabel(c, r.x + 4, y, l, focused ? Style::kFocus : text, width);
}

// The double-click flag is ignored, so the second press of a pair clicks again like the first.
ControlView::PressResult CheckButtonView::Press(win::UserInput& app, const win::Control& control,
                                                const PlacedControl&, const InputEvent&, bool) {
    return Click(app, control);
}

}  // namespace tui
