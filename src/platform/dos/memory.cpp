/*
 * Takes the smaller of the kernel's estimate of available memory and the process's address-space
 * limit, capped at what 32 bits hold.
 */
#include "platform/dos/memory.h"

#include <sys/resource.h>

#include <fstream>
#include <string>

namespace dos {

std::uint32_t MeasureFreeMemory() {
    std::uint64_t bytes = 0xFFFFFFFFull;
    std::ifstream meminfo("/proc/meminfo");
    std::string key;
    std::uint64_t kb = 0;
    std::string unit;
    while (meminfo >> key >> kb) {
        std::getline(meminfo, unit);
        if (key == "MemAvailable:") {
            // The kernel gives kibibytes: 2048 becomes 2097152 bytes, while 4194304 and more leave
            // the cap standing.
            if (kb * 1024 < bytes)
                bytes = kb * 1024;
            break;
        }
    }
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < bytes)
        bytes = limit.rlim_cur;
    return static_cast<std::uint32_t>(bytes);
}

}  // namespace dos
