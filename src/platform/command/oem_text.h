// The DOS console's character set: the interpreter holds ANSI (1252) text, as the program
// writes its batches, and a DOS console shows code page 850.
#pragma once

#include <string>
#include <string_view>

namespace command {

// ANSI bytes to code page 850; a character 850 cannot show becomes '?'.
std::string AnsiToOem(std::string_view ansi);

// Whether every character of the ANSI text has a code page 850 byte.
bool OemCanHold(std::string_view ansi);

}  // namespace command
