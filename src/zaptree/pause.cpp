/*
 * Blocks the calling thread for at least the given time.
 */
#include "zaptree/pause.h"

#include <chrono>
#include <thread>

namespace zaptree {

void PauseMilliseconds(int ms) {
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

}  // namespace zaptree
