// The text console: clear the screen and write OEM text. Inside a DOS task the console
// speaks code page 850, as on DOS (the task's window and log turn it into UTF-8); run by hand
// on a UTF-8 terminal the text is converted to UTF-8, on any other written as it is.
#pragma once

#include <string>
#include <string_view>

namespace zaptree {

// Whether the terminal's locale (LC_ALL, else LC_CTYPE, else LANG) asks for UTF-8. An unset
// locale, "C" and "POSIX" count as UTF-8: every terminal of today speaks it, and the rest of
// the system writes UTF-8 to the same console.
bool LocaleWantsUtf8(const char* lcAll, const char* lcCtype, const char* lang);

// Whether the console gets UTF-8: never inside a DOS task (the interpreter passes the DOS
// current directory in KOFRA_CWD), otherwise as the locale asks.
bool ConsoleWantsUtf8(const char* kofraCwd, const char* lcAll, const char* lcCtype,
                      const char* lang);

class Console {
  public:
    // utf8: convert OEM text to UTF-8 before writing it to fd.
    Console(int fd, bool utf8);
    // The console of this process: standard output, character set as ConsoleWantsUtf8 says.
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
