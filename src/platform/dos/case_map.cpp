// Upper case as DOS gives it: the ASCII letters, and the accented letters of ANSI whose
// capitals code page 850 holds. ANSI 0xE0..0xFE (without ÷) are the small letters of
// Latin-1, 0x20 above their capitals, and 850 holds all of those capitals; ß has none.
// š, œ, ž and ÿ are not mapped: 850 lacks their capitals (and the first three as well).
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace dos {

char UpperDosChar(char ch) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 'a' && c <= 'z')
        return static_cast<char>(c - 'a' + 'A');
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return static_cast<char>(c - 0x20);
    return ch;
}

std::string UpperDos(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = UpperDosChar(c);
    return out;
}

std::string UpperAscii(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return out;
}

}  // namespace dos
