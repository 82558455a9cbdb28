// Console output with the code page change, and single key input for PAUSE.
#include "platform/command/console.h"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/command/oem_text.h"

namespace command {

namespace {

// Repeats because write may take only part of the bytes: after 3 of 10, the next pass sends the
// other 7. An interrupted call is retried; any other failure ends the output unreported.
void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n > 0)
            bytes.remove_prefix(static_cast<std::size_t>(n));
        else if (n < 0 && errno == EINTR)
            continue;
        else
            return;
    }
}

}  // namespace

void Out(std::string_view ansi) {
    WriteAll(1, AnsiToOem(ansi));
}

void OutLine(std::string_view ansi) {
    WriteAll(1, AnsiToOem(ansi) + "\r\n");
}

void ErrLine(std::string_view ansi) {
    WriteAll(2, AnsiToOem(ansi) + "\r\n");
}

void OutOem(std::string_view oem) {
    WriteAll(1, oem);
}

void ErrOem(std::string_view oem) {
    WriteAll(2, oem);
}

std::optional<char> WaitKey() {
    termios saved{};
    // Stays false when the settings can't be read, so nothing unsaved is ever changed or restored.
    bool tty = ::isatty(0) && ::tcgetattr(0, &saved) == 0;
    if (tty) {
        termios raw = saved;
        raw.c_lflag &= ~tcflag_t(ICANON | ECHO);
        // Together these make read block, without a time limit, until one byte is there.
        raw.c_cc[VMIN] = 1;
        raw.c_cc[VTIME] = 0;
        ::tcsetattr(0, TCSANOW, &raw);
    }
    char c = 0;
    ssize_t n;
    do {
        n = ::read(0, &c, 1);
    } while (n < 0 && errno == EINTR);
    // Comes before the result is checked, so the end of input restores the terminal too.
    if (tty)
        ::tcsetattr(0, TCSANOW, &saved);
    if (n != 1)
        return std::nullopt;
    return c;
}

}  // namespace command
