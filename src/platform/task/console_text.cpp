#include "platform/task/console_text.h"

#include "platform/dos/codepage.h"

namespace task {

namespace {

// Length of the UTF-8 sequence a lead byte begins; 0 for a byte that begins none.
std::size_t SequenceLength(unsigned char lead) {
    if (lead < 0x80)
        return 1;
    if ((lead >> 5) == 0x6)
        return 2;
    if ((lead >> 4) == 0xE)
        return 3;
    if ((lead >> 3) == 0x1E)
        return 4;
    return 0;
}

}  // namespace

std::string ConsoleToUtf8(std::string_view oem) {
    return dos::OemToUtf8(oem);
}

std::string KeyboardText::Take(std::string_view utf8) {
    pending_.append(utf8);
    std::string out;
    std::size_t i = 0;
    while (i < pending_.size()) {
        std::size_t len = SequenceLength(static_cast<unsigned char>(pending_[i]));
        if (len == 0) {
            out += '?';
            ++i;
            continue;
        }
        if (i + len > pending_.size()) {
            // The rest of the character comes with the next piece, unless what is there
            // already cannot continue it.
            bool valid = true;
            for (std::size_t k = i + 1; k < pending_.size(); ++k)
                valid = valid && (static_cast<unsigned char>(pending_[k]) >> 6) == 2;
            if (valid)
                break;
            out += '?';
            ++i;
            continue;
        }
        auto oem = dos::Utf8ToOem(std::string_view(pending_).substr(i, len));
        if (oem) {
            out += *oem;
            i += len;
        } else {
            // Not 850, or not UTF-8 at all: a malformed lead is one byte, a foreign
            // character its whole sequence.
            std::size_t at = i;
            char32_t cp = dos::DecodeUtf8(pending_, at);
            out += '?';
            i = cp == 0xFFFFFFFF ? i + 1 : at;
        }
    }
    pending_.erase(0, i);
    return out;
}

}  // namespace task
