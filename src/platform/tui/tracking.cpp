// Moving and sizing a window, by the mouse (drag and release) or by the keyboard (arrows,
// Enter, Escape after "Verschieben" or "Größe ändern").
#include <algorithm>

#include "platform/tui/window_manager.h"
#include "platform/win/win_types.h"

namespace tui {

void WindowManager::StartTrack(View& view, int hit, bool keyboard, int x, int y) {
    track_ = Track{};
    track_.active = true;
    track_.keyboard = keyboard;
    track_.sizing = hit != win::HTCAPTION;
    track_.view = view.Id();
    track_.hit = hit;
    track_.anchorX = x;
    track_.anchorY = y;
    track_.start = track_.now = view.Frame().outer;
}

void WindowManager::FollowButton(View& view, int hit) {
    // The press that led here is still held: follow the mouse until it is released.
    if (buttonDown_)
        StartTrack(view, hit, false, lastPressX_, lastPressY_);
}

void WindowManager::TrackMove(int x, int y) {
    int dx = x - track_.anchorX, dy = y - track_.anchorY;
    CellRect r = track_.start;
    if (!track_.sizing) {
        r.x += dx;
        r.y = std::max(0, r.y + dy);
    } else {
        const int h = track_.hit;
        if (h == win::HTLEFT || h == win::HTTOPLEFT || h == win::HTBOTTOMLEFT) {
            int nx = std::min(r.x + dx, r.Right() - 10);
            r.w = r.Right() - nx;
            r.x = nx;
        }
        if (h == win::HTRIGHT || h == win::HTTOPRIGHT || h == win::HTBOTTOMRIGHT)
            r.w = std::max(10, r.w + dx);
        if (h == win::HTTOP || h == win::HTTOPLEFT || h == win::HTTOPRIGHT) {
            int ny = std::min(std::max(0, r.y + dy), r.Bottom() - 3);
            r.h = r.Bottom() - ny;
            r.y = ny;
        }
        if (h == win::HTBOTTOM || h == win::HTBOTTOMLEFT || h == win::HTBOTTOMRIGHT)
            r.h = std::max(3, r.h + dy);
    }
    track_.now = r;
}

bool WindowManager::TrackKey(int vk) {
    int dx = 0, dy = 0;
    switch (vk) {
        case win::VK_LEFT:
            dx = -1;
            break;
        case win::VK_RIGHT:
            dx = 1;
            break;
        case win::VK_UP:
            dy = -1;
            break;
        case win::VK_DOWN:
            dy = 1;
            break;
        case win::VK_RETURN:
            return TrackEnd(true);
        case win::VK_ESCAPE:
            return TrackEnd(false);
        default:
            return false;
    }
    // The keyboard moves the anchor as if the mouse had moved one cell.
    int x = track_.anchorX + (track_.now.x - track_.start.x) + dx;
    int y = track_.anchorY + (track_.now.y - track_.start.y) + dy;
    if (track_.sizing) {
        x = track_.anchorX + (track_.now.w - track_.start.w) + dx;
        y = track_.anchorY + (track_.now.h - track_.start.h) + dy;
    }
    TrackMove(x, y);
    return false;
}

bool WindowManager::TrackEnd(bool apply) {
    Track t = track_;
    track_.active = false;
    if (!apply || t.now == t.start)
        return false;
    View* view = Find(t.view);
    return view ? view->Apply(t.now, t.start) : false;
}

}  // namespace tui
