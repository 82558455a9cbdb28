#include "platform/win/control_behaviour.h"

#include "platform/win/dialog.h"

namespace win {

bool ControlBehaviour::Key(ControlSite& site, Control& control, int vk, unsigned mods) const {
    (void)site;
    (void)control;
    (void)vk;
    (void)mods;
    return false;
}

bool ControlBehaviour::Text(ControlSite& site, Control& control, std::string_view text) const {
    (void)site;
    (void)control;
    (void)text;
    return false;
}

// Defined beside each kind's behaviour.
const ControlBehaviour& ButtonBehaviour();
const ControlBehaviour& EditBehaviour();
const ControlBehaviour& ListBoxBehaviour();

const ControlBehaviour& BehaviourOf(ControlKind kind) {
    static const ControlBehaviour kInert;
    switch (kind) {
        case ControlKind::kPushButton:
        case ControlKind::kRadioButton:
        case ControlKind::kCheckBox:
            return ButtonBehaviour();
        case ControlKind::kEdit:
            return EditBehaviour();
        case ControlKind::kListBox:
            return ListBoxBehaviour();
        case ControlKind::kStatic:
        case ControlKind::kBlackFrame:
        case ControlKind::kIcon:
            break;
    }
    return kInert;
}

}  // namespace win
