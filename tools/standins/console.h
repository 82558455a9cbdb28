// What a stand-in writes, as a DOS program writes it: on the console (the DOS window) in code
// page 850; into a file (a listing redirected with '>', which the program reads as ANSI text)
// in ANSI. Texts are given in ANSI, the DOS world's character set.
#pragma once

#include <string_view>

namespace standin {

// printf to standard output, and to standard error.
void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void SayErr(const char* format, ...) __attribute__((format(printf, 1, 2)));

// ANSI text to standard output as it is, converted as above.
void SayText(std::string_view ansi);

}  // namespace standin
