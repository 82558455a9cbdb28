// The console of a DOS task: a Linux terminal or a log file. Our texts are ANSI; the
// console gets UTF-8.
#pragma once

#include <optional>
#include <string_view>

namespace command {

// Writes ANSI text to standard output (or, for messages, standard error).
void Out(std::string_view ansi);
void OutLine(std::string_view ansi);
void ErrLine(std::string_view ansi);

// Waits for one key on standard input (raw, no echo, when it is a terminal). nullopt at
// the end of the input.
std::optional<char> WaitKey();

}  // namespace command
