// Lines of a back-end's output, and saying them as the stand-in's own text.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace standin {

// Splits at LF; a CR before it is dropped.
std::vector<std::string> Lines(const std::string& text);

// What a back-end printed, as ANSI text of the DOS world: host paths inside the mapped drives
// become their DOS paths (`fs` may be null), the rest is read as UTF-8, or as code page 850
// where it is not UTF-8 (names the stand-ins stored).
std::string ToolText(const dos::FileSystem* fs, std::string_view hostText);

// Says each line of ToolText after `indent`, CR LF ended.
void PrintLines(const dos::FileSystem* fs, const std::string& hostText, const char* indent = "");

}  // namespace standin
