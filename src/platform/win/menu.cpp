/*
 * Reads the '&' marks in menu texts and moves the highlight through a menu bar and its popups.
 * Enter or Open starts menu mode, Navigate acts only while it is on, and Leave resets everything.
 * The state is three indexes into the template: the open popup, the highlighted bar entry and the
 * highlighted item, which counts only while the open popup belongs to the highlighted bar entry.
 */
#include "platform/win/menu.h"

#include "platform/win/win_types.h"

namespace win {

char MenuMnemonic(const std::string& text) {
    // Stops one short of the end, so a trailing '&' marks nothing. A doubled '&' is skipped as a
    // pair: "A&&B&c" gives 'C'.
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != '&')
            continue;
        if (text[i + 1] == '&') {
            ++i;
            continue;
        }
        char c = text[i + 1];
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        return c;
    }
    return 0;
}

std::string MenuTextWithoutMarks(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '&') {
            out += text[i];
        } else if (i + 1 < text.size() && text[i + 1] == '&') {
            out += '&';
            ++i;
        }
    }
    return out;
}

std::optional<Menu::Position> Menu::Find(int command) const {
    // Popups and separators carry command 0, so 0 never names an entry that can be found.
    if (command == 0)
        return std::nullopt;
    for (int b = 0; b < int(tmpl_.items.size()); ++b) {
        const MenuItem& top = tmpl_.items[b];
        if (!top.IsPopup()) {
            if (!top.separator && top.command == command)
                return Position{b, -1};
            continue;
        }
        for (int i = 0; i < int(top.popup.size()); ++i)
            if (!top.popup[i].separator && top.popup[i].command == command)
                return Position{b, i};
    }
    return std::nullopt;
}

int Menu::HighlightedCommand() const {
    if (hiBar_ < 0 || hiBar_ >= int(tmpl_.items.size()))
        return 0;
    const MenuItem& top = tmpl_.items[hiBar_];
    if (!top.IsPopup())
        return top.command;
    // An entry of a closed popup gives 0, so moving along the bar alone chooses nothing.
    if (openBar_ != hiBar_ || hiItem_ < 0 || hiItem_ >= int(top.popup.size()))
        return 0;
    const MenuItem& item = top.popup[hiItem_];
    return item.separator || item.IsPopup() ? 0 : item.command;
}

void Menu::Enter() {
    active_ = true;
    openBar_ = -1;
    hiBar_ = tmpl_.items.empty() ? -1 : 0;
    hiItem_ = -1;
}

void Menu::Open(int bar) {
    active_ = true;
    // An index out of range leaves the highlight as it was, though menu mode is already on.
    if (bar < 0 || bar >= int(tmpl_.items.size()))
        return;
    hiBar_ = bar;
    hiItem_ = -1;
    openBar_ = tmpl_.items[bar].IsPopup() ? bar : -1;
}

void Menu::Highlight(int bar, int item) {
    Open(bar);
    if (openBar_ == bar && item >= 0 && item < int(tmpl_.items[bar].popup.size()) &&
        !tmpl_.items[bar].popup[item].separator)
        hiItem_ = item;
}

void Menu::Leave() {
    active_ = false;
    openBar_ = hiBar_ = hiItem_ = -1;
}

int Menu::NextSelectable(int bar, int from, int step) const {
    const auto& items = tmpl_.items[bar].popup;
    int n = int(items.size());
    if (n == 0)
        return -1;
    int i = from;
    // Wraps at both ends: with three items, a step of -1 from 0 gives (0 - 1 + 3) % 3 = 2. After n
    // steps the search is back at its start, so a lone selectable item finds itself, and a popup
    // of separators only gives -1.
    for (int k = 0; k < n; ++k) {
        i = (i + step + n) % n;
        if (!items[i].separator)
            return i;
    }
    return -1;
}

bool Menu::Navigate(int vk) {
    int n = int(tmpl_.items.size());
    if (!active_ || n == 0)
        return false;
    switch (vk) {
        case VK_LEFT:
        case VK_RIGHT: {
            // Left adds n - 1 instead of subtracting 1, which keeps the remainder from going
            // negative: with three entries, left from 0 gives 2.
            int bar = ((hiBar_ < 0 ? 0 : hiBar_) + (vk == VK_RIGHT ? 1 : n - 1)) % n;
            bool wasOpen = openBar_ >= 0;
            hiBar_ = bar;
            hiItem_ = -1;
            // An open popup moves along with the highlight, but passing a plain command closes it,
            // and the next popup then stays closed.
            openBar_ = wasOpen && tmpl_.items[bar].IsPopup() ? bar : -1;
            if (openBar_ >= 0)
                hiItem_ = NextSelectable(bar, -1, 1);
            return true;
        }
        case VK_DOWN:
        case VK_UP:
            if (hiBar_ < 0)
                hiBar_ = 0;
            if (!tmpl_.items[hiBar_].IsPopup())
                return true;
            if (openBar_ != hiBar_) {
                openBar_ = hiBar_;
                hiItem_ = NextSelectable(hiBar_, -1, 1);
            } else {
                // Up with no item highlighted starts from 0, not -1, so that the step back wraps
                // to the last item.
                hiItem_ = NextSelectable(hiBar_, hiItem_ < 0 ? (vk == VK_DOWN ? -1 : 0) : hiItem_,
                                         vk == VK_DOWN ? 1 : -1);
            }
            return true;
        default:
            return false;
    }
}

}  // namespace win
