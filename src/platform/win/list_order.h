// The order of a sorted list box: case-insensitive over ANSI, punctuation and symbols before
// digits before letters, as the Windows list box sorted.
#pragma once

#include <string>
#include <string_view>

namespace win {

// An ANSI character as the list box compares it: letters in upper case (ä as Ä).
unsigned char ListFold(unsigned char c);

// Negative, 0 or positive; a text that is a prefix of another sorts first.
int ListCompare(std::string_view a, std::string_view b);

// A key whose plain byte order is ListCompare's order: one byte per character, so that two
// keys compare as their texts do (equal for texts ListCompare finds equal).
std::string ListSortKey(std::string_view text);
// The same key, appended to `out`.
void AppendListSortKey(std::string& out, std::string_view text);

}  // namespace win
