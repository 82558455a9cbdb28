/*
 * Maps ANSI bytes to code page 850 through one 256-entry table, which AnsiToOem and OemCanHold
 * both read, so the two agree on which characters are missing.
 */
#include "platform/command/oem_text.h"

#include <array>

#include "platform/dos/codepage.h"

namespace command {

namespace {

// OEM byte of each ANSI byte, or -1 where code page 850 has none.
const std::array<int, 256>& OemOfAnsi() {
    // Built at the first call and reused afterwards.
    static const std::array<int, 256> table = [] {
        std::array<int, 256> t{};
        for (int b = 0; b < 256; ++b) {
            std::string utf8;
            dos::AppendUtf8(utf8, dos::AnsiToCodePoint(static_cast<unsigned char>(b)));
            auto oem = dos::Utf8ToOem(utf8);
            // The unsigned cast keeps high bytes apart from the -1 mark: ANSI 0xE4 (ä) becomes
            // 0x84, stored as 132 and not as -124.
            t[b] = oem && oem->size() == 1 ? static_cast<unsigned char>((*oem)[0]) : -1;
        }
        return t;
    }();
    return table;
}

}  // namespace

std::string AnsiToOem(std::string_view ansi) {
    const auto& table = OemOfAnsi();
    std::string out;
    out.reserve(ansi.size());
    for (char c : ansi) {
        int b = table[static_cast<unsigned char>(c)];
        out += b < 0 ? '?' : static_cast<char>(b);
    }
    return out;
}

bool OemCanHold(std::string_view ansi) {
    const auto& table = OemOfAnsi();
    for (char c : ansi)
        if (table[static_cast<unsigned char>(c)] < 0)
            return false;
    return true;
}

}  // namespace command
