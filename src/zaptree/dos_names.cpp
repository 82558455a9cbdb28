// Short names as DOSBox makes them: blanks and leading dots dropped, the base up to the first
// dot cut so that "~" and the number fit into eight characters, the extension after the last
// dot cut to three; the number one more than that of the last short name made before in this
// directory (in sorted order) that compares alike as DOSBox compares them. Valid 8.3 names
// keep their names first; a made name one of them holds takes the next number.
#include "zaptree/dos_names.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <utility>

#include "zaptree/oem_text.h"

namespace zaptree {

namespace {

constexpr std::size_t kBaseLength = 8;
constexpr std::size_t kExtensionLength = 3;
constexpr std::size_t kMaxNumberDigits = kBaseLength - 2;

bool IsRefused(unsigned char c) {
    return c < 0x20 || c == 0x7F || std::strchr("<>|\"*?:/\\%", c) != nullptr;
}

bool IsShowable(const std::string& ansi) {
    return std::none_of(ansi.begin(), ansi.end(),
                        [](char c) { return IsRefused(static_cast<unsigned char>(c)); });
}

std::optional<std::string> As83Name(std::string name) {
    if (name.size() > 1 && name.back() == '.' && name.find('.') == name.size() - 1)
        name.pop_back();
    if (name.empty() || name == "." || name == ".." || name.front() == '.')
        return std::nullopt;
    for (char c : name)
        if (c == ' ' || IsRefused(static_cast<unsigned char>(c)))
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

std::size_t TildeAt(const std::string& made) {
    return std::min(made.find('~'), made.size());
}
std::size_t NumberSize(const std::string& made, std::size_t tilde) {
    return std::min(made.find('.', tilde), made.size()) - tilde;
}
std::size_t BaseOf(const std::string& name) {
    return std::min(std::min(name.find('.'), name.size()), kBaseLength);
}

// DOSBox's comparison of a name with a short name made before it.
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

class ShortNames {
  public:
    std::set<std::string> taken;

    std::string Make(const std::string& name) {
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
            made_.insert(std::upper_bound(made_.begin(), made_.end(), std::pair(made, 0u)),
                         std::pair(made, number));
            return made;
        }
    }

  private:
    // Halving over the sorted list as DOSBox does; from an equal one on, the last equal one.
    unsigned NextNumber(const std::string& name) const {
        long low = 0, high = static_cast<long>(made_.size()) - 1;
        while (low <= high) {
            const long mid = (low + high) / 2;
            const int res = CompareWithShort(name, made_[std::size_t(mid)].first);
            if (res > 0) {
                low = mid + 1;
            } else if (res < 0) {
                high = mid - 1;
            } else {
                std::size_t at = std::size_t(mid);
                while (at + 1 < made_.size() && CompareWithShort(name, made_[at + 1].first) == 0)
                    ++at;
                return made_[at].second + 1;
            }
        }
        return 1;
    }

    std::vector<std::pair<std::string, unsigned>> made_;  // sorted by name
};

}  // namespace

std::optional<std::string> Utf8ToAnsi(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = DecodeUtf8(utf8, i);
        if (cp == kBadUtf8)
            return std::nullopt;
        if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
            out += static_cast<char>(cp);
            continue;
        }
        auto at = std::find(kAnsiHigh.begin(), kAnsiHigh.end(), cp);
        if (at == kAnsiHigh.end())
            return std::nullopt;
        out += static_cast<char>(0x80 + (at - kAnsiHigh.begin()));
    }
    return out;
}

std::string UpperDos(std::string_view ansi) {
    std::string out(ansi);
    for (char& ch : out) {
        const auto c = static_cast<unsigned char>(ch);
        if (c >= 'a' && c <= 'z')
            ch = static_cast<char>(c - 'a' + 'A');
        else if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
            ch = static_cast<char>(c - 0x20);
    }
    return out;
}

std::vector<std::string> DosNamesOf(const std::vector<std::string>& hostNames) {
    const std::size_t count = hostNames.size();
    std::vector<std::string> names(count);
    std::vector<std::optional<std::string>> upper(count);
    std::vector<bool> named(count, false);
    std::vector<std::size_t> plain;
    for (std::size_t i = 0; i < count; ++i) {
        upper[i] = Utf8ToAnsi(hostNames[i]);
        if (!upper[i])
            continue;
        *upper[i] = UpperDos(*upper[i]);
        if (auto name = As83Name(*upper[i])) {
            names[i] = std::move(*name);
            named[i] = true;
            plain.push_back(i);
        }
    }
    // Of two valid names that differ in case only, the first in the directory's order keeps it.
    std::stable_sort(plain.begin(), plain.end(),
                     [&](std::size_t a, std::size_t b) { return names[a] < names[b]; });
    for (std::size_t k = 1; k < plain.size(); ++k)
        if (names[plain[k]] == names[plain[k - 1]])
            named[plain[k]] = false;
    ShortNames maker;
    for (std::size_t i : plain)
        if (named[i])
            maker.taken.insert(names[i]);
    for (std::size_t i = 0; i < count; ++i) {
        if (named[i])
            continue;
        if (!upper[i]) {
            // Unshown, it takes its number all the same, as in DOSBox, which sees its bytes.
            std::string ascii = hostNames[i];
            for (char& c : ascii)
                if (c >= 'a' && c <= 'z')
                    c = static_cast<char>(c - 'a' + 'A');
            maker.Make(ascii);
            names[i].clear();
            continue;
        }
        std::string made = maker.Make(*upper[i]);
        names[i] = IsShowable(*upper[i]) ? std::move(made) : std::string();
    }
    return names;
}

}  // namespace zaptree
