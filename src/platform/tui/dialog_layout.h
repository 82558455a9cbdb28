// A dialog laid out in cells: its frame at its place on the screen and its controls from
// the template's dialog units (4 a column, 8 a row, from the client's top left cell).
#pragma once

#include <vector>

#include "platform/tui/layout.h"
#include "platform/win/dialog.h"

namespace tui {

struct PlacedControl {
    int index = 0;  // in template order, as Dialog::Controls()
    CellRect rect;
    int textRight = 0;  // buttons: how far the label may run (one past its last column)
};

struct DialogLayout {
    FrameLayout frame;
    std::vector<PlacedControl> controls;
};

// The dialog of `tmpl` whose outer top left cell would be (x, y), kept on a screen of
// `screenW` by `screenH` cells.
DialogLayout LayOutDialog(const win::DialogTemplate& tmpl, int x, int y, int screenW, int screenH);

}  // namespace tui
