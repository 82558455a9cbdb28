// Text in the DOS code page 850, the console's character set, with the conversions the
// program needs at its edges: host names (UTF-8) and DOS paths (ANSI 1252) into OEM, and
// OEM into UTF-8 for a UTF-8 terminal.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace zaptree {

// Unicode code point of each OEM byte 0x80..0xFF.
inline constexpr std::array<char32_t, 128> kOemHigh = {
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

// Code points of the ANSI bytes 0x80..0x9F (the rest of 1252 is Latin-1); the bytes Windows
// leaves undefined keep the C1 control of the same value.
inline constexpr std::array<char32_t, 32> kAnsiHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

inline constexpr char32_t kBadUtf8 = 0xFFFFFFFF;

// The OEM byte of a code point, or -1 when code page 850 cannot hold it.
constexpr int CodePointToOem(char32_t cp) {
    if (cp < 0x80)
        return int(cp);
    for (int i = 0; i < 128; ++i)
        if (kOemHigh[i] == cp)
            return 0x80 + i;
    return -1;
}

// Decodes one UTF-8 sequence at s[i] and advances i; kBadUtf8 (i advanced by one byte)
// for a malformed sequence.
constexpr char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return kBadUtf8;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 2) {
            ++i;
            return kBadUtf8;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += len;
    return cp;
}

// OEM bytes to UTF-8; every byte has a code point.
std::string OemToUtf8(std::string_view oem);
// UTF-8 (host names) to OEM; what 850 cannot hold, and malformed bytes, become '?'.
std::string Utf8ToOem(std::string_view utf8);
// ANSI 1252 (DOS paths of the DOS world) to OEM; what 850 cannot hold becomes '?'.
std::string AnsiToOem(std::string_view ansi);
// ANSI 1252 to UTF-8.
std::string AnsiToUtf8(std::string_view ansi);

namespace detail {
template <std::size_t N>
struct Utf8Literal {
    char text[N]{};
    consteval Utf8Literal(const char (&s)[N]) {
        for (std::size_t i = 0; i < N; ++i)
            text[i] = s[i];
    }
};

template <std::size_t N>
struct OemBytes {
    char bytes[N]{};
    std::size_t size = 0;
};

template <std::size_t N>
consteval OemBytes<N> ToOem(const char (&s)[N]) {
    OemBytes<N> out;
    std::string_view sv(s, N - 1);
    std::size_t i = 0;
    while (i < sv.size()) {
        int b = CodePointToOem(DecodeUtf8(sv, i));
        if (b < 0)
            throw "literal holds a character that code page 850 cannot hold";
        out.bytes[out.size++] = static_cast<char>(b);
    }
    return out;
}

template <Utf8Literal L>
inline constexpr OemBytes<sizeof(L.text)> kOem = ToOem(L.text);
}  // namespace detail

namespace literals {
// "Lösche"_oem: the code page 850 bytes of a UTF-8 literal, converted at compile time.
template <detail::Utf8Literal L>
std::string operator""_oem() {
    const auto& o = detail::kOem<L>;
    return std::string(o.bytes, o.size);
}
}  // namespace literals

}  // namespace zaptree
