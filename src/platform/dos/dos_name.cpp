// Valid DOS names, and the short names of host names that are not.
//
// A short name is made as DOSBox makes it, so that a DOS program run there finds the same
// file under the same name: blanks dropped, leading dots dropped, the base up to the first
// dot cut so that "~" and the number fit into eight characters, the extension taken after
// the last dot and cut to three. The number follows those of the short names made before
// in this directory that begin alike, found as DOSBox finds them. The valid 8.3 names keep
// their names first, and a made name that one of them already holds takes the next number.
#include "platform/dos/dos_name.h"

#include <ext/pb_ds/assoc_container.hpp>
#include <ext/pb_ds/tree_policy.hpp>

#include <algorithm>
#include <cstring>
#include <functional>
#include <unordered_map>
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

// What DOSBox compares of a made short name: the text before its "~" and the length of "~"
// and the number.
std::size_t TildeAt(const std::string& made) {
    return std::min(made.find('~'), made.size());
}
std::size_t NumberSize(const std::string& made, std::size_t tilde) {
    return std::min(made.find('.', tilde), made.size()) - tilde;
}
// The base length DOSBox takes of a name: up to its first dot, at most eight.
std::size_t BaseOf(const std::string& name) {
    return std::min(std::min(name.find('.'), name.size()), kBaseLength);
}

// DOSBox's comparison of a name with a short name made before: up to the "~", or, for a
// name whose base is longer, as far as its base fits beside that short name's number.
int CompareWithShort(const std::string& name, const std::string& made) {
    const std::size_t tilde = TildeAt(made);
    if (tilde == made.size())
        return std::strcmp(name.c_str(), made.c_str());
    std::size_t count = tilde;
    const std::size_t numberSize = NumberSize(made, tilde);
    const std::size_t base = BaseOf(name);
    if (base > count + numberSize)
        count = base - numberSize;
    return std::strncmp(name.c_str(), made.c_str(), count);
}

struct ShortNameMaker {
    std::unordered_set<std::string> taken;
    // The short names made so far with their numbers, sorted by name and reached by place,
    // as DOSBox keeps them in a sorted list.
    __gnu_pbds::tree<std::string, unsigned, std::less<std::string>, __gnu_pbds::rb_tree_tag,
                     __gnu_pbds::tree_order_statistics_node_update>
        madeNames;
    // For each text before a "~", the shortest "~" and number after it. The made names that
    // share that text stand together in the sorted list.
    std::unordered_map<std::string, std::size_t> shortestNumber;

    // One more than the number of the last made name (in sorted order) that compares equal,
    // looked for by halving as DOSBox looks for it, and from there onwards.
    unsigned NextNumber(const std::string& name) const {
        long low = 0, high = static_cast<long>(madeNames.size()) - 1;
        while (low <= high) {
            const long mid = (low + high) / 2;
            auto it = madeNames.find_by_order(static_cast<std::size_t>(mid));
            const int res = CompareWithShort(name, it->first);
            if (res > 0)
                low = mid + 1;
            else if (res < 0)
                high = mid - 1;
            else
                return LastEqualFrom(name, it) + 1;
        }
        return 1;
    }

    // The number of the last of the names from `it` on that all compare equal. A group of
    // names with the same text before "~" compares alike when every one of them is compared
    // only that far: such a group is passed in one step.
    template <typename It>
    unsigned LastEqualFrom(const std::string& name, It it) const {
        const std::size_t base = BaseOf(name);
        unsigned found = 0;
        do {
            found = it->second;
            const std::size_t tilde = TildeAt(it->first);
            auto shortest = tilde < it->first.size()
                                ? shortestNumber.find(it->first.substr(0, tilde))
                                : shortestNumber.end();
            if (shortest != shortestNumber.end() && base <= tilde + shortest->second) {
                const std::string after = it->first.substr(0, tilde) + '\x7F';
                auto end = madeNames.lower_bound(after);
                found = std::prev(end)->second;
                it = end;
            } else {
                ++it;
            }
        } while (it != madeNames.end() && CompareWithShort(name, it->first) == 0);
        return found;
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
            if (!taken.insert(made).second)
                continue;
            madeNames.insert({made, number});
            const std::size_t tilde = TildeAt(made);
            auto [at, added] =
                shortestNumber.try_emplace(made.substr(0, tilde), NumberSize(made, tilde));
            if (!added)
                at->second = std::min(at->second, NumberSize(made, tilde));
            return made;
        }
    }
};

