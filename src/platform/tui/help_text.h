// The help window's text: its button row and body, and the wrapping of a topic's lines to
// the window's width.
#pragma once

#include <string>
#include <vector>

#include "platform/tui/layout.h"

namespace win {
struct HelpTopic;
}

namespace tui {

// The help window's buttons.
enum class HelpButton { kIndex, kBack, kClose };
struct HelpButtonSlot {
    CellRect rect;
    HelpButton button;
};
std::vector<HelpButtonSlot> HelpButtons(const FrameLayout& frame);

// The help window's text area below its button row.
CellRect HelpBody(const FrameLayout& frame);
// The columns the help text wraps at: the body less a margin each side.
int HelpTextWidth(const FrameLayout& frame);

// A help topic's body as the window shows it: paragraphs (runs of lines that start without
// a space) flow together and wrap at word boundaries to `width` columns; an indented line
// or one starting with "- " or "* " stands alone and its wrapped rows keep its indent. Each
// row is a sequence of runs; a run of a link carries the link's index in the topic, and a
// link that wraps gives a run on each of its rows.
struct HelpRun {
    std::u32string text;
    int link = -1;
};
using HelpRow = std::vector<HelpRun>;
std::vector<HelpRow> WrapHelpBody(const win::HelpTopic& topic, int width);

}  // namespace tui
