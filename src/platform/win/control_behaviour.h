// What each kind of control does with the keys and the typing that reach it while it has the
// focus: a push button, radio button or check box is pressed by Space, an edit field edits
// its text, a list box moves its caret and selection. The dialog keeps what is the dialog's
// (Enter, Escape, Tab, the arrows between buttons, mnemonics) and asks the focused control's
// behaviour first about everything else.
#pragma once

#include <string_view>

namespace win {

struct Control;
enum class ControlKind;

// What a behaviour may do to the dialog its control is in.
class ControlSite {
  public:
    virtual ~ControlSite() = default;
    // The control changed (frontends redraw).
    virtual void Changed() = 0;
    // WM_COMMAND to the dialog's procedure with the control's number and a notification.
    virtual void Notify(int id, int notification) = 0;
    // The user clicked the button (it gets the focus; BN_CLICKED).
    virtual void Click(int id) = 0;
    virtual void Beep() = 0;
};

class ControlBehaviour {
  public:
    virtual ~ControlBehaviour() = default;
    // A key; answers whether the control took it.
    virtual bool Key(ControlSite& site, Control& control, int vk, unsigned mods) const;
    // Typed text without Alt or Ctrl; answers whether the control took it (otherwise it may
    // be a button's mnemonic).
    virtual bool Text(ControlSite& site, Control& control, std::string_view text) const;
};

// The behaviour of a kind; statics, frames and icons take nothing.
const ControlBehaviour& BehaviourOf(ControlKind kind);

// Typing into an edit field at its caret, replacing the selection and cut to the limit (with a
// beep when cut); notifies EN_CHANGE when the text changed.
void EditInsert(ControlSite& site, Control& edit, std::string_view text);

}  // namespace win
