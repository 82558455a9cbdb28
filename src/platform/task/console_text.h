// What passes between a DOS task and its window or log. A DOS console speaks code page 850:
// what the task writes is turned into UTF-8 for the window and the log, what the user types
// into code page 850 for the task.
#pragma once

#include <string>
#include <string_view>

namespace task {

// Code page 850 bytes to UTF-8. Bytes below 0x80, control characters and escape sequences
// among them, pass unchanged.
std::string ConsoleToUtf8(std::string_view oem);

// Typed UTF-8 to code page 850, piece by piece: a character cut between two pieces is held
// back until its rest arrives. A character that 850 lacks, and a malformed byte, become '?'.
class KeyboardText {
  public:
    std::string Take(std::string_view utf8);

  private:
    std::string pending_;
};

}  // namespace task
