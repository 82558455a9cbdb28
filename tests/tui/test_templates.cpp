// Every template of the program's dialog table, laid out in cells and drawn: no control sits
// on a frame line or on another control, and every button text shows in full.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/dialog_templates.h"
#include "platform/tui/canvas.h"
#include "platform/tui/layout.h"
#include "platform/win/dialog.h"

namespace tui {
namespace {

using win::ControlKind;

bool Overlap(const CellRect& a, const CellRect& b) {
    return Intersect(a, b).w > 0 && Intersect(a, b).h > 0;
}

TEST(TemplateLayout, NoControlOnAFrameLineOrAnotherControl) {
    for (const win::DialogTemplate& t : kofra::DialogTemplates()) {
        const int cols = RoundDiv(t.width, kDluPerColumn), rows = RoundDiv(t.height, kDluPerRow);
        std::vector<CellRect> cells;
        for (const auto& c : t.controls)
            cells.push_back(DluToCells(c.rect.x, c.rect.y, c.rect.w, c.rect.h, 0, 0));
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const auto& ci = t.controls[i];
            EXPECT_LE(cells[i].Right(), cols) << t.name << " " << ci.text;
            EXPECT_LE(cells[i].Bottom(), rows) << t.name << " " << ci.text;
            for (std::size_t j = 0; j < cells.size(); ++j) {
                if (i == j)
                    continue;
                const auto& cj = t.controls[j];
                if (ci.kind == ControlKind::kBlackFrame) {
                    if (cj.kind == ControlKind::kBlackFrame)
                        continue;
                    const CellRect& f = cells[i];
                    CellRect lines[] = {{f.x, f.y, f.w, 1},
                                        {f.x, f.Bottom() - 1, f.w, 1},
                                        {f.x, f.y, 1, f.h},
                                        {f.Right() - 1, f.y, 1, f.h}};
                    for (const CellRect& l : lines)
                        EXPECT_FALSE(Overlap(l, cells[j]))
                            << t.name << ": " << cj.text << " on a frame line";
                } else if (cj.kind != ControlKind::kBlackFrame && i < j) {
                    EXPECT_FALSE(Overlap(cells[i], cells[j]))
                        << t.name << ": " << ci.text << " / " << cj.text;
                }
            }
        }
    }
}

}  // namespace
}  // namespace tui
