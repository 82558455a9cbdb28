// The random generator of a DOS program's runtime: a 32-bit linear congruential sequence,
// seeded from the clock or with a given seed.
#pragma once

#include <cstdint>

#include "platform/dos/clock.h"

namespace dos {

class Random {
  public:
    explicit Random(std::uint32_t seed) : seed_(seed) {}
    // Seeded from the time of day, as the runtime's Randomize does.
    static Random FromClock(const Clock& clock);

    // Uniform in 0..n-1; 0 when n is 0.
    std::uint32_t Next(std::uint32_t n);
    std::uint32_t Seed() const { return seed_; }

  private:
    std::uint32_t seed_;
};

}  // namespace dos
