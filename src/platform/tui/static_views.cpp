// Static texts, group frames and icons.
#include <algorithm>

#include "platform/tui/control_view.h"
#include "platform/tui/frame_painter.h"

namespace tui {

void StaticTextView::Draw(Canvas& c, const win::Control& control, const PlacedControl& p, bool,
                          Caret&) const {
    const CellRect& r = p.rect;
    Style text = control.enabled ? Style::kDialog : Style::kDialogDisabled;
    c.Fill(r, U' ', A(Style::kDialog));
    const std::string& ansi =
        control.text.empty() && control.Id() <= 0 ? control.tmpl.text : control.text;
    if (ansi.empty())
        return;
    // Texts were sized for a proportional font: wrapped at the control's width, and the last
    // row runs on to the dialog's edge rather than losing its end.
    std::vector<std::string> rows = win::WrapText(ansi, r.w);
    for (int row = 0; row < r.h && row < int(rows.size()); ++row) {
        std::u32string line = FromAnsi(rows[std::size_t(row)]);
        if (row == r.h - 1)
            for (std::size_t k = std::size_t(row) + 1; k < rows.size(); ++k)
                line += U" " + FromAnsi(rows[k]);
        int x = r.x;
        int len = int(line.size());
        if ((control.tmpl.style & win::kStaticCenter) && len <= r.w)
            x = r.x + (r.w - len) / 2;
        else if ((control.tmpl.style & win::kStaticRight) && len <= r.w)
            x = r.Right() - len;
        c.Text(x, r.y + row, line, A(text));
    }
}

void GroupFrameView::Draw(Canvas& c, const win::Control&, const PlacedControl& p, bool,
                          Caret&) const {
    c.Box(p.rect, A(Style::kDialog), false);
}

void IconView::Draw(Canvas& c, const win::Control& control, const PlacedControl& p, bool,
                    Caret&) const {
    const CellRect& r = p.rect;
    // The system icons of message boxes, and the program's own as a block.
    const std::string& name = control.tmpl.text;
    const char32_t* mark = nullptr;
    Style s = Style::kIconQuestion;
    if (name == "IDI_HAND") {
        mark = U"STOP";
        s = Style::kIconStop;
    } else if (name == "IDI_QUESTION") {
        mark = U" ? ";
    } else if (name == "IDI_EXCLAMATION") {
        mark = U" ! ";
        s = Style::kIconExclamation;
    } else if (name == "IDI_ASTERISK") {
        mark = U" i ";
    }
    if (!mark) {
        c.Fill({r.x, r.y, std::min(r.w, 4), std::min(r.h, 2)}, U'▓', A(s));
        return;
    }
    c.Fill(r, U' ', A(s));
    int len = int(std::u32string_view(mark).size());
    c.Text(r.x + (r.w - len) / 2, r.y, mark, A(s));
}

}  // namespace tui
