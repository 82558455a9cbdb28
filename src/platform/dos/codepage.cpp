/*
 * Converts texts between UTF-8 and the one-byte ANSI and OEM code pages by way of Unicode code
 * points. Towards UTF-8, each byte is mapped to its code point and written by AppendUtf8. Back
 * from UTF-8, DecodeUtf8 yields the code points, and the first one that is malformed or has no
 * byte in the target page makes the whole result nullopt.
 */
#include "platform/dos/codepage.h"

#include <algorithm>

namespace dos {

namespace {
// Code page 850, bytes 0x80..0xFF.
constexpr char32_t kOemHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF,
    0x00EE, 0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA,
    0x00F1, 0x00D1, 0x00AA, 0x00BA, 0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0, 0x00A9, 0x2563, 0x2551, 0x2557,
    0x255D, 0x00A2, 0x00A5, 0x2510, 0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4, 0x00F0, 0x00D0, 0x00CA, 0x00CB,
    0x00C8, 0x0131, 0x00CD, 0x00CE, 0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE, 0x00DE, 0x00DA, 0x00DB, 0x00D9,
    0x00FD, 0x00DD, 0x00AF, 0x00B4, 0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0};
}  // namespace

// Writes one to four bytes by the size of the code point: the lead byte carries the length and the
// top bits, each further byte six more bits. 0x2550 becomes E2 95 90. The value is not checked, so
// callers must filter out DecodeUtf8's error value first.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    out.reserve(ansi.size());
    for (char c : ansi)
        AppendUtf8(out, AnsiToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

std::string LowerAnsi(std::string_view ansi) {
    std::string out(ansi);
    for (char& ch : out) {
        const unsigned char c = static_cast<unsigned char>(ch);
        // Small letters lie 0x20 above their capitals here, so 0xC4 becomes 0xE4. Bytes 0x80..0x9F
        // do not follow that spacing and stay as they are.
        if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7))
            ch = static_cast<char>(c + 0x20);
    }
    return out;
}

std::optional<std::string> Utf8ToAnsi(std::string_view utf8) {
    // ASCII is the same in both.
    if (std::all_of(utf8.begin(), utf8.end(), [](char c) { return (c & 0x80) == 0; }))
        return std::string(utf8);
    std::string out;
    // Room enough: a character takes at least one byte in UTF-8 and exactly one in ANSI.
    out.reserve(utf8.size());
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = DecodeUtf8(utf8, i);
        int b = cp == 0xFFFFFFFF ? -1 : CodePointToAnsi(cp);
        if (b < 0)
            return std::nullopt;
        out += static_cast<char>(b);
    }
    return out;
}

std::string OemToUtf8(std::string_view oem) {
    std::string out;
    out.reserve(oem.size());
    for (char c : oem) {
        // Unsigned, since a negative char would count as below 0x80 and never reach the table.
        // 0x81 takes kOemHigh[1], which is 0x00FC.
        auto b = static_cast<unsigned char>(c);
        AppendUtf8(out, b < 0x80 ? char32_t(b) : kOemHigh[b - 0x80]);
    }
    return out;
}

std::optional<std::string> Utf8ToOem(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    while (i < utf8.size()) {
        char32_t cp = DecodeUtf8(utf8, i);
        if (cp == 0xFFFFFFFF)
            return std::nullopt;
        if (cp < 0x80) {
            out += static_cast<char>(cp);
            continue;
        }
        // The index in the table is the byte less 0x80: 0x00FF stands at index 24 and gives 0x98.
        // A code point that is not there, such as 0x20AC, ends the conversion.
        int found = -1;
        for (int k = 0; k < 128; ++k)
            if (kOemHigh[k] == cp)
                found = 0x80 + k;
        if (found < 0)
            return std::nullopt;
        out += static_cast<char>(found);
    }
    return out;
}

}  // namespace dos
