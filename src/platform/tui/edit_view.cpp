// One-line edit fields.
#include <algorithm>

#include "platform/tui/control_view.h"
#include "platform/tui/frame_painter.h"
#include "platform/win/application.h"
#include "platform/win/user_input.h"

namespace tui {

void EditView::Sync(const win::Control& control, const PlacedControl& p) {
    const int w = std::max(1, p.rect.w);
    const int size = int(FromAnsi(control.text).size());
    const int caret = std::clamp(control.selEnd, 0, size);
    int first = std::clamp(left_, 0, size);
    if (caret < first)
        first = caret;
    if (caret > first + w - 1)
        first = caret - (w - 1);
    left_ = std::min(first, std::max(0, size + 1 - w));  // no gap while text is hidden
}

void EditView::Draw(Canvas& c, const win::Control& control, const PlacedControl& p, bool focused,
                    Caret& caret) const {
    const CellRect& r = p.rect;
    int y = r.y + (r.h - 1) / 2;
    // A field the width of the control; the free cells show as a line, so the field is seen
    // on any terminal.
    std::u32string t = FromAnsi(control.text);
    const int w = std::max(1, r.w);
    const int size = int(t.size());
    const int first = std::clamp(left_, 0, size);
    int a = std::clamp(std::min(control.selStart, control.selEnd), 0, size);
    int b = std::clamp(std::max(control.selStart, control.selEnd), 0, size);
    for (int col = 0; col < w; ++col) {
        int i = first + col;
        bool sel = focused && i >= a && i < b;
        c.Put(r.x + col, y, i < size ? t[std::size_t(i)] : U'_',
              A(sel ? Style::kSelected : Style::kField));
    }
    if (focused)
        caret = std::make_pair(r.x + std::clamp(control.selEnd, 0, size) - first, y);
}

ControlView::PressResult EditView::Press(win::UserInput& app, const win::Control& control,
                                         const PlacedControl& p, const InputEvent& e, bool) {
    if (!control.enabled)
        return {true, false};
    // The caret goes where the field shows the clicked character.
    int at = std::clamp(left_ + e.x - p.rect.x, 0, int(FromAnsi(control.text).size()));
    app.ClickEdit(control.Id(), at);
    return {true, true};
}

}  // namespace tui
