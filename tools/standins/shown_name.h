// Whether the DOS world can show a name an archive brings: a file the program can neither
// list nor delete is not made. The rules are those by which the drives show host names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace standin {

// Why DOS cannot show `name` (one file or directory name, UTF-8), or nullopt when it can:
// no valid UTF-8, a character ANSI lacks (decomposed letters among them), a character DOS
// forbids in names, or nothing but dots and blanks.
std::optional<std::string> WhyNotShown(std::string_view name);

}  // namespace standin
