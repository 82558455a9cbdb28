// Waiting for one key.
#pragma once

#include <optional>

namespace zaptree {

// Waits for one key on fd and returns its byte. A terminal is read in raw mode (no line
// buffering, no echo) and restored; anything else is read one byte at a time. nullopt at the
// end of input.
std::optional<char> WaitForKey(int fd);

}  // namespace zaptree
