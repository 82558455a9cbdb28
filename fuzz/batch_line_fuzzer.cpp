// A batch file as kofracom reads it: split into lines, each line's variables expanded, its
// redirections taken out and its words split, as the interpreter does before it runs one.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_check.h"
#include "platform/command/batch_line.h"

namespace {

using command::IsBlank;

// The DOS environment the builders' batches run in.
std::optional<std::string> Variable(std::string_view name) {
    if (name == "PATH")
        return "C:\\PACKER;C:\\DOS";
    if (name == "PKTMP")
        return "C:\\";
    if (name == "PROZENT")
        return "100%";
    return std::nullopt;
}
constexpr std::size_t kLongestValue = 16;

const std::vector<std::string> kParams = {"C:\\KOFRA\\{TEMP}TP.BAT", "A%1B", "", "-X"};

// What a builder writes for a text that must reach the program as it is: each percent
// sign doubled.
std::string Escaped(std::string_view text) {
    std::string out(text);
    for (std::size_t at = out.find('%'); at != std::string::npos; at = out.find('%', at + 2))
        out.insert(at, 1, '%');
    return out;
}

bool HasBlank(std::string_view s) {
    for (char c : s)
        if (IsBlank(c))
            return true;
    return false;
}

void CheckSplitting(std::string_view text, const std::vector<std::string>& lines) {
    std::string_view batch = text.substr(0, text.find('\x1A'));
    // CR LF, a lone LF and a lone CR each end one line.
    std::size_t ends = 0;
    for (std::size_t i = 0; i < batch.size(); ++i)
        ends += batch[i] == '\n' ? (i == 0 || batch[i - 1] != '\r') : batch[i] == '\r';
    bool ended = batch.empty() || batch.back() == '\n' || batch.back() == '\r';
    FUZZ_CHECK(lines.size() == ends + (ended ? 0 : 1));
    std::string rewritten;
    for (const std::string& line : lines) {
        FUZZ_CHECK(line.find_first_of("\r\n") == std::string::npos);
        for (char c : line)
            FUZZ_CHECK(static_cast<unsigned char>(c) >= 0x20 || c == '\t' || c == '\b' ||
                       c == '\x1B');
        rewritten += line + "\r\n";
    }
    FUZZ_CHECK(command::SplitBatchLines(rewritten) == lines);
}

void CheckExpansion(const std::string& line) {
    bool percent = line.find('%') != std::string::npos;
    std::string expanded = command::ExpandVariables(
        line,
        [](std::string_view name) {
            FUZZ_CHECK(name.find('%') == std::string_view::npos);
            return Variable(name);
        },
        kParams);
    if (!percent)
        FUZZ_CHECK(expanded == line);
    std::size_t longest = kLongestValue;
    for (const std::string& p : kParams)
        longest = p.size() > longest ? p.size() : longest;
    FUZZ_CHECK(expanded.size() <= line.size() * longest);
    // Doubled percent signs give back the text, whatever it holds.
    FUZZ_CHECK(command::ExpandVariables(Escaped(line), Variable, kParams) == line);
}

void CheckRedirections(const std::string& line) {
    std::string rest;
    command::Redirection r;
    if (!command::TakeRedirections(line, rest, r)) {
        FUZZ_CHECK(line.find_first_of("<>") != std::string::npos);
        return;
    }
    FUZZ_CHECK(rest.find_first_of("<>") == std::string::npos);
    FUZZ_CHECK(rest.size() + r.input.size() + r.output.size() <= line.size());
    for (const std::string* name : {&r.input, &r.output})
        FUZZ_CHECK(!HasBlank(*name) && name->find_first_of("<>|") == std::string::npos);
    if (line.find('<') != std::string::npos)
        FUZZ_CHECK(!r.input.empty());
    if (line.find('>') != std::string::npos)
        FUZZ_CHECK(!r.output.empty());
    else
        FUZZ_CHECK(r.output.empty() && !r.append);
    if (line.find_first_of("<>") == std::string::npos)
        FUZZ_CHECK(rest == line);

    // What is left has nothing more to take.
    std::string again;
    command::Redirection none;
    FUZZ_CHECK(command::TakeRedirections(rest, again, none));
    FUZZ_CHECK(again == rest && none.input.empty() && none.output.empty());

    const std::vector<std::string> words = command::SplitBlanks(rest);
    std::string joined;
    for (const std::string& w : words) {
        FUZZ_CHECK(!w.empty() && !HasBlank(w));
        joined += (joined.empty() ? "" : " ") + w;
    }
    FUZZ_CHECK(command::SplitBlanks(joined) == words);
    const std::string trimmed = command::Trim(rest);
    FUZZ_CHECK(trimmed.empty() || (!IsBlank(trimmed.front()) && !IsBlank(trimmed.back())));
    FUZZ_CHECK(command::SplitBlanks(trimmed) == words);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text = fuzz::Bytes(data, size);
    const std::vector<std::string> lines = command::SplitBatchLines(text);
    CheckSplitting(text, lines);
    for (const std::string& line : lines) {
        CheckExpansion(line);
        CheckRedirections(command::ExpandVariables(line, Variable, kParams));
    }
    return 0;
}
