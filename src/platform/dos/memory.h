// The memory free for the process, the host's answer to "how much can I still allocate".
#pragma once

#include <cstdint>

namespace dos {

// MemAvailable of the host, or the address-space limit when that is lower; at most
// 0xFFFFFFFF bytes.
std::uint32_t MeasureFreeMemory();

}  // namespace dos
