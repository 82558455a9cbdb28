// Marks of names DOSBox cannot take, found in the output as it comes.
#include "platform/command/dos_output.h"

#include <algorithm>

#include "platform/command/console.h"
#include "platform/command/messages.h"
#include "platform/command/oem_text.h"
#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"

namespace command {

namespace {

// The beginning of a mark.
constexpr std::string_view kNameMark(
    "\0\xFF"
    "KF",
    4);

// A mark's kind, FF, a name of at most 127 bytes and its zero.
constexpr std::size_t kMarkLimit = 130;

// The name as the user knows it, in ANSI: a name the program gave is code page 850, a name a
// search found is the host's UTF-8 as DOSBox lists it.
std::string MarkedName(std::string_view bytes, char kind) {
    if (kind == 'S')
        if (auto ansi = dos::Utf8ToAnsi(bytes))
            return dos::UpperDos(*ansi);
    if (auto ansi = dos::Utf8ToAnsi(dos::OemToUtf8(bytes)))
        return *ansi;
    return std::string(bytes);
}

}  // namespace

void DosOutput::Feed(std::string_view bytes) {
    pending_ += bytes;
    std::string_view out = pending_;
    for (;;) {
        auto at = out.find(kNameMark);
        if (at == std::string_view::npos) {
            // A mark may have begun at the end: that much waits for more.
            std::size_t keep = 0;
            for (std::size_t k = std::min(out.size(), kNameMark.size() - 1); k > 0; --k)
                if (out.substr(out.size() - k) == kNameMark.substr(0, k)) {
                    keep = k;
                    break;
                }
            Write(out.substr(0, out.size() - keep));
            out.remove_prefix(out.size() - keep);
            break;
        }
        std::string_view rest = out.substr(at + kNameMark.size());
        auto end = rest.size() >= 2 ? rest.find('\0', 2) : std::string_view::npos;
        bool mark = (rest.empty() || rest[0] == 'N' || rest[0] == 'S') &&
                    (rest.size() < 2 || rest[1] == '\xFF') &&
                    (end != std::string_view::npos || rest.size() <= kMarkLimit);
        if (!mark) {
            // The mark's bytes, but no mark: the program's own data.
            Write(out.substr(0, at + kNameMark.size()));
            out = rest;
            continue;
        }
        if (end == std::string_view::npos) {
            Write(out.substr(0, at));
            out.remove_prefix(at);
            break;
        }
        Write(out.substr(0, at));
        Notice(rest[0], rest.substr(2, end - 2));
        out = rest.substr(end + 1);
    }
    pending_ = std::string(out);
}

void DosOutput::Finish() {
    Write(pending_);
    pending_.clear();
    for (const auto& notice : later_)
        err_(notice);
    later_.clear();
}

void DosOutput::Write(std::string_view text) {
    out_(text);
    if (!text.empty())
        lineOpen_ = text.back() != '\n';
}

void DosOutput::Notice(char kind, std::string_view name) {
    std::string notice =
        AnsiToOem((kind == 'S' ? kDosNameSkipped : kDosNameRefused) + MarkedName(name, kind)) +
        kLineEnd;
    if (redirected_) {
        later_.push_back(notice);
        return;
    }
    if (lineOpen_)
        out_(kLineEnd);
    out_(notice);
    lineOpen_ = false;
}

}  // namespace command
