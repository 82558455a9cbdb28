// A one-line edit field: typing at the caret (replacing the selection), the caret keys, Shift
// with them to select from the anchor, Backspace and Delete.
#include <algorithm>

#include "platform/win/control_behaviour.h"
#include "platform/win/dialog.h"

namespace win {

void EditInsert(ControlSite& site, Control& c, std::string_view text) {
    int a = std::clamp(std::min(c.selStart, c.selEnd), 0, int(c.text.size()));
    int b = std::clamp(std::max(c.selStart, c.selEnd), 0, int(c.text.size()));
    std::string rest = c.text.substr(0, a) + c.text.substr(b);
    int room = std::max(0, c.limit - int(rest.size()));
    std::string_view put = text.substr(0, std::min<std::size_t>(text.size(), std::size_t(room)));
    if (put.size() < text.size())
        site.Beep();
    if (put.empty() && a == b)
        return;
    c.text = rest.substr(0, a) + std::string(put) + rest.substr(a);
    c.selStart = c.selEnd = a + int(put.size());
    site.Changed();
    site.Notify(c.Id(), EN_CHANGE);
}

namespace {

// With Shift the selection runs from where it was anchored to the caret.
void MoveCaret(ControlSite& site, Control& c, int to, unsigned mods) {
    c.selEnd = std::clamp(to, 0, int(c.text.size()));
    if (!(mods & kModShift))
        c.selStart = c.selEnd;
    site.Changed();
}

// Backspace and Delete remove the selection, or the character before or after the caret.
void Erase(ControlSite& site, Control& c, bool back) {
    int a = std::min(c.selStart, c.selEnd), b = std::max(c.selStart, c.selEnd);
    if (a == b) {
        if (back && a > 0)
            --a;
        else if (!back && b < int(c.text.size()))
            ++b;
    }
    if (a == b)
        return;
    c.text.erase(std::size_t(a), std::size_t(b - a));
    c.selStart = c.selEnd = a;
    site.Changed();
    site.Notify(c.Id(), EN_CHANGE);
}

class Edit final : public ControlBehaviour {
  public:
    bool Key(ControlSite& site, Control& c, int vk, unsigned mods) const override {
        switch (vk) {
            case VK_SPACE:
                Text(site, c, " ");
                return true;
            case VK_HOME:
                MoveCaret(site, c, 0, mods);
                return true;
            case VK_END:
                MoveCaret(site, c, int(c.text.size()), mods);
                return true;
            case VK_LEFT:
            case VK_RIGHT:
                MoveCaret(site, c, c.selEnd + (vk == VK_LEFT ? -1 : 1), mods);
                return true;
            case VK_BACK:
            case VK_DELETE:
                Erase(site, c, vk == VK_BACK);
                return true;
            default:
                return false;
        }
    }

    // A disabled field takes the typing too, and drops it.
    bool Text(ControlSite& site, Control& c, std::string_view text) const override {
        if (c.enabled)
            EditInsert(site, c, text);
        return true;
    }
};

}  // namespace

const ControlBehaviour& EditBehaviour() {
    static const Edit kEdit;
    return kEdit;
}

}  // namespace win
