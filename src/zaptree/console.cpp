/*
 * Sends OEM text to a file descriptor, either converted to UTF-8 or byte for byte. Standard
 * settles which from the environment when it builds the console; Write then follows that stored
 * flag, and all output ends in WriteBytes.
 */
#include "zaptree/console.h"

#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdlib>

#include "zaptree/oem_text.h"

namespace zaptree {

bool LocaleWantsUtf8(const char* lcAll, const char* lcCtype, const char* lang) {
    const char* chosen = nullptr;
    // The first variable that is set and not empty decides alone; later ones are not consulted.
    for (const char* v : {lcAll, lcCtype, lang})
        if (v && *v) {
            chosen = v;
            break;
        }
    if (!chosen)
        return true;
    std::string name(chosen);
    if (name == "C" || name == "POSIX")
        return true;
    auto dot = name.find('.');
    if (dot == std::string::npos)
        return false;
    std::string codeset;
    // "de_DE.UTF-8@euro" yields "utf8", "de_DE.ISO-8859-1" yields "iso88591".
    for (char c : name.substr(dot + 1)) {
        if (c == '@')
            break;
        if (c != '-' && c != '_')
            codeset += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return codeset == "utf8";
}

bool ConsoleWantsUtf8(const char* kofraCwd, const char* lcAll, const char* lcCtype,
                      const char* lang) {
    // A non-empty value keeps the OEM bytes whatever the locale says.
    if (kofraCwd && *kofraCwd)
        return false;
    return LocaleWantsUtf8(lcAll, lcCtype, lang);
}

Console::Console(int fd, bool utf8) : fd_(fd), utf8_(utf8) {}

Console Console::Standard() {
    return Console(STDOUT_FILENO, ConsoleWantsUtf8(std::getenv("KOFRA_CWD"), std::getenv("LC_ALL"),
                                                   std::getenv("LC_CTYPE"), std::getenv("LANG")));
}

void Console::ClearScreen() {
    // Redirected output must not receive the escape sequences.
    if (isatty(fd_))
        WriteBytes("\x1b[H\x1b[2J");
}

void Console::Write(std::string_view oem) {
    if (utf8_)
        WriteBytes(OemToUtf8(oem));
    else
        WriteBytes(oem);
}

void Console::WriteLine(std::string_view oem) {
    Write(oem);
    WriteBytes("\n");
}

void Console::WriteBytes(std::string_view bytes) {
    // write may accept only part of the bytes, so the rest is offered again; an interrupted call
    // is simply repeated.
    while (!bytes.empty()) {
        ssize_t n = ::write(fd_, bytes.data(), bytes.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return;  // a closed console: the deletion goes on without it
        bytes.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace zaptree
