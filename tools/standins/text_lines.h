// Lines of a tool's output, and printing them DOS-style.
#pragma once

#include <string>
#include <vector>

namespace standin {

// Splits at LF; a CR before it is dropped.
std::vector<std::string> Lines(const std::string& text);
// Prints each line converted to ANSI, CR LF ended, after `indent`.
void PrintLines(const std::string& hostText, const char* indent = "");

}  // namespace standin
