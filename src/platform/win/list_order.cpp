/*
 * Orders ANSI text as a sorted list box does by mapping each byte through one table of 256 ranks.
 * MakeRanks builds the table from ListFold, which brings both cases of a letter to one byte, and
 * CharClass, which groups the folded bytes. ListCompare reads the ranks directly while the key
 * functions write them out, so comparing keys and comparing texts agree because they share the
 * table.
 */
#include "platform/win/list_order.h"

#include <algorithm>
#include <array>

namespace win {

namespace {

// Punctuation and symbols sort before digits, digits before letters.
int CharClass(unsigned char folded) {
    // The argument must already be folded: a plain 'a' would fall through to class 0.
    if (folded >= '0' && folded <= '9')
        return 1;
    if (folded >= 'A' && folded <= 'Z')
        return 2;
    // 0xD7, the multiplication sign, lies among the accented capitals but is a symbol.
    if ((folded >= 0xC0 && folded <= 0xDE && folded != 0xD7) || folded == 0x8A || folded == 0x8C ||
        folded == 0x8E || folded == 0x9F || folded == 0xDF)
        return 2;
    return 0;
}

// Each byte's place among the folded characters in list order: characters that fold alike
// share a place.
std::array<unsigned char, 256> MakeRanks() {
    std::array<int, 256> folded{};
    for (int c = 0; c < 256; ++c)
        folded[std::size_t(c)] = ListFold(static_cast<unsigned char>(c));
    std::array<int, 256> order{};
    for (int c = 0; c < 256; ++c)
        order[std::size_t(c)] = c;
    auto before = [](int x, int y) {
        int cx = CharClass(static_cast<unsigned char>(x));
        int cy = CharClass(static_cast<unsigned char>(y));
        // The values are distinct, so the tie-break by byte leaves no equal elements and std::sort
        // gives one fixed result.
        return cx != cy ? cx < cy : x < y;
    };
    std::sort(order.begin(), order.end(), before);
    std::array<unsigned char, 256> placeOfFolded{};
    // Symbols take places 0 to 184, digits 185 to 194 and letters 195 to 255, so '0' gets 185 and
    // 'A' 195. Places of unfolded bytes such as 'a' stay unused.
    for (int i = 0; i < 256; ++i)
        placeOfFolded[std::size_t(order[std::size_t(i)])] = static_cast<unsigned char>(i);
    std::array<unsigned char, 256> ranks{};
    for (int c = 0; c < 256; ++c)
        ranks[std::size_t(c)] = placeOfFolded[std::size_t(folded[std::size_t(c)])];
    return ranks;
}

const std::array<unsigned char, 256>& Ranks() {
    static const std::array<unsigned char, 256> ranks = MakeRanks();
    return ranks;
}

}  // namespace

unsigned char ListFold(unsigned char c) {
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 'A';
    // 0xF7, the division sign, is left out; otherwise it would fold onto 0xD7.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return c - 0x20;
    if (c == 0x9A || c == 0x9C || c == 0x9E)
        return c - 0x10;
    // Subtracting 0x20 here would give 0xDF, which is a different letter.
    if (c == 0xFF)
        return 0x9F;
    return c;
}

// The places of the ranks are the order of CharClass, then of the folded characters.
int ListCompare(std::string_view a, std::string_view b) {
    const auto& ranks = Ranks();
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        // The cast matters where char is signed: a byte from 0x80 up would otherwise become a huge
        // index.
        const unsigned char x = ranks[static_cast<unsigned char>(a[i])];
        const unsigned char y = ranks[static_cast<unsigned char>(b[i])];
        if (x != y)
            return x < y ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    return a.size() < b.size() ? -1 : 1;
}

std::string ListSortKey(std::string_view text) {
    std::string key;
    AppendListSortKey(key, text);
    return key;
}

// `text` must not point into `out`, since the resize may move its buffer. "a1" appends the bytes
// 195 and 185.
void AppendListSortKey(std::string& out, std::string_view text) {
    const auto& ranks = Ranks();
    const std::size_t at = out.size();
    out.resize(at + text.size());
    for (std::size_t i = 0; i < text.size(); ++i)
        out[at + i] = static_cast<char>(ranks[static_cast<unsigned char>(text[i])]);
}

}  // namespace win
