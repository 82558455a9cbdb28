// The text console: clear the screen and write OEM text, converted to UTF-8 for a UTF-8
// terminal and written as it is otherwise.
#pragma once

#include <string>
#include <string_view>

namespace zaptree {

// Whether the terminal's locale (LC_ALL, else LC_CTYPE, else LANG) asks for UTF-8. An unset
// locale, "C" and "POSIX" count as UTF-8: every terminal of today speaks it, and the rest of
// the system writes UTF-8 to the same console.
bool LocaleWantsUtf8(const char* lcAll, const char* lcCtype, const char* lang);

class Console {
  public:
    // utf8: convert OEM text to UTF-8 before writing it to fd.
    Console(int fd, bool utf8);
    // The console of this process: standard output, character set from the locale.
    static Console Standard();

    // Clears a terminal; on a file or pipe nothing is written.
    void ClearScreen();
    void Write(std::string_view oem);
    void WriteLine(std::string_view oem);

  private:
    void WriteBytes(std::string_view bytes);

    int fd_;
    bool utf8_;
};

}  // namespace zaptree
