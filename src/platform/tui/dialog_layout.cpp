#include "platform/tui/dialog_layout.h"

#include <algorithm>

namespace tui {

namespace {

using win::ControlKind;

// Button labels were sized for a proportional font: a check box's or radio button's label
// may run on past its rectangle up to the frame around it, the next control on its row, or
// the dialog's edge.
void LetLabelsRunOn(const win::DialogTemplate& tmpl, const CellRect& client,
                    std::vector<PlacedControl>& placed) {
    for (PlacedControl& p : placed) {
        ControlKind kind = tmpl.controls[std::size_t(p.index)].kind;
        p.textRight = p.rect.Right();
        if (kind != ControlKind::kRadioButton && kind != ControlKind::kCheckBox)
            continue;
        const int row = p.rect.y + (p.rect.h - 1) / 2;
        int limit = client.Right();
        for (const PlacedControl& q : placed) {
            if (&q == &p)
                continue;
            const CellRect& o = q.rect;
            if (row < o.y || row >= o.Bottom())
                continue;
            bool isFrame = tmpl.controls[std::size_t(q.index)].kind == ControlKind::kBlackFrame;
            if (isFrame && o.x < p.rect.x && p.rect.x < o.Right() - 1)
                limit = std::min(limit, o.Right() - 1);  // its right line
            else if (o.x > p.rect.x)
                limit = std::min(limit, isFrame ? o.x : o.x - 1);
        }
        p.textRight = std::max(p.rect.Right(), limit);
    }
}

}  // namespace

DialogLayout LayOutDialog(const win::DialogTemplate& tmpl, int x, int y, int screenW, int screenH) {
    CellRect outer{x, y, RoundDiv(tmpl.width, kDluPerColumn) + 2,
                   RoundDiv(tmpl.height, kDluPerRow) + 2};
    outer = KeepOnScreen(outer, screenW, screenH);
    FrameParts parts;
    parts.caption = true;
    parts.sysMenu = true;
    DialogLayout layout;
    layout.frame = LayoutFrame(outer, parts, 0);
    const CellRect& client = layout.frame.client;
    for (int i = 0; i < int(tmpl.controls.size()); ++i) {
        const win::DlgRect& d = tmpl.controls[std::size_t(i)].rect;
        layout.controls.push_back({i, DluToCells(d.x, d.y, d.w, d.h, client.x, client.y), 0});
    }
    LetLabelsRunOn(tmpl, client, layout.controls);
    return layout;
}

}  // namespace tui
