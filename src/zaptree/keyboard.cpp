/*
 * Reads a single byte from a descriptor, taking a terminal out of line mode meanwhile so that a
 * key counts without Enter.
 */
#include "zaptree/keyboard.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>

namespace zaptree {

namespace {

std::optional<char> ReadOneByte(int fd) {
    char c = 0;
    for (;;) {
        ssize_t n = ::read(fd, &c, 1);
        if (n == 1)
            return c;
        if (n < 0 && errno == EINTR)
            continue;
        return std::nullopt;
    }
}

}  // namespace

std::optional<char> WaitForKey(int fd) {
    termios saved{};
    if (!isatty(fd) || tcgetattr(fd, &saved) != 0)
        return ReadOneByte(fd);
    termios raw = saved;
    raw.c_lflag &= ~(ICANON | ECHO);
    // One byte completes the read and no timeout runs, so it blocks until a key arrives.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    tcsetattr(fd, TCSANOW, &raw);
    std::optional<char> key = ReadOneByte(fd);
    tcsetattr(fd, TCSANOW, &saved);
    return key;
}

}  // namespace zaptree
