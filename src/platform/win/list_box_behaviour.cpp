// A list box: the arrows, Home and End move its caret (and the selection of a single-selection
// box), Space marks or unmarks the caret entry of a multiple-selection box, and a typed
// letter moves to the next entry that begins with it.
#include <algorithm>

#include "platform/win/control_behaviour.h"
#include "platform/win/dialog.h"
#include "platform/win/list_order.h"

namespace win {

namespace {

// A multiple-selection box has its caret on the first entry until it moves.
int CaretOf(const Control& c) {
    return c.caret >= 0 ? c.caret : c.MultiSel() ? 0 : -1;
}

// Moves the caret to `to`; a single-selection box selects it and notifies a change.
void MoveTo(ControlSite& site, Control& c, int to) {
    if (c.MultiSel()) {
        c.caret = to;
        site.Changed();
    } else if (to != c.caret || !c.selected[std::size_t(to)]) {
        std::fill(c.selected.begin(), c.selected.end(), false);
        c.selected[std::size_t(to)] = true;
        c.caret = to;
        site.Changed();
        site.Notify(c.Id(), LBN_SELCHANGE);
    }
}

// Entries of a directory list ("[NAME]", "[-c-]") are found by the letter inside.
unsigned char Initial(const std::string& item) {
    std::size_t i = 0;
    if (item.size() > 2 && item[0] == '[')
        i = item[1] == '-' ? 2 : 1;
    return i < item.size() ? ListFold(static_cast<unsigned char>(item[i])) : 0;
}

class ListBox final : public ControlBehaviour {
  public:
    bool Key(ControlSite& site, Control& c, int vk, unsigned mods) const override {
        (void)mods;
        if (c.items.empty())
            return false;
        const int n = int(c.items.size());
        switch (vk) {
            case VK_SPACE:
                if (!c.MultiSel())
                    return false;
                c.caret = CaretOf(c);
                c.selected[std::size_t(c.caret)] = !c.selected[std::size_t(c.caret)];
                site.Changed();
                site.Notify(c.Id(), LBN_SELCHANGE);
                return true;
            case VK_UP:
            case VK_DOWN:
            case VK_HOME:
            case VK_END: {
                const int at = CaretOf(c);
                int to = vk == VK_HOME ? 0 : vk == VK_END ? n - 1 : vk == VK_DOWN ? at + 1 : at - 1;
                MoveTo(site, c, std::clamp(to, 0, n - 1));
                return true;
            }
            default:
                return false;
        }
    }

    bool Text(ControlSite& site, Control& c, std::string_view text) const override {
        if (!c.enabled || text.empty())
            return false;
        const unsigned char key = ListFold(static_cast<unsigned char>(text[0]));
        const int n = int(c.items.size());
        const int from = CaretOf(c);
        for (int k = 1; k <= n; ++k) {
            const int i = (from + k + n) % n;
            if (Initial(c.items[std::size_t(i)]) == key) {
                MoveTo(site, c, i);
                break;
            }
        }
        return true;
    }
};

}  // namespace

const ControlBehaviour& ListBoxBehaviour() {
    static const ListBox kListBox;
    return kListBox;
}

}  // namespace win