// A valid 8.3 name in DOS's capitals, as most names are: taken as it is.
bool IsPlainDosName(std::string_view name) {
    if (name.empty() || name.size() > kBaseLength + 1 + kExtensionLength || name.front() == '.')
        return false;
    std::size_t dot = std::string_view::npos;
    for (std::size_t i = 0; i < name.size(); ++i) {
        const auto c = static_cast<unsigned char>(name[i]);
        if (c == '.') {
            if (dot != std::string_view::npos)
                return false;
            dot = i;
        } else if (c <= ' ' || c >= 0x7F || (c >= 'a' && c <= 'z') || IsRefused(c)) {
            return false;
        }
    }
    if (dot == std::string_view::npos)
        return name.size() <= kBaseLength;
    const std::size_t extension = name.size() - dot - 1;
    return dot <= kBaseLength && extension >= 1 && extension <= kExtensionLength;
}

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
    const std::size_t count = hostNames.size();
    std::vector<std::string> names(count);
    // Each name in ANSI and DOS upper case; nullopt when ANSI cannot hold it.
    std::vector<std::optional<std::string>> upper(count);
    std::vector<bool> named(count, false);
    std::vector<std::uint32_t> plain;
    bool shortNames = false;
    bool mayMeet = false;
    for (std::size_t i = 0; i < count; ++i) {
        if (IsPlainDosName(hostNames[i])) {
            upper[i] = std::string(hostNames[i]);
            names[i] = *upper[i];
            named[i] = true;
            plain.push_back(static_cast<std::uint32_t>(i));
            continue;
        }
        upper[i] = Utf8ToAnsi(hostNames[i]);
        if (!upper[i])
            continue;
        bool changed = false;
        for (char& c : *upper[i]) {
            const char u = UpperDosChar(c);
            changed |= u != c;
            c = u;
        }
        if (auto name = As83Name(*upper[i])) {
            // Host names differ from each other: two 8.3 names can meet only where case or
            // a trailing dot was dropped.
            mayMeet |= changed || name->size() != upper[i]->size();
            names[i] = std::move(*name);
            named[i] = true;
            plain.push_back(static_cast<std::uint32_t>(i));
        } else if (IsShowable(*upper[i])) {
            shortNames = true;
        }
    }
    // Valid 8.3 names keep their names; of two that differ in case only, the first in the
    // directory's order.
    std::unordered_set<std::string_view> seen;
    if (mayMeet)
        seen.reserve(plain.size());
    for (std::uint32_t i : mayMeet ? plain : std::vector<std::uint32_t>()) {
        if (!seen.insert(names[i]).second) {
            named[i] = false;
            shortNames = true;
        }
    }
    if (!shortNames)
        return names;

    // Then the short names, in the order of the directory. A name that cannot be shown takes
    // its number all the same, as it does in DOSBox, which sees its bytes.
    ShortNameMaker maker;
    for (std::uint32_t i : plain)
        if (named[i])
            maker.taken.insert(names[i]);
    for (std::size_t i = 0; i < count; ++i) {
        if (named[i])
            continue;
        if (!upper[i]) {
            maker.Make(UpperAscii(hostNames[i]));
            continue;
        }
        std::string made = maker.Make(*upper[i]);
        names[i] = IsShowable(*upper[i]) ? std::move(made) : std::string();
    }
    return names;
}

}  // namespace dos
