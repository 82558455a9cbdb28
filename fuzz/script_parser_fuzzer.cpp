// A headless script as a user may write it. The parser's actions, written back in the
// script's own quoting, must parse to the same actions.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/script/script_frontend.h"

namespace {

// A backslash goes before each quote and backslash, so a"b becomes "a\"b". An empty word becomes
// "" and so still stands as an argument.
std::string Quoted(const std::string& word) {
    std::string out = "\"";
    for (char c : word) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    return out + '"';
}

std::string Written(const script::ParsedScript& parsed) {
    std::string out;
    for (const script::Action& a : parsed.actions) {
        out += Quoted(a.verb);
        for (const std::string& arg : a.args)
            out += ' ' + Quoted(arg);
        out += '\n';
    }
    return out;
}

// The lines of the text as the parser numbers them: split at LF, a CR before the LF
// dropped.
std::vector<std::string_view> NumberedLines(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
    }
    return lines;
}

// The words of a line without quotes: what lies between blanks and tabs.
std::vector<std::string> Words(std::string_view line) {
    std::vector<std::string> words;
    std::size_t i = 0;
    while (i < line.size()) {
        const std::size_t start = line.find_first_not_of(" \t", i);
        if (start == std::string_view::npos)
            break;
        const std::size_t end = std::min(line.find_first_of(" \t", start), line.size());
        words.emplace_back(line.substr(start, end - start));
        i = end;
    }
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Bytes(data, size);
    const script::ParsedScript parsed = script::ParseScript(text);

    int lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        lines += text[i] == '\n' || i + 1 == text.size();
    int previous = 0;
    for (const script::Action& a : parsed.actions) {
        FUZZ_CHECK(a.line > previous && a.line <= lines);
        previous = a.line;
        FUZZ_CHECK(a.verb.find('\n') == std::string::npos);
        for (const std::string& arg : a.args)
            FUZZ_CHECK(arg.find('\n') == std::string::npos);
    }
    if (parsed.errorLine > 0) {
        FUZZ_CHECK(parsed.errorLine > previous && parsed.errorLine <= lines);
        FUZZ_CHECK(!parsed.error.empty());
    } else {
        FUZZ_CHECK(parsed.error.empty());
    }

    // Every line up to the one in error that is neither blank nor a comment is an action,
    // none is dropped; a line without quotes gives its words.
    const std::vector<std::string_view> numbered = NumberedLines(text);
    const std::size_t upTo =
        parsed.errorLine > 0 ? std::size_t(parsed.errorLine - 1) : numbered.size();
    std::size_t next = 0;
    for (std::size_t n = 0; n < upTo; ++n) {
        const std::string_view line = numbered[n];
        const std::size_t first = line.find_first_not_of(" \t");
        if (first == std::string_view::npos || line[first] == '#')
            continue;
        FUZZ_CHECK(next < parsed.actions.size());
        const script::Action& a = parsed.actions[next++];
        FUZZ_CHECK(a.line == int(n + 1));
        if (line.find('"') == std::string_view::npos) {
            std::vector<std::string> words = {a.verb};
            words.insert(words.end(), a.args.begin(), a.args.end());
            FUZZ_CHECK(words == Words(line));
        }
    }
    FUZZ_CHECK(next == parsed.actions.size());

    const script::ParsedScript again = script::ParseScript(Written(parsed));
    FUZZ_CHECK(again.errorLine == 0);
    FUZZ_CHECK(again.actions.size() == parsed.actions.size());
    for (std::size_t i = 0; i < again.actions.size(); ++i) {
        FUZZ_CHECK(again.actions[i].verb == parsed.actions[i].verb);
        FUZZ_CHECK(again.actions[i].args == parsed.actions[i].args);
    }
    return 0;
}
