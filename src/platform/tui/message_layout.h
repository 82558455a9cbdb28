// The rows the message window shows, so that a line longer than the window can be read as it
// is written, without maximising the window. The model's lines stay as they are; only their
// display wraps:
// - a line whose text goes on past the window's edge is wrapped at word boundaries (the
//   spaces at a break are dropped; a word longer than the window is broken); its further
//   rows are indented by two columns, so that they read as its continuation;
// - a line that goes on past the edge only with what pads and frames it (spaces, the stars
//   and dashes of a banner) is cut there, so that a banner keeps one row a line.
//
// The rows shown are those of the model's view (CrtWindow::ViewRow and ViewRows), each from
// the view's column on. While the view follows the cursor, the rows that wrapping adds push
// the oldest rows out at the top, so the lines last written stay in sight (the cursor's
// row takes room only when something is written on it); once the user
// scrolls the cursor out of the view, the view's first row stands at the top.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace crt {
class CrtWindow;
}

namespace tui {

// The rows one line (ANSI) takes at `width` columns.
std::vector<std::string> MessageLineRows(std::string_view line, int width);

// The rows the client of `width` by `height` cells shows.
std::vector<std::u32string> MessageRows(const crt::CrtWindow& text, int width, int height);

}  // namespace tui
