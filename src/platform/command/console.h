// The console of a DOS task: a DOS window or a task log. Our texts are ANSI; a DOS console
// speaks code page 850, and the task's window and log turn that into UTF-8.
#pragma once

#include <optional>
#include <string_view>

namespace command {

// Writes ANSI text to standard output (or, for messages, standard error) in code page 850;
// a line ends with CR LF, as on DOS.
void Out(std::string_view ansi);
void OutLine(std::string_view ansi);
void ErrLine(std::string_view ansi);
// Writes bytes that are code page 850 already (what a DOS program wrote) to standard output.
void OutOem(std::string_view oem);
void ErrOem(std::string_view oem);
inline constexpr const char* kLineEnd = "\r\n";

// Waits for one key on standard input (raw, no echo, when it is a terminal). nullopt at
// the end of the input.
std::optional<char> WaitKey();

}  // namespace command
