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

// Which rows of a dialog's grid can go when the dialog is taller than the screen: blank rows
// (where no control but a group frame's sides is), and the inner rows of list boxes, which
// scroll. Rows are removed, never moved into each other, so no control comes to lie on
// another or on a frame line.
class RowFolder {
  public:
    RowFolder(const win::DialogTemplate& tmpl, const std::vector<CellRect>& rects, int rows)
        : tmpl_(tmpl), rects_(rects), removed_(std::size_t(rows), false) {}

    // Removes `need` rows, the ones that cost least first.
    void Fold(int need) {
        // Runs of blank rows down to one row each, the longest run first.
        while (need > 0 && TakeFromLongestRun(2))
            --need;
        // List boxes down to three entries, the tallest first.
        while (need > 0 && TakeListRow(3))
            --need;
        // The last blank rows, from the bottom up.
        while (need > 0 && TakeFromLongestRun(1))
            --need;
        while (need > 0 && TakeListRow(1))
            --need;
    }

    // The row a row of the full grid has once the others are gone.
    int Map(int row) const {
        int n = 0;
        for (int r = 0; r < row && r < int(removed_.size()); ++r)
            n += removed_[std::size_t(r)] ? 0 : 1;
        return n + std::max(0, row - int(removed_.size()));
    }
    int Kept(int from, int to) const {  // rows kept in [from, to)
        return Map(to) - Map(from);
    }
    int Rows() const { return Map(int(removed_.size())); }

  private:
    bool IsFrame(std::size_t i) const { return tmpl_.controls[i].kind == ControlKind::kBlackFrame; }
    bool IsList(std::size_t i) const { return tmpl_.controls[i].kind == ControlKind::kListBox; }
    // A list box with a border: its first and last rows are the border.
    bool ListInterior(std::size_t i, int row) const {
        const CellRect& r = rects_[i];
        return IsList(i) && r.h >= 3 && row > r.y && row < r.Bottom() - 1;
    }
    bool FrameLine(int row) const {
        for (std::size_t i = 0; i < rects_.size(); ++i)
            if (IsFrame(i) && (row == rects_[i].y || row == rects_[i].Bottom() - 1))
                return true;
        return false;
    }
    bool Blank(int row) const {
        if (removed_[std::size_t(row)] || FrameLine(row))
            return false;
        for (std::size_t i = 0; i < rects_.size(); ++i)
            if (!IsFrame(i) && row >= rects_[i].y && row < rects_[i].Bottom())
                return false;
        return true;
    }
    bool TakeFromLongestRun(int minLength) {
        int bestEnd = -1, bestLength = 0;
        for (int r = 0; r < int(removed_.size());) {
            if (!Blank(r)) {
                ++r;
                continue;
            }
            int length = 0, end = r;
            for (; end < int(removed_.size()) && (removed_[std::size_t(end)] || Blank(end)); ++end)
                length += removed_[std::size_t(end)] ? 0 : 1;
            if (length >= minLength && length >= bestLength) {
                bestLength = length;
                bestEnd = end;
            }
            r = end;
        }
        if (bestEnd < 0)
            return false;
        for (int r = bestEnd - 1; r >= 0; --r) {
            if (Blank(r)) {
                removed_[std::size_t(r)] = true;
                return true;
            }
        }
        return false;
    }
    bool TakeListRow(int minEntries) {
        // The tallest list box that may still lose a row, at the last row it can lose.
        int best = -1, bestRows = 0;
        for (std::size_t i = 0; i < rects_.size(); ++i) {
            if (!IsList(i) || rects_[i].h < 3)
                continue;
            int entries = Kept(rects_[i].y + 1, rects_[i].Bottom() - 1);
            if (entries > minEntries && entries > bestRows && LastFoldable(i) >= 0) {
                best = int(i);
                bestRows = entries;
            }
        }
        if (best < 0)
            return false;
        removed_[std::size_t(LastFoldable(std::size_t(best)))] = true;
        return true;
    }
    // The last inner row of list `list` that only list boxes' inner rows (and frame sides) hold.
    int LastFoldable(std::size_t list) const {
        for (int row = rects_[list].Bottom() - 2; row > rects_[list].y; --row) {
            if (removed_[std::size_t(row)] || FrameLine(row))
                continue;
            bool ok = true;
            for (std::size_t i = 0; i < rects_.size() && ok; ++i)
                if (!IsFrame(i) && row >= rects_[i].y && row < rects_[i].Bottom())
                    ok = ListInterior(i, row) && Kept(rects_[i].y + 1, rects_[i].Bottom() - 1) > 1;
            if (ok)
                return row;
        }
        return -1;
    }

    const win::DialogTemplate& tmpl_;
    const std::vector<CellRect>& rects_;
    std::vector<bool> removed_;
};

}  // namespace

DialogLayout LayOutDialog(const win::DialogTemplate& tmpl, int x, int y, int screenW, int screenH) {
    // The template's grid: 4 dialog units a column, 8 a row.
    std::vector<CellRect> rects;
    int rows = RoundDiv(tmpl.height, kDluPerRow);
    for (const win::ControlTemplate& c : tmpl.controls) {
        rects.push_back(DluToCells(c.rect.x, c.rect.y, c.rect.w, c.rect.h, 0, 0));
        rows = std::max(rows, rects.back().Bottom());
    }
    // Where the screen is too low for it, the dialog gives up rows it can do without.
    RowFolder folder(tmpl, rects, rows);
    if (rows + 2 > screenH)
        folder.Fold(rows + 2 - screenH);
    CellRect outer{x, y, RoundDiv(tmpl.width, kDluPerColumn) + 2,
                   folder.Kept(0, RoundDiv(tmpl.height, kDluPerRow)) + 2};
    outer = KeepOnScreen(outer, screenW, screenH);
    FrameParts parts;
    parts.caption = true;
    parts.sysMenu = true;
    DialogLayout layout;
    layout.frame = LayoutFrame(outer, parts, 0);
    const CellRect& client = layout.frame.client;
    for (int i = 0; i < int(rects.size()); ++i) {
        const CellRect& r = rects[std::size_t(i)];
        layout.controls.push_back({i,
                                   {client.x + r.x, client.y + folder.Map(r.y), r.w,
                                    std::max(1, folder.Kept(r.y, r.Bottom()))},
                                   0});
    }
    LetLabelsRunOn(tmpl, client, layout.controls);
    return layout;
}

}  // namespace tui
