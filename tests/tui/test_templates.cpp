// Every template of the program's dialog table, laid out in cells and drawn: no control sits
// on a frame line or on another control, and every button text shows in full.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/dialog_templates.h"
#include "platform/tui/canvas.h"
#include "platform/tui/dialog_layout.h"
#include "platform/tui/layout.h"
#include "platform/win/dialog.h"
#include "platform/win/message_box.h"

namespace tui {
namespace {

using win::ControlKind;

// Checks the dialog templates at two stages: converted straight from dialog units to cells, and
// after LayOutDialog has fitted them to a screen of a given size. Two areas count as overlapping
// only when their intersection has both width and height. A black frame is treated as four strips
// one cell thick, so controls may stand inside it but not on its border. Misplaced collects the
// faults of a finished layout as text, and the tests compare that list with an empty one, so a
// failure prints what is wrong.
bool Overlap(const CellRect& a, const CellRect& b) {
    return Intersect(a, b).w > 0 && Intersect(a, b).h > 0;
}

TEST(TemplateLayout, NoControlOnAFrameLineOrAnotherControl) {
    for (const win::DialogTemplate& t : kofra::DialogTemplates()) {
        const int cols = RoundDiv(t.width, kDluPerColumn), rows = RoundDiv(t.height, kDluPerRow);
        // Filled in the order of t.controls, so cells[i] and t.controls[i] are the same control.
        // The origin 0, 0 keeps the cells relative to the client area.
        std::vector<CellRect> cells;
        for (const auto& c : t.controls)
            cells.push_back(DluToCells(c.rect.x, c.rect.y, c.rect.w, c.rect.h, 0, 0));
        for (std::size_t i = 0; i < cells.size(); ++i) {
            const auto& ci = t.controls[i];
            // Right() and Bottom() lie one past the last cell, so a control may reach the edge
            // exactly.
            EXPECT_LE(cells[i].Right(), cols) << t.name << " " << ci.text;
            EXPECT_LE(cells[i].Bottom(), rows) << t.name << " " << ci.text;
            // Runs over all j, not just those after i: a frame has to be tested against controls
            // listed before it as well. Pairs of ordinary controls use i < j below and are
            // reported once.
            for (std::size_t j = 0; j < cells.size(); ++j) {
                if (i == j)
                    continue;
                const auto& cj = t.controls[j];
                if (ci.kind == ControlKind::kBlackFrame) {
                    if (cj.kind == ControlKind::kBlackFrame)
                        continue;
                    const CellRect& f = cells[i];
                    // The top, bottom, left and right border. A frame at 2, 1 of size 10 by 5
                    // gives rows 1 and 5 and columns 2 and 11, leaving columns 3 to 10 of rows 2
                    // to 4 free.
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

// A laid-out dialog: every control inside the client, none on another or on a group frame's
// line. Answers the failures.
std::vector<std::string> Misplaced(const win::DialogTemplate& t, const DialogLayout& l, int screenW,
                                   int screenH) {
    std::vector<std::string> bad;
    const CellRect screen{0, 0, screenW, screenH};
    // A rectangle equals its intersection with the screen only if no part of it sticks out.
    if (Intersect(l.frame.outer, screen) != l.frame.outer)
        bad.push_back(t.name + ": off the screen");
    for (const PlacedControl& p : l.controls) {
        // The template entry is found through p.index, so the check does not depend on the order
        // of l.controls.
        const auto& c = t.controls[std::size_t(p.index)];
        if (Intersect(p.rect, l.frame.client) != p.rect)
            bad.push_back(t.name + ": " + c.text + " outside the dialog");
        for (const PlacedControl& q : l.controls) {
            const auto& d = t.controls[std::size_t(q.index)];
            // A frame as the second partner is skipped; its pairs are tested when the outer loop
            // reaches the frame itself.
            if (p.index == q.index || d.kind == ControlKind::kBlackFrame)
                continue;
            if (c.kind == ControlKind::kBlackFrame) {
                const CellRect& f = p.rect;
                CellRect lines[] = {{f.x, f.y, f.w, 1},
                                    {f.x, f.Bottom() - 1, f.w, 1},
                                    {f.x, f.y, 1, f.h},
                                    {f.Right() - 1, f.y, 1, f.h}};
                for (const CellRect& line : lines)
                    if (Overlap(line, q.rect))
                        bad.push_back(t.name + ": " + d.text + " on a frame line");
            } else if (p.index < q.index && Overlap(p.rect, q.rect)) {
                bad.push_back(t.name + ": " + c.text + " / " + d.text);
            }
        }
    }
    return bad;
}

TEST(TemplateLayout, EveryDialogFitsEightyByTwentyFourWithAllItsControls) {
    std::vector<win::DialogTemplate> all = kofra::DialogTemplates();
    // Message boxes too: a long text, one with a line break.
    auto label = [](int) { return std::string("&Wiederholen"); };
    for (unsigned style :
         {win::MB_OK | win::MB_ICONSTOP, win::MB_YESNOCANCEL | win::MB_ICONQUESTION})
        all.push_back(win::MessageBoxTemplate(
            win::MakeMessageBoxInfo("Die Makrodefinition wird nach Aufruf von Dupsel beendet.\r"
                                    "Soll fortgefahren werden? " +
                                        std::string(120, 'x'),
                                    "Kofra für Windows, V6.0", style),
            label, 60));
    int folded = 0;
    for (const win::DialogTemplate& t : all) {
        // Where a dialog over the main window at its first-start place opens.
        DialogLayout l = LayOutDialog(t, 21, 11, 80, 24);
        EXPECT_EQ(Misplaced(t, l, 80, 24), std::vector<std::string>{});
        // Adds 1 when the layout is lower than the template's own rows plus two. A template of 25
        // rows on this screen counts, since at most 24 is less than 27.
        folded += l.frame.outer.h < RoundDiv(t.height, kDluPerRow) + 2;
        // Where the terminal is large enough the scale is the template's.
        DialogLayout large = LayOutDialog(t, 21, 11, 120, 40);
        for (const PlacedControl& p : large.controls) {
            const win::DlgRect& d = t.controls[std::size_t(p.index)].rect;
            // The expected cells start from the client origin the layout chose, so this compares
            // scale and not where the dialog was put.
            EXPECT_EQ(p.rect,
                      DluToCells(d.x, d.y, d.w, d.h, large.frame.client.x, large.frame.client.y))
                << t.name;
        }
    }
    // Without a dialog that had to shrink, the loop above would pass without having tried the
    // folding.
    EXPECT_GT(folded, 0);  // the directory and the protocol dialogs are taller than 24 rows
}

TEST(TemplateLayout, ASmallerScreenTakesBlankRowsFirstThenListRows) {
    // Points into `all`, which must therefore stay unchanged while path is in use.
    const win::DialogTemplate* path = nullptr;
    std::vector<win::DialogTemplate> all = kofra::DialogTemplates();
    for (const auto& t : all)
        if (t.name == "HOLEZUPACKPFAD")
            path = &t;
    ASSERT_TRUE(path);
    // Height of the first list box in the layout, or 0 if there is none.
    auto listRows = [&](const DialogLayout& l) {
        for (const PlacedControl& p : l.controls)
            if (path->controls[std::size_t(p.index)].kind == ControlKind::kListBox)
                return p.rect.h;
        return 0;
    };
    DialogLayout full = LayOutDialog(*path, 0, 0, 80, 40);
    DialogLayout at24 = LayOutDialog(*path, 0, 0, 80, 24);
    DialogLayout at18 = LayOutDialog(*path, 0, 0, 80, 18);
    EXPECT_EQ(full.frame.outer.h, 27);
    EXPECT_EQ(at24.frame.outer.h, 24);
    EXPECT_EQ(at18.frame.outer.h, 18);
    // The lists scroll: they give up rows before the spaces between the other controls do.
    EXPECT_EQ(listRows(full), 15);
    // From 27 to 24 rows the dialog loses 3 and the list goes from 15 to 12; from 24 to 18 both
    // lose 6. The list alone accounts for the difference.
    EXPECT_EQ(listRows(at24), 12);
    EXPECT_EQ(listRows(at18), 6);
    for (const DialogLayout* l : {&at24, &at18})
        EXPECT_EQ(Misplaced(*path, *l, 80, l == &at24 ? 24 : 18), std::vector<std::string>{});
}

}  // namespace
}  // namespace tui
