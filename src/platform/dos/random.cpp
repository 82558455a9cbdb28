#include "platform/dos/random.h"

namespace dos {

Random Random::FromClock(const Clock& clock) {
    DateTime t = clock.Now();
    // Hour and minute in the high word, second and hundredth in the low word.
    auto seed = static_cast<std::uint32_t>((t.hour << 24) | (t.minute << 16) | (t.second << 8) |
                                           t.hundredth);
    return Random(seed);
}

std::uint32_t Random::Next(std::uint32_t n) {
    seed_ = seed_ * 134775813u + 1u;
    return static_cast<std::uint32_t>((static_cast<std::uint64_t>(seed_) * n) >> 32);
}

}  // namespace dos
