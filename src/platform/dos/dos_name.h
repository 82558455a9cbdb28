// DOS names on a host file system: which host names DOS can see, and how they look there.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dos {

// True when `name` (ANSI) may stand as one DOS path component: not empty, not "." or "..",
// and free of the characters DOS forbids in names. A space or '%' is refused too, since a
// listed name must not split or expand an argument of a batch line.
bool IsValidDosName(std::string_view name);

// The DOS name (ANSI, upper case) of a host directory entry (UTF-8), or nullopt when ANSI
// cannot hold it or DOS could not name it.
std::optional<std::string> DosNameOfHost(std::string_view hostName);

}  // namespace dos
