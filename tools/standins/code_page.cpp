/*
 * Converts text between ANSI, the OEM code page and UTF-8. Two byte tables, built once from the
 * dos:: conversions, serve the direct way between ANSI and OEM, where each byte gives exactly one
 * byte. Archive names go through NameToUtf8, which picks the reading by how the name is said to be
 * written and falls back when the bytes disagree.
 */
#include "code_page.h"

#include <array>

#include "platform/dos/codepage.h"

namespace standin {

namespace {

// Each byte of one code page as a byte of the other, -1 where there is none.
struct Tables {
    std::array<int, 256> oemOfAnsi{};
    std::array<int, 256> ansiOfOem{};

    // Goes from OEM byte to code point to ANSI byte and fills both directions at once: ü is 0x81
    // in code page 850 and 0xFC in ANSI, so each entry points to the other.
    Tables() {
        oemOfAnsi.fill(-1);
        ansiOfOem.fill(-1);
        for (int b = 0; b < 256; ++b) {
            std::string oem(1, char(b));
            std::string utf8 = dos::OemToUtf8(oem);
            std::size_t i = 0;
            int ansi = dos::CodePointToAnsi(dos::DecodeUtf8(utf8, i));
            if (ansi >= 0) {
                ansiOfOem[std::size_t(b)] = ansi;
                oemOfAnsi[std::size_t(ansi)] = b;
            }
        }
    }
};

const Tables& CodeTables() {
    static const Tables tables;
    return tables;
}

std::string Map(std::string_view text, const std::array<int, 256>& table, char missing) {
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        // The cast keeps bytes from 0x80 up at 128 to 255; a signed char would give a negative
        // index.
        int b = table[static_cast<unsigned char>(c)];
        out += b < 0 ? missing : char(b);
    }
    return out;
}

}  // namespace

std::string AnsiToOem(std::string_view ansi, char missing) {
    return Map(ansi, CodeTables().oemOfAnsi, missing);
}

std::string OemToAnsi(std::string_view oem, char missing) {
    return Map(oem, CodeTables().ansiOfOem, missing);
}

// Empty and pure ASCII text count as UTF-8.
bool IsUtf8(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size())
        if (dos::DecodeUtf8(text, i) == 0xFFFFFFFF)
            return false;
    return true;
}

std::string NameToUtf8(std::string_view stored, NameCode code) {
    switch (code) {
        case NameCode::kUtf8:
        case NameCode::kHost:
            // The byte 0x81 alone is not UTF-8: kHost reads it as ü in the OEM code page, kUtf8
            // turns it into U+FFFD.
            if (IsUtf8(stored))
                return std::string(stored);
            if (code == NameCode::kHost)
                return dos::OemToUtf8(stored);
            // Not UTF-8 after all: every byte that is not becomes U+FFFD.
            {
                std::string out;
                std::size_t i = 0;
                while (i < stored.size()) {
                    char32_t cp = dos::DecodeUtf8(stored, i);
                    dos::AppendUtf8(out, cp == 0xFFFFFFFF ? char32_t(0xFFFD) : cp);
                }
                return out;
            }
        case NameCode::kAnsi:
            return dos::AnsiToUtf8(stored);
        case NameCode::kOem:
            break;
    }
    return dos::OemToUtf8(stored);
}

std::string StoredName(std::string_view dosName) {
    return AnsiToOem(dosName, '_');
}

}  // namespace standin
