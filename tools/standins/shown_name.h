// Whether a name can live in the DOS world: a file DOS cannot show is one the user can
// neither see nor delete in the program, so the stand-ins never make one.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace standin {

// Why DOS cannot show the name (a member's or a host file's, UTF-8, '\' or '/' between its
// parts), or nullopt when every part is a name DOS shows: the reason for the
// "Not extracted" line. Refused: text that is not UTF-8, control characters, characters
// ANSI cannot hold (decomposed accents among them) and the characters DOS forbids in names
// (* ? | < > " : %), and a part of dots and blanks alone.
std::optional<std::string> WhyNotShown(std::string_view name);

}  // namespace standin
