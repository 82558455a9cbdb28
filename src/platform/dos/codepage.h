// Code pages of the DOS world: Windows ANSI (1252) and DOS OEM (850), to and from UTF-8.
//
// The program holds its texts as ANSI bytes in std::string. German literals are written
// readably in the UTF-8 source and turned into ANSI bytes at compile time:
//
//     const std::string kHeader = "Gewählte Dateien/Maske:"_ansi;
//
// Conversion to UTF-8 happens only at the edges (frontends, transcript, host file names).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

// Unicode code point of each ANSI byte 0x80..0x9F (the rest of 1252 is Latin-1). The five
// bytes Windows leaves undefined map to the C1 control of the same value, so that every
// byte survives a round trip through UTF-8.
inline constexpr std::array<char32_t, 32> kAnsiHigh = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

constexpr char32_t AnsiToCodePoint(unsigned char c) {
    return (c >= 0x80 && c < 0xA0) ? kAnsiHigh[c - 0x80] : char32_t(c);
}

// The ANSI byte of a code point, or -1 when 1252 cannot hold it.
constexpr int CodePointToAnsi(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF))
        return int(cp);
    for (int i = 0; i < 32; ++i)
        if (kAnsiHigh[i] == cp)
            return 0x80 + i;
    return -1;
}

// Decodes one UTF-8 sequence at s[i]; advances i. Returns 0xFFFFFFFF on a malformed sequence
// (i then advances by one byte).
constexpr char32_t DecodeUtf8(std::string_view s, std::size_t& i) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
        ++i;
        return 0xFFFFFFFF;
    }
    char32_t cp = len == 1 ? c : len == 2 ? (c & 0x1F) : len == 3 ? (c & 0x0F) : (c & 0x07);
    for (int k = 1; k < len; ++k) {
        unsigned char cc = static_cast<unsigned char>(s[i + k]);
        if ((cc >> 6) != 2) {
            ++i;
            return 0xFFFFFFFF;
        }
        cp = (cp << 6) | (cc & 0x3F);
    }
    i += len;
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp);

// ANSI bytes to UTF-8; every byte has a code point, so this never fails.
std::string AnsiToUtf8(std::string_view ansi);
// UTF-8 to ANSI; nullopt when a character has no ANSI byte or the text is not UTF-8.
std::optional<std::string> Utf8ToAnsi(std::string_view utf8);

// Lower case of ANSI text as Windows shows names in lower case: A-Z and the capitals
// 0xC0-0xDE (but the multiplication sign 0xD7) become their small letters.
std::string LowerAnsi(std::string_view ansi);

// OEM (code page 850) bytes to UTF-8 and back, for console programs.
std::string OemToUtf8(std::string_view oem);
std::optional<std::string> Utf8ToOem(std::string_view utf8);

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
struct AnsiText {
    char bytes[N]{};
    std::size_t size = 0;
};

template <std::size_t N>
consteval AnsiText<N> ToAnsi(const char (&s)[N]) {
    AnsiText<N> out;
    std::string_view sv(s, N - 1);
    std::size_t i = 0;
    while (i < sv.size()) {
        char32_t cp = DecodeUtf8(sv, i);
        int b = CodePointToAnsi(cp);
        if (b < 0)
            throw "literal holds a character that ANSI (1252) cannot hold";
        out.bytes[out.size++] = static_cast<char>(b);
    }
    return out;
}

template <Utf8Literal L>
inline constexpr AnsiText<sizeof(L.text)> kAnsi = ToAnsi(L.text);
}  // namespace detail

namespace literals {
// "Gewählte Dateien"_ansi: the ANSI bytes of a UTF-8 literal, converted at compile time.
template <detail::Utf8Literal L>
std::string operator""_ansi() {
    const auto& a = detail::kAnsi<L>;
    return std::string(a.bytes, a.size);
}
}  // namespace literals

}  // namespace dos

using namespace dos::literals;  // NOLINT: the literal is used everywhere
