/*
 * Runs a DOS task's console in a desktop window: the task's output goes through Feed into the
 * screen model, Draw copies the part that fits into the canvas, and Key turns events into the
 * bytes a terminal would send. The window belongs to the desktop and not to the program, so its
 * place and its minimized and maximized state are kept here and the handlers answer false. Once
 * the task has ended, the window takes no more input for it and waits for a key to close it.
 */
#include "platform/tui/dos_view.h"

#include <algorithm>

#include "platform/dos/codepage.h"
#include "platform/tui/frame_painter.h"
#include "platform/tui/window_manager.h"
#include "platform/win/application.h"

namespace tui {

DosView::DosView(DeskContext& desk, int task, std::u32string title, const CellRect& rect,
                 bool maximized)
    : DeskWindowView(desk, ViewKind::kDos),
      task_(task),
      title_(std::move(title)),
      rect_(rect),
      maximized_(maximized) {}

void DosView::Feed(std::string_view bytes) {
    screen_.Feed(bytes);
    // Comparing counts makes several bells in one piece of output sound once.
    if (screen_.Bells() != bellsHeard_) {
        bellsHeard_ = screen_.Bells();
        desk_.Beep();
    }
}

void DosView::Ended(int exitCode) {
    // From here on Draw sets no caret and the next key closes the window instead of going to the
    // task.
    ended_ = true;
    title_ += U" - beendet mit Code " + FromAnsi(std::to_string(exitCode));
}

FrameLayout DosView::Frame() const {
    FrameParts parts;
    parts.sysMenu = true;
    parts.minimizeBox = true;
    parts.maximizeBox = true;
    CellRect outer = rect_;
    // rect_ is left alone, so the window has its former place again when restored. On an 80 by 25
    // terminal the outer rectangle is 82 by 26, starting at column -1.
    if (maximized_) {
        // As Windows does it: the side and bottom frame lie beyond the screen, so the client
        // takes the whole width (all 80 DOS columns on an 80-column terminal).
        outer = {-1, 0, desk_.width + 2, desk_.height + 1};
        parts.maximized = true;
    }
    return LayoutFrame(outer, parts, 0);
}

// The fitted rectangle replaces the old one, so a terminal that grows again does not bring back
// the former place.
void DosView::Sync() {
    // A smaller terminal pulls the window back onto it.
    rect_ = FitOnScreen(rect_, desk_.width, desk_.height);
}

void DosView::Draw(Canvas& c, bool active, Caret& caret) const {
    FrameLayout f = Frame();
    PaintFrame(c, f, title_, active, Style::kDos);
    int rows = f.client.h;
    int top = 0;
    // Too low a window scrolls just far enough to keep the cursor on its last row: with 20 rows
    // and the cursor in row 22, top is 3 and rows 3 to 22 show.
    if (rows < DosScreen::kRows && screen_.CursorRow() >= rows)
        top = screen_.CursorRow() - rows + 1;
    c.SetClip(f.client);
    for (int r = 0; r < rows && top + r < DosScreen::kRows; ++r)
        c.Text(f.client.x, f.client.y + r, screen_.Row(top + r), A(Style::kDos));
    if (active && !ended_) {
        int cy = screen_.CursorRow() - top;
        // A cursor to the right of a narrow client gets no caret, as columns do not scroll.
        if (cy >= 0 && cy < rows && screen_.CursorColumn() < f.client.w)
            caret = std::make_pair(f.client.x + screen_.CursorColumn(), f.client.y + cy);
    }
    c.ResetClip();
}

bool DosView::Key(const InputEvent& e) {
    if (ended_) {
        gone_ = true;
        return false;
    }
    win::TaskHost* tasks = desk_.app->Tasks();
    std::string bytes;
    if (e.kind == InputEvent::Kind::kChar) {
        // Ctrl with a capital letter becomes its control code: C gives 3, Z gives 26.
        if (e.mods & win::kModCtrl)
            bytes = std::string(1, char(e.ch - U'A' + 1));
        else
            dos::AppendUtf8(bytes, e.ch);
    } else {
        switch (e.vk) {
            case win::VK_RETURN:
                bytes = "\r";
                break;
            case win::VK_ESCAPE:
                bytes = "\033";
                break;
            case win::VK_BACK:
                // Backspace goes out as DEL (127), as Unix terminals commonly send it.
                bytes = "\177";
                break;
            case win::VK_TAB:
                bytes = "\t";
                break;
            case win::VK_SPACE:
                bytes = " ";
                break;
            case win::VK_UP:
                bytes = "\033[A";
                break;
            case win::VK_DOWN:
                bytes = "\033[B";
                break;
            case win::VK_RIGHT:
                bytes = "\033[C";
                break;
            case win::VK_LEFT:
                bytes = "\033[D";
                break;
            default:
                break;
        }
    }
    // Keys without a byte sequence above leave bytes empty and are dropped here.
    if (!bytes.empty() && tasks)
        tasks->SendInput(task_, bytes);
    return false;
}

bool DosView::ClientPress(const InputEvent&, bool) {
    return false;
}

std::vector<SysEntry> DosView::SystemMenu() const {
    return {{SysAction::kRestore, minimized_ || maximized_},
            {SysAction::kMove, !minimized_ && !maximized_},
            {SysAction::kMinimize, !minimized_},
            {SysAction::kMaximize, !maximized_},
            {SysAction::kClose, true}};
}

bool DosView::Show(int cmdShow) {
    // Both flags follow from the one command, so they are never set together, and any other
    // command clears both.
    minimized_ = cmdShow == win::SW_MINIMIZE;
    maximized_ = cmdShow == win::SW_SHOWMAXIMIZED;
    if (!minimized_)
        desk_.wm->Raise(*this);
    else
        desk_.wm->CycleFocus();
    return false;
}

bool DosView::Close() {
    // Closing the window of a task that still runs ends the task.
    if (win::TaskHost* tasks = desk_.app->Tasks())
        tasks->Close(task_);
    // Set even when there is no task host, so the window closes in any case.
    gone_ = true;
    return false;
}

bool DosView::Apply(const CellRect& now, const CellRect&) {
    rect_ = now;
    return false;
}

}  // namespace tui
