#include "platform/dos/dos_name.h"

#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"

namespace dos {

bool IsValidDosName(std::string_view name) {
    if (name.empty() || name == "." || name == "..")
        return false;
    for (char ch : name) {
        auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c == 0x7F)
            return false;
        switch (c) {
            case '<':
            case '>':
            case '|':
            case '"':
            case '*':
            case '?':
            case ':':
            case '/':
            case '\\':
            case ' ':
            case '%':
                return false;
            default:
                break;
        }
    }
    return true;
}

std::optional<std::string> DosNameOfHost(std::string_view hostName) {
    auto ansi = Utf8ToAnsi(hostName);
    if (!ansi || !IsValidDosName(*ansi))
        return std::nullopt;
    return UpperAscii(*ansi);
}

}  // namespace dos
