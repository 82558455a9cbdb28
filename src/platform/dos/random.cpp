#include "platform/dos/random.h"

namespace dos {

Random Random::FromClock(const Clock& clock) {
    DateTime t = clock.Now();
    // Hour and minute in the high word, second and hundredth in the low word.
    auto seed = static_cast<std::uint32_t>((t.Hour << 24) | (t.Minute << 16) | (t.Second << 8) |
                                           t.Hundredth);
    return Random(seed);
}

std::uint32_t Random::Next(std::uint32_t n) {
    seed_ = seed_ * 134775813u + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed_) * n) >> 32);
}

}  // namespace dos
