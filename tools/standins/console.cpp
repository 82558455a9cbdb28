/*
 * Formats messages given in ANSI and writes them to standard output or standard error. Say and
 * SayErr format first and then, like SayText, hand the finished text to Put, which converts it to
 * OEM unless the stream is a regular file.
 */
#include "console.h"

#include <sys/stat.h>

#include <cstdarg>
#include <cstdio>
#include <string>

#include "code_page.h"

namespace standin {

namespace {

// A stream that is a file keeps ANSI; a terminal, a pipe or a device is a console.
bool IsFile(FILE* stream) {
    struct stat st {};
    return fstat(fileno(stream), &st) == 0 && S_ISREG(st.st_mode);
}

void Put(FILE* stream, std::string_view ansi) {
    // Tested once, at the first output, so a later redirection of either stream goes unnoticed.
    static const bool outIsFile = IsFile(stdout);
    static const bool errIsFile = IsFile(stderr);
    bool file = stream == stdout ? outIsFile : errIsFile;
    std::string bytes = file ? std::string(ansi) : AnsiToOem(ansi);
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

void PutFormatted(FILE* stream, const char* format, va_list args) {
    va_list copy;
    // The first vsnprintf uses up its list, and a long text needs the arguments a second time.
    va_copy(copy, args);
    char small[512];
    int n = std::vsnprintf(small, sizeof small, format, copy);
    va_end(copy);
    if (n < 0)
        return;
    // The length leaves out the final NUL, so 511 characters still fit and 512 go the long way.
    if (std::size_t(n) < sizeof small) {
        Put(stream, std::string_view(small, std::size_t(n)));
        return;
    }
    std::string big(std::size_t(n) + 1, '\0');
    std::vsnprintf(big.data(), big.size(), format, args);
    big.resize(std::size_t(n));
    Put(stream, big);
}

}  // namespace

void Say(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PutFormatted(stdout, format, args);
    va_end(args);
}

void SayErr(const char* format, ...) {
    va_list args;
    va_start(args, format);
    PutFormatted(stderr, format, args);
    va_end(args);
}

// Takes no format, so a '%' in the text is written as it is.
void SayText(std::string_view ansi) {
    Put(stdout, ansi);
}

}  // namespace standin
