// The names a DOS program sees for the entries of a host directory, as the DOS world of the
// DOS task shows them: valid 8.3 names in upper case by the DOS country case map (ä → Ä,
// ß stays), every other name under a short name as DOSBox makes it (KAPITE~1), numbered in
// the directory's order. ZAPTREE keeps its own copy of the rule: it shares no code.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zaptree {

// UTF-8 to ANSI 1252; nullopt when ANSI cannot hold a character or the bytes are no UTF-8.
std::optional<std::string> Utf8ToAnsi(std::string_view utf8);

// Upper case as DOS gives it, on ANSI bytes: a to z, and the Latin-1 small letters whose
// capitals code page 850 holds (not ß, ÿ, š, œ, ž).
std::string UpperDos(std::string_view ansi);

// The DOS names (ANSI) of a directory's entries, given as host names (UTF-8) in the
// directory's order without "." and ".."; an empty string for a name DOS cannot show.
std::vector<std::string> DosNamesOf(const std::vector<std::string>& hostNames);

}  // namespace zaptree
