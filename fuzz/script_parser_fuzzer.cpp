// A headless script as a user may write it. The parser's actions, written back in the
// script's own quoting, must parse to the same actions.
#include <cstddef>
#include <cstdint>
#include <string>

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Bytes(data, size);
    const script::ParsedScript parsed = script::ParseScript(text);

    // Counts a last line without a newline too: "a\nb" gives 2, "a\n" gives 1, empty text 0.
    int lines = 0;
    for (std::size_t i = 0; i < text.size(); ++i)
        lines += text[i] == '\n' || i + 1 == text.size();
    int previous = 0;
    for (const script::Action& a : parsed.actions) {
        // Strictly rising from 1, so no two actions share a line.
        FUZZ_CHECK(a.line > previous && a.line <= lines);
        previous = a.line;
        // Written ends each action with a newline; one inside a word would split the action in
        // two.
        FUZZ_CHECK(a.verb.find('\n') == std::string::npos);
        for (const std::string& arg : a.args)
            FUZZ_CHECK(arg.find('\n') == std::string::npos);
    }
    if (parsed.errorLine > 0) {
        // An error lies past the last action, so the actions kept are those before it.
        FUZZ_CHECK(parsed.errorLine > previous && parsed.errorLine <= lines);
        FUZZ_CHECK(!parsed.error.empty());
    } else {
        FUZZ_CHECK(parsed.error.empty());
    }

    const script::ParsedScript again = script::ParseScript(Written(parsed));
    // Line numbers are not compared, since Written drops the lines that gave no action.
    FUZZ_CHECK(again.errorLine == 0);
    FUZZ_CHECK(again.actions.size() == parsed.actions.size());
    for (std::size_t i = 0; i < again.actions.size(); ++i) {
        FUZZ_CHECK(again.actions[i].verb == parsed.actions[i].verb);
        FUZZ_CHECK(again.actions[i].args == parsed.actions[i].args);
    }
    return 0;
}
