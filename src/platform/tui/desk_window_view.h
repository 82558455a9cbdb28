// The views of the desktop's own windows (the help window, the DOS windows): their frame is
// the desktop's, so the window manager opens their system menu and moves and sizes them.
#pragma once

#include "platform/tui/view.h"

namespace tui {

class DeskWindowView : public View {
  public:
    using View::View;
    bool Press(const InputEvent& e, int hit, bool dbl) override;

  protected:
    virtual bool ClientPress(const InputEvent& e, bool dbl) = 0;
    virtual void ScrollPress(const InputEvent& e, int hit) {
        (void)e;
        (void)hit;
    }
};

}  // namespace tui
