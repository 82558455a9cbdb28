/*
 * Splits the script into lines and each line into words in one pass; the first word becomes the
 * verb, the rest its arguments. Verbs are not checked here. The first malformed line ends the
 * parse, and the actions read before it are returned together with the error.
 */
#include "platform/script/script_frontend.h"

namespace script {

ParsedScript ParseScript(std::string_view text) {
    ParsedScript out;
    int number = 0;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t nl = text.find('\n', pos);
        std::string_view line =
            text.substr(pos, nl == std::string_view::npos ? std::string_view::npos : nl - pos);
        // Without a final newline, pos moves to the end, so the last line is still parsed and the
        // loop stops.
        pos = nl == std::string_view::npos ? text.size() : nl + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        std::size_t i = 0;
        auto skipBlanks = [&] {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t'))
                ++i;
        };
        skipBlanks();
        if (i == line.size() || line[i] == '#')
            continue;
        std::vector<std::string> words;
        while (i < line.size()) {
            std::string word;
            if (line[i] == '"') {
                ++i;
                bool closed = false;
                while (i < line.size()) {
                    char c = line[i++];
                    if (c == '"') {
                        closed = true;
                        break;
                    }
                    // A backslash before any other character stays literal: "C:\dir" is kept
                    // whole, while "a\\b" yields a\b.
                    if (c == '\\' && i < line.size() && (line[i] == '"' || line[i] == '\\'))
                        c = line[i++];
                    word += c;
                }
                if (!closed) {
                    out.errorLine = number;
                    out.error = "unterminated quote";
                    return out;
                }
                if (i < line.size() && line[i] != ' ' && line[i] != '\t') {
                    out.errorLine = number;
                    out.error = "text after a closing quote";
                    return out;
                }
            } else {
                // Quotes and '#' inside a bare word are ordinary characters, so a"b stays three
                // characters.
                while (i < line.size() && line[i] != ' ' && line[i] != '\t')
                    word += line[i++];
            }
            words.push_back(std::move(word));
            skipBlanks();
        }
        Action a;
        a.line = number;
        // The blank-line check guarantees at least one word, though "" makes it an empty one.
        a.verb = words.front();
        a.args.assign(words.begin() + 1, words.end());
        out.actions.push_back(std::move(a));
    }
    return out;
}

}  // namespace script
