/*
 * Sorts a press on one of the desktop's own windows by its hit code: frame parts go to the window
 * manager or change the show state, and the client area and scroll bars go to the subclass.
 */
#include "platform/tui/desk_window_view.h"

#include "platform/tui/window_manager.h"
#include "platform/win/win_types.h"

namespace tui {

bool DeskWindowView::Press(const InputEvent& e, int hit, bool dbl) {
    FrameLayout f = Frame();
    switch (hit) {
        case win::HTSYSMENU:
            if (dbl)
                return desk_.wm->Close(*this);
            desk_.wm->OpenSystemMenu(*this);
            return false;
        case win::HTCAPTION:
            // Without a maximize box a double click drags the window like a single press.
            if (dbl && f.parts.maximizeBox)
                return Show(Maximized() ? win::SW_RESTORE : win::SW_SHOWMAXIMIZED);
            desk_.wm->StartTrack(*this, hit, false, e.x, e.y);
            return false;
        case win::HTREDUCE:
            return Show(win::SW_MINIMIZE);
        case win::HTZOOM:
            return Show(Maximized() ? win::SW_RESTORE : win::SW_SHOWMAXIMIZED);
        case win::HTCLIENT:
            return ClientPress(e, dbl);
        case win::HTVSCROLL:
        case win::HTHSCROLL:
            ScrollPress(e, hit);
            return false;
        case win::HTNOWHERE:
        case win::HTMENU:
            return false;
        // The codes left over act as sizing edges.
        default:
            if (f.parts.thickFrame)
                desk_.wm->StartTrack(*this, hit, false, e.x, e.y);
            return false;
    }
}

}  // namespace tui
