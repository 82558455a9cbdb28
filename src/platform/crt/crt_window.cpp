/*
 * Keeps the window's text in a ring of row strings and moves a cursor through it as bytes arrive.
 * Write opens the window if needed, splits the text into plain runs and control characters, then
 * moves the view to the cursor and reports one change for the whole call. Finished lines are
 * reported on the way, before the cursor leaves them. The listener loops run directly over the
 * list, so a handler must not add or remove listeners.
 */
#include "platform/crt/crt_window.h"

#include <algorithm>
#include <array>

namespace crt {

namespace {

// The characters that act rather than show.
constexpr std::array<bool, 256> kControl = [] {
    std::array<bool, 256> control{};
    for (unsigned char c : {'\r', '\n', '\b', '\a'})
        control[c] = true;
    return control;
}();

bool IsControl(char c) {
    // char may be signed; without the cast an ANSI byte above 127 would give a negative index.
    return kControl[static_cast<unsigned char>(c)];
}

}  // namespace

CrtWindow::CrtWindow() : rows_(kLines) {}

std::string CrtWindow::DisplayTitle() const {
    return inactive_ ? "(Inactive " + title_ + ")" : title_;
}

void CrtWindow::Open() {
    if (open_)
        return;
    // Set before the listeners are called, so that a handler that writes does not open the window
    // again.
    open_ = true;
    for (auto* l : listeners_)
        l->OnOpened(*this);
}

void CrtWindow::MakeInactive() {
    if (inactive_)
        return;
    inactive_ = true;
    for (auto* l : listeners_)
        l->OnInactive(*this);
}

// The text and the cursor stay, and a later Write opens the window again unless it is inactive.
void CrtWindow::Close() {
    if (!open_)
        return;
    open_ = false;
    for (auto* l : listeners_)
        l->OnClosed(*this);
}

// Maps a buffer row, which must be 0 to kLines - 1, to its slot: with first_ at 399, row 1 is slot
// (399 + 1) % 400 = 0.
std::string& CrtWindow::Row(int row) {
    return rows_[(first_ + row) % kLines];
}
const std::string& CrtWindow::Row(int row) const {
    return rows_[(first_ + row) % kLines];
}

// The view points into the row's own storage, so it holds only until that row changes.
std::string_view CrtWindow::Line(int row) const {
    if (row < 0 || row >= kLines)
        return {};
    return Row(row);
}

void CrtWindow::NewLine() {
    for (auto* l : listeners_)
        l->OnLineComplete(*this, Row(cursorY_));
    cursorX_ = 0;
    if (cursorY_ + 1 < kLines) {
        ++cursorY_;
        return;
    }
    // Past the last line: the oldest line is lost and a blank one comes in at the bottom.
    first_ = (first_ + 1) % kLines;
    // The lost line's slot is now the bottom row: when first_ goes from 0 to 1, row 399 is slot 0,
    // which still holds the old text. The cursor stays on row 399.
    Row(kLines - 1).clear();
}

void CrtWindow::PutChar(char c) {
    switch (c) {
        case '\r':
            cursorX_ = 0;
            return;
        case '\n':
            NewLine();
            return;
        case '\b':
            // Only the cursor moves: the character stays until it is overwritten, and column 0 is
            // the limit.
            if (cursorX_ > 0)
                --cursorX_;
            return;
        case '\a':
            for (auto* l : listeners_)
                l->OnBell(*this);
            return;
        default:
            break;
    }
    std::string& row = Row(cursorY_);
    if (row.size() <= static_cast<std::size_t>(cursorX_))
        row.resize(cursorX_ + 1, ' ');
    row[cursorX_] = c;
    if (++cursorX_ == kColumns)
        NewLine();
}

void CrtWindow::PutRun(std::string_view run) {
    while (!run.empty()) {
        std::string& row = Row(cursorY_);
        const std::size_t x = static_cast<std::size_t>(cursorX_);
        // The cursor is always left of kColumns here, so n is at least 1 and the loop ends. A run
        // of 25 from column 140 puts 10 characters, wraps, and puts 15 on the next row.
        const std::size_t n = std::min(run.size(), static_cast<std::size_t>(kColumns) - x);
        if (row.size() < x)
            row.resize(x, ' ');
        // Overwrites what is there and appends the rest; text to the right of the run stays. After
        // a CR, "ab" over "hello" gives "abllo".
        row.replace(x, std::min(n, row.size() - x), run.data(), n);
        cursorX_ += static_cast<int>(n);
        run.remove_prefix(n);
        // The wrap comes with the last column, not with the next character, so 150 characters
        // followed by CR LF leave an empty line below.
        if (cursorX_ == kColumns)
            NewLine();
    }
}

void CrtWindow::Write(std::string_view text) {
    // Checked before Open, so text for an inactive window neither opens it nor reaches a listener.
    if (inactive_)
        return;
    Open();
    // Plain characters a run at a time; the few that act go one by one.
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = i;
        while (end < text.size() && !IsControl(text[end]))
            ++end;
        if (end > i)
            PutRun(text.substr(i, end - i));
        if (end == text.size())
            break;
        PutChar(text[end]);
        i = end + 1;
    }
    TrackCursor();
    for (auto* l : listeners_)
        l->OnChanged(*this);
}

void CrtWindow::WriteLine(std::string_view text) {
    // The line's buffer is kept for the next one; a write from a listener meanwhile gets its own.
    std::string s = std::move(lineBuffer_);
    s.assign(text).append("\r\n");
    Write(s);
    lineBuffer_ = std::move(s);
}

void CrtWindow::WriteLine() {
    Write("\r\n");
}

void CrtWindow::SetViewSize(int columns, int rows) {
    // At least one cell and at most the buffer, which keeps the upper bounds of the origin from
    // going negative. Listeners are not told of the new size.
    viewColumns_ = std::clamp(columns, 1, kColumns);
    viewRows_ = std::clamp(rows, 1, kLines);
    TrackCursor();
}

// Moves the origin just far enough to show the cursor: with 80 columns from 0, a cursor at 80
// gives origin 1.
void CrtWindow::TrackCursor() {
    if (cursorX_ < viewX_)
        viewX_ = cursorX_;
    else if (cursorX_ >= viewX_ + viewColumns_)
        viewX_ = cursorX_ - viewColumns_ + 1;
    if (cursorY_ < viewY_)
        viewY_ = cursorY_;
    else if (cursorY_ >= viewY_ + viewRows_)
        viewY_ = cursorY_ - viewRows_ + 1;
    // Needed when the view has grown: an origin of 70 with 80 columns has to return to 0 at 150.
    viewX_ = std::clamp(viewX_, 0, kColumns - viewColumns_);
    viewY_ = std::clamp(viewY_, 0, kLines - viewRows_);
}

// May leave the cursor out of sight; the next write brings it back into view.
void CrtWindow::ScrollViewTo(int column, int row) {
    viewX_ = std::clamp(column, 0, kColumns - viewColumns_);
    viewY_ = std::clamp(row, 0, kLines - viewRows_);
    for (auto* l : listeners_)
        l->OnChanged(*this);
}

// Null and repeated pointers are ignored. The window does not own its listeners, so each must be
// removed before it is destroyed.
void CrtWindow::AddListener(CrtListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void CrtWindow::RemoveListener(CrtListener* listener) {
    listeners_.erase(std::remove(listeners_.begin(), listeners_.end(), listener), listeners_.end());
}

}  // namespace crt
