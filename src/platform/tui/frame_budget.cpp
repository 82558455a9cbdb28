/*
 * Rations drawing with a budget that Take refills from elapsed time before it spends one picture.
 */
#include "platform/tui/frame_budget.h"

#include <algorithm>
#include <chrono>
#include <utility>

namespace tui {

FrameBudget::FrameBudget(std::function<std::uint64_t()> clockMs) : clockMs_(std::move(clockMs)) {
    since_ = Now();
}

std::uint64_t FrameBudget::Now() const {
    if (clockMs_)
        return clockMs_();
    using namespace std::chrono;
    return std::uint64_t(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool FrameBudget::Take() {
    const std::uint64_t now = Now();
    const std::uint64_t grown = (now - since_) / kRefillMs;
    // Whole steps are booked and the rest counts on: after 50 ms, two pictures are added and 10 ms
    // stay toward the third.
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
