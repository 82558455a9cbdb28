// DOS wildcard matching. A mask and a name are each split into base name and extension at
// the last dot; '*' matches the rest of its part (what follows it in the mask is ignored,
// as DOS ignores it) and '?' matches one character or the end of the part.
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace dos {

namespace {

bool MatchPart(std::string_view mask, std::string_view part) {
    std::size_t i = 0;
    for (char m : mask) {
        if (m == '*')
            return true;
        if (m == '?') {
            if (i < part.size())
                ++i;
            continue;
        }
        if (i >= part.size() || UpperDosChar(m) != UpperDosChar(part[i]))
            return false;
        ++i;
    }
    return i == part.size();
}

void Split(std::string_view s, std::string_view& base, std::string_view& ext) {
    // "." and ".." are names of their own, without an extension.
    auto dot = (s == "." || s == "..") ? std::string_view::npos : s.rfind('.');
    if (dot == std::string_view::npos) {
        base = s;
        ext = {};
    } else {
        base = s.substr(0, dot);
        ext = s.substr(dot + 1);
    }
}

}  // namespace

bool WildcardMatch(std::string_view mask, std::string_view name) {
    if (mask.empty())
        return false;
    std::string_view maskBase, maskExt, nameBase, nameExt;
    Split(mask, maskBase, maskExt);
    Split(name, nameBase, nameExt);
    return MatchPart(maskBase, nameBase) && MatchPart(maskExt, nameExt);
}

}  // namespace dos
