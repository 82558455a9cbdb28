#include "shown_name.h"

#include "code_page.h"
#include "placement.h"
#include "world.h"

namespace standin {

namespace {

// A combining mark (U+0300 to U+036F) after its letter, as decomposed names write "ü".
bool HasCombiningMark(std::string_view utf8) {
    for (std::size_t i = 0; i + 1 < utf8.size(); ++i) {
        auto a = static_cast<unsigned char>(utf8[i]), b = static_cast<unsigned char>(utf8[i + 1]);
        if ((a == 0xCC && b >= 0x80) || (a == 0xCD && b < 0xB0))
            return true;
    }
    return false;
}

}  // namespace

std::optional<std::string> WhyNotShown(std::string_view name) {
    const std::string why = "DOS cannot show the name";
    if (!IsUtf8(name))
        return why + " (not valid UTF-8)";
    if (HasControl(name))
        return std::string("the name holds control characters");
    if (HasCombiningMark(name))
        return why + " (decomposed Unicode)";
    auto ansi = AnsiOf(name);
    if (!ansi)
        return why + " (a character ANSI lacks)";
    for (char c : *ansi) {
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
                return why + " (it holds " + std::string(1, c) + ")";
            default:
                break;
        }
    }
    if (ansi->find_first_not_of(". ") == std::string::npos)
        return why + " (nothing but dots and blanks)";
    return std::nullopt;
}

}  // namespace standin
