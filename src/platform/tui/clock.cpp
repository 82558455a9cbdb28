/*
 * Supplies the desktop's default time source, a stateless reader of the steady clock, whose values
 * only mean something as differences.
 */
#include "platform/tui/clock.h"

#include <chrono>

namespace tui {

namespace {

class Steady final : public Clock {
  public:
    std::uint64_t NowMs() const override {
        using namespace std::chrono;
        return std::uint64_t(
            duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
    }
};

}  // namespace

// Built on the first call and shared by all callers.
const Clock& SteadyClock() {
    static const Steady kSteady;
    return kSteady;
}

}  // namespace tui
