// How often the desktop draws while the program is busy (the message window's lines as they
// are written): at once while there is budget, which refills by one picture every
// kRefillMs up to kBurst. A few lines now and then are each drawn as they come; a flood of
// them (the disk search's finds) costs a picture every kRefillMs, not one per line.
#pragma once

#include <cstdint>

#include "platform/tui/clock.h"

namespace tui {

class FrameBudget {
  public:
    static constexpr int kBurst = 32;
    static constexpr std::uint64_t kRefillMs = 20;

    explicit FrameBudget(const Clock& clock = SteadyClock());
    // Whether a picture may be drawn now; takes it from the budget.
    bool Take();

  private:
    const Clock& clock_;
    int left_ = kBurst;
    std::uint64_t since_ = 0;  // when the budget last grew (or was full)
};

}  // namespace tui
