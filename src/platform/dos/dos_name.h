// DOS names on a host file system: which host names DOS can see, and how they look there.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dos {

// True when `name` (ANSI) may stand as one DOS path component: not empty, not "." or "..",
// and free of the characters DOS forbids in names. A space or '%' is refused too, since a
// listed name must not split or expand an argument of a batch line.
bool IsValidDosName(std::string_view name);

// The name as DOS shows it when `upper` (ANSI, DOS upper case) is a valid 8.3 name: a base
// of one to eight characters, at most one dot and an extension of up to three, none of the
// characters IsValidDosName refuses. A lone trailing dot is dropped ("ABC." is "ABC").
std::optional<std::string> As83Name(std::string_view upper);

// The DOS names of the entries of one host directory, given as host names (UTF-8) in the
// directory's order without "." and "..". Valid 8.3 names stand in DOS upper case; every
// other name gets a short name as DOSBox makes it (MEINE_~1.ZIP), numbered in the order of
// the directory and unique within it. An empty string for a name DOS cannot show: one that
// ANSI cannot hold, or that holds a character DOS forbids and that cannot be dropped.
std::vector<std::string> DosNamesOf(const std::vector<std::string_view>& hostNames);

}  // namespace dos
