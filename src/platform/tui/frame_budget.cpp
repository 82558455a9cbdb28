/*
 * A token bucket fed by the clock: a call first credits the time passed, then spends one picture
 * if any is left.
 */
#include "platform/tui/frame_budget.h"

#include <algorithm>

namespace tui {

FrameBudget::FrameBudget(const Clock& clock) : clock_(clock), since_(clock.NowMs()) {}

bool FrameBudget::Take() {
    const std::uint64_t now = clock_.NowMs();
    const std::uint64_t grown = (now - since_) / kRefillMs;
    // Advances by whole steps only: after 50 ms two are credited and 10 ms carry over.
    since_ += grown * kRefillMs;
    left_ = int(std::min<std::uint64_t>(kBurst, std::uint64_t(left_) + grown));
    if (left_ == kBurst)
        since_ = now;  // a full budget grows no further
    if (left_ == 0)
        return false;
    --left_;
    return true;
}

}  // namespace tui
