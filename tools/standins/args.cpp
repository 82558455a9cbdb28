/*
 * Joins a program's arguments into one command tail, cuts a tail into words and helps to classify
 * and compare them; an argument with blanks inside comes out as several words, since joining adds
 * no quotes.
 */
#include "args.h"

#include <cstdlib>

#include "platform/dos/dos.h"

namespace standin {

std::string CommandTail(int argc, char** argv) {
    if (const char* tail = std::getenv("KOFRA_CMDLINE"))
        return tail;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        out += ' ';
        out += argv[i];
    }
    return out;
}

std::vector<std::string> SplitArgs(std::string_view tail) {
    std::vector<std::string> words;
    std::string word;
    for (char c : tail) {
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            if (!word.empty())
                words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so the next word needs this.
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(std::move(word));
    return words;
}

bool IsSwitch(std::string_view word, bool slashSwitches) {
    // A lone '-' or '/' is an ordinary word.
    if (word.size() < 2)
        return false;
    return word[0] == '-' || (slashSwitches && word[0] == '/');
}

std::string Upper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

}  // namespace standin

namespace standin {

std::string DosUpper(std::string_view name) {
    return dos::UpperDos(name);
}

}  // namespace standin
