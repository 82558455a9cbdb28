// The time the desktop goes by: milliseconds of a monotonic clock, for the double click and
// the pictures drawn while the program is busy. Tests give the desktop a clock of their own.
#pragma once

#include <cstdint>

namespace tui {

class Clock {
  public:
    virtual ~Clock() = default;
    virtual std::uint64_t NowMs() const = 0;
};

// The system's steady clock.
const Clock& SteadyClock();

}  // namespace tui
