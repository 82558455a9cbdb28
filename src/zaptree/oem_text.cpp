/*
 * Converts between code page 850, ANSI 1252 and UTF-8, one character at a time, with a Unicode
 * code point as the step between. Tables or DecodeUtf8 supply the code point, which is then
 * written as UTF-8 or looked up as an OEM byte.
 */
#include "zaptree/oem_text.h"

namespace zaptree {

namespace {

// The code point's size picks one to four bytes: 0xE4 becomes 0xC3 0xA4.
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

char32_t AnsiCodePoint(unsigned char c) {
    return (c >= 0x80 && c < 0xA0) ? kAnsiHigh[c - 0x80] : char32_t(c);
}

char OemOrQuestionMark(char32_t cp) {
    int b = CodePointToOem(cp);
    return b < 0 ? '?' : static_cast<char>(b);
}

}  // namespace

std::string OemToUtf8(std::string_view oem) {
    std::string out;
    out.reserve(oem.size());
    for (char ch : oem) {
        unsigned char c = static_cast<unsigned char>(ch);
        AppendUtf8(out, c < 0x80 ? char32_t(c) : kOemHigh[c - 0x80]);
    }
    return out;
}

std::string Utf8ToOem(std::string_view utf8) {
    std::string out;
    std::size_t i = 0;
    // DecodeUtf8 advances i even on malformed input, so the loop ends; its kBadUtf8 has no OEM
    // byte and becomes a question mark.
    while (i < utf8.size())
        out += OemOrQuestionMark(DecodeUtf8(utf8, i));
    return out;
}

std::string AnsiToOem(std::string_view ansi) {
    std::string out;
    for (char ch : ansi)
        out += OemOrQuestionMark(AnsiCodePoint(static_cast<unsigned char>(ch)));
    return out;
}

std::string AnsiToUtf8(std::string_view ansi) {
    std::string out;
    for (char ch : ansi)
        AppendUtf8(out, AnsiCodePoint(static_cast<unsigned char>(ch)));
    return out;
}

}  // namespace zaptree
