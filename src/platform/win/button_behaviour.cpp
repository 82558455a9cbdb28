// Push buttons, radio buttons and check boxes: Space presses the focused one. The arrows
// between buttons move the dialog's focus and are the dialog's.
#include "platform/win/control_behaviour.h"
#include "platform/win/dialog.h"

namespace win {

namespace {

class Button final : public ControlBehaviour {
  public:
    bool Key(ControlSite& site, Control& c, int vk, unsigned mods) const override {
        (void)mods;
        if (vk != VK_SPACE)
            return false;
        site.Click(c.Id());
        return true;
    }
};

}  // namespace

const ControlBehaviour& ButtonBehaviour() {
    static const Button kButton;
    return kButton;
}

}  // namespace win
