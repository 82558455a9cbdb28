// Valid DOS names, and the short names of host names that are not.
//
// A short name is made as DOSBox makes it, so that a DOS program run there finds the same
// file under the same name: blanks dropped, leading dots dropped, the base up to the first
// dot cut so that "~" and the number fit into eight characters, the extension taken after
// the last dot and cut to three. The number follows those of the short names made before
// in this directory that begin alike, found as DOSBox finds them. The valid 8.3 names keep
// their names first, and a made name that one of them already holds takes the next number.
#include "platform/dos/dos_name.h"

#include <algorithm>
#include <cstring>
#include <unordered_set>

#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"

namespace dos {

namespace {

constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;
// At least one character of the base stays beside "~" and the number.
constexpr std::size_t kMaxNumberDigits = kBaseLength - 2;

// A character that a batch line or DOS itself would misread; a name holding one is refused.
bool IsRefused(unsigned char c) {
    if (c < 0x20 || c == 0x7F)
        return true;
    switch (c) {
        case '<':
        case '>':
        case '|':
        case '"':
        case '*':
        case '?':
        case ':':
        case '/':
        case '\\':
        case '%':
            return true;
        default:
            return false;
    }
}

// Shown under some name: nothing refused but blanks, which a short name drops.
bool IsShowable(std::string_view ansi) {
    return std::none_of(ansi.begin(), ansi.end(),
                        [](char c) { return IsRefused(static_cast<unsigned char>(c)); });
}

// DOSBox's comparison of a name with a short name made before: up to the "~", or, for a
// name whose base is longer, as far as its base fits beside that short name's number.
int CompareWithShort(const std::string& name, const std::string& made) {
    const std::size_t tilde = made.find('~');
    if (tilde == std::string::npos)
        return std::strcmp(name.c_str(), made.c_str());
    std::size_t count = tilde;
    const std::size_t numberSize = std::min(made.find('.', tilde), made.size()) - tilde;
    const std::size_t base = std::min(std::min(name.find('.'), name.size()), kBaseLength);
    if (base > count + numberSize)
        count = base - numberSize;
    return std::strncmp(name.c_str(), made.c_str(), count);
}

struct ShortNameMaker {
    std::unordered_set<std::string> Taken;
    // The short names made so far with their numbers, sorted by name.
    std::vector<std::pair<std::string, unsigned>> Made;

    // One more than the number of the last made name (in sorted order) that compares equal,
    // looked for by halving as DOSBox looks for it.
    unsigned NextNumber(const std::string& name) const {
        long low = 0, high = static_cast<long>(Made.size()) - 1;
        unsigned found = 0;
        while (low <= high) {
            long mid = (low + high) / 2;
            const int res = CompareWithShort(name, Made[static_cast<std::size_t>(mid)].first);
            if (res > 0) {
                low = mid + 1;
            } else if (res < 0) {
                high = mid - 1;
            } else {
                do {
                    found = Made[static_cast<std::size_t>(mid)].second;
                    ++mid;
                } while (static_cast<std::size_t>(mid) < Made.size() &&
                         CompareWithShort(name, Made[static_cast<std::size_t>(mid)].first) == 0);
                break;
            }
        }
        return found + 1;
    }

    // The short name of `name` (upper case, as DOS or DOSBox sees it); empty when nothing
    // of its base is left to copy.
    std::string Make(std::string_view name) {
        std::string tmp;
        for (char c : name)
            if (c != ' ')
                tmp += c;
        tmp.erase(0, tmp.find_first_not_of('.'));
        const std::size_t dot = tmp.find('.');
        const std::size_t length = dot == std::string::npos ? tmp.size() : dot;
        if (length == 0)
            return {};
        const std::string extension = dot == std::string::npos
                                          ? std::string()
                                          : tmp.substr(tmp.rfind('.'), 1 + kExtensionLength);
        // A name some other entry holds already takes the next number.
        for (unsigned number = NextNumber(tmp);; ++number) {
            const std::string digits = std::to_string(number);
            if (digits.size() > kMaxNumberDigits)
                return {};
            const std::size_t copied = std::min(length, kBaseLength - 1 - digits.size());
            std::string made = tmp.substr(0, copied) + "~" + digits + extension;
            if (made.back() == '.')
                made.pop_back();
            if (!Taken.insert(made).second)
                continue;
            auto at = std::upper_bound(
                Made.begin(), Made.end(), made,
                [](const std::string& a, const std::pair<std::string, unsigned>& b) {
                    return a < b.first;
                });
            Made.insert(at, {made, number});
            return made;
        }
    }
};

}  // namespace

bool IsValidDosName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        if (c == ' ' || IsRefused(c))
            return false;
    }
    return true;
}

std::optional<std::string> As83Name(std::string_view upper) {
    std::string name(upper);
    if (name.size() > 1 && name.back() == '.' && name.find('.') == name.size() - 1)
        name.pop_back();
    if (!IsValidDosName(name) || name.front() == '.')
        return std::nullopt;
    const std::size_t dot = name.find('.');
    if (dot == std::string::npos)
        return name.size() <= kBaseLength ? std::optional(name) : std::nullopt;
    const std::size_t extension = name.size() - dot - 1;
    if (dot > kBaseLength || extension == 0 || extension > kExtensionLength ||
        name.find('.', dot + 1) != std::string::npos)
        return std::nullopt;
    return name;
}

std::vector<std::string> DosNamesOf(const std::vector<std::string_view>& hostNames) {
    std::vector<std::string> names(hostNames.size());
    std::vector<std::optional<std::string>> ansi(hostNames.size());
    ShortNameMaker maker;
    maker.Taken.reserve(hostNames.size());
    std::vector<bool> named(hostNames.size(), false);
    // Valid 8.3 names first: they keep their names, the first of two that differ in case only.
    for (std::size_t i = 0; i < hostNames.size(); ++i) {
        ansi[i] = Utf8ToAnsi(hostNames[i]);
        if (!ansi[i])
            continue;
        *ansi[i] = UpperDos(*ansi[i]);
        auto plain = As83Name(*ansi[i]);
        if (plain && maker.Taken.insert(*plain).second) {
            names[i] = std::move(*plain);
            named[i] = true;
        }
    }
    // Then the short names, in the order of the directory. A name that cannot be shown takes
    // its number all the same, as it does in DOSBox, which sees its bytes.
    for (std::size_t i = 0; i < hostNames.size(); ++i) {
        if (named[i])
            continue;
        if (!ansi[i]) {
            maker.Make(UpperAscii(hostNames[i]));
            continue;
        }
        std::string made = maker.Make(*ansi[i]);
        if (IsShowable(*ansi[i]))
            names[i] = std::move(made);
    }
    return names;
}

}  // namespace dos
