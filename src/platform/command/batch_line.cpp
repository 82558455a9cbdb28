// Batch lines: splitting, variable expansion and redirections.
#include "platform/command/batch_line.h"

#include <cctype>

#include "platform/dos/dos.h"

namespace command {

std::vector<std::string> SplitBatchLines(std::string_view text) {
    if (auto eof = text.find('\x1A'); eof != std::string_view::npos)
        text = text.substr(0, eof);
    // A CR ends a line as it ends a DOS command line: none stays inside one, where ECHO
    // would write it and a program would get it in its tail. Other control characters but
    // tab, backspace and ESC are dropped, as the command interpreter reads a batch: a NUL
    // would otherwise cut a word short where the line shows it whole.
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos)
            end = text.size();
        std::string& line = lines.emplace_back();
        for (char c : text.substr(start, end - start))
            if (static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\b' || c == '\x1B')
                line += c;
        start = end + 1;
        if (end < text.size() && text[end] == '\r' && start < text.size() && text[start] == '\n')
            ++start;
    }
    return lines;
}

std::string ExpandVariables(std::string_view line,
                            const std::function<std::optional<std::string>(std::string_view)>& var,
                            const std::vector<std::string>& params) {
    std::string out;
    for (std::size_t i = 0; i < line.size(); ++i) {
        char c = line[i];
        if (c != '%') {
            out += c;
            continue;
        }
        if (i + 1 >= line.size())
            break;  // a lone % at the end is dropped
        char n = line[i + 1];
        if (n == '%') {
            out += '%';
            ++i;
            continue;
        }
        if (n >= '0' && n <= '9') {
            std::size_t k = static_cast<std::size_t>(n - '0');
            if (k < params.size())
                out += params[k];
            ++i;
            continue;
        }
        std::size_t close = line.find('%', i + 1);
        if (close == std::string_view::npos)
            continue;  // no closing percent: the sign is dropped, the text stays
        std::string_view name = line.substr(i + 1, close - i - 1);
        if (auto value = var(name))
            out += *value;
        i = close;
    }
    return out;
}

bool TakeRedirections(std::string_view line, std::string& rest, Redirection& redirection) {
    rest.clear();
    for (std::size_t i = 0; i < line.size();) {
        char c = line[i];
        if (c != '<' && c != '>') {
            rest += c;
            ++i;
            continue;
        }
        bool append = false;
        ++i;
        if (c == '>' && i < line.size() && line[i] == '>') {
            append = true;
            ++i;
        }
        while (i < line.size() && IsBlank(line[i]))
            ++i;
        std::size_t start = i;
        while (i < line.size() && !IsBlank(line[i]) && line[i] != '<' && line[i] != '>' &&
               line[i] != '|')
            ++i;
        if (i == start)
            return false;
        std::string name(line.substr(start, i - start));
        if (c == '<') {
            redirection.input = name;
        } else {
            redirection.output = name;
            redirection.append = append;
        }
    }
    return true;
}

std::string Trim(std::string_view s) {
    while (!s.empty() && IsBlank(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && IsBlank(s.back()))
        s.remove_suffix(1);
    return std::string(s);
}

std::vector<std::string> SplitBlanks(std::string_view s) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && IsBlank(s[i]))
            ++i;
        std::size_t start = i;
        while (i < s.size() && !IsBlank(s[i]))
            ++i;
        if (i > start)
            words.emplace_back(s.substr(start, i - start));
    }
    return words;
}

}  // namespace command
