/*
 * Decides whether a UTF-8 name can be used in DOS and gives the reason when it cannot. One pass
 * decodes the characters and a second looks at the parts between separators. Bad text, control
 * characters and forbidden characters end the first pass at once, while characters outside ANSI
 * are only noted, so that reason is given last.
 */
#include "shown_name.h"

#include <algorithm>

#include "platform/dos/codepage.h"

namespace standin {

namespace {

bool Forbidden(char c) {
    switch (c) {
        case '*':
        case '?':
        case '|':
        case '<':
        case '>':
        case '"':
        case ':':
        case '%':
            return true;
        default:
            return false;
    }
}

// Combining marks: what an accent becomes in a decomposed (NFD) name.
bool Combining(char32_t cp) {
    return (cp >= 0x0300 && cp <= 0x036F) || (cp >= 0x1AB0 && cp <= 0x1AFF) ||
           (cp >= 0x1DC0 && cp <= 0x1DFF) || (cp >= 0x20D0 && cp <= 0x20FF) ||
           (cp >= 0xFE20 && cp <= 0xFE2F);
}

}  // namespace

std::optional<std::string> WhyNotShown(std::string_view name) {
    bool notAnsi = false, decomposed = false;
    for (std::size_t i = 0; i < name.size();) {
        unsigned char c = static_cast<unsigned char>(name[i]);
        // Moves i past the character, which is why the loop has no step of its own and c is taken
        // before.
        char32_t cp = dos::DecodeUtf8(name, i);
        if (cp == 0xFFFFFFFF)
            return std::string("the name is not valid text");
        if (c < 0x20 || c == 0x7F || (cp >= 0x80 && cp < 0xA0))
            return std::string("the name holds control characters");
        if (cp < 0x80 && Forbidden(char(cp)))
            return std::string("the name holds ") + char(cp) +
                   ", which DOS does not allow in names";
        if (dos::CodePointToAnsi(cp) < 0) {
            notAnsi = true;
            decomposed = decomposed || Combining(cp);
        }
    }
    // A part of dots and blanks alone (other than "." and "..", which paths resolve) is a
    // name DOS drops to nothing.
    for (std::size_t from = 0; from <= name.size();) {
        // Without a further separator the part runs to the end, and from = size + 1 ends the loop.
        // In "a/.../b" the part "..." is refused; empty parts pass.
        std::size_t to = std::min(name.find_first_of("\\/", from), name.size());
        std::string_view part = name.substr(from, to - from);
        if (!part.empty() && part != "." && part != ".." &&
            part.find_first_not_of(". ") == std::string_view::npos)
            return std::string("the name is nothing but dots and blanks");
        from = to + 1;
    }
    // A combining mark sets both flags, so this narrower reason has to be tried before the general
    // one.
    if (decomposed)
        return std::string("the name holds decomposed accents, which DOS cannot show");
    if (notAnsi)
        return std::string("the name holds characters DOS cannot show");
    return std::nullopt;
}

}  // namespace standin
