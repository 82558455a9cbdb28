// Taking a batch line apart as COMMAND.COM does: lines, variables, redirections, words.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace command {

// The lines of a batch file, each ended by CR LF, a lone LF or a lone CR; a Ctrl-Z ends the
// file.
std::vector<std::string> SplitBatchLines(std::string_view text);

// %NAME% becomes the DOS variable (empty when unset), %0 to %9 the batch parameters, %% one
// percent sign; a lone % is dropped.
std::string ExpandVariables(std::string_view line,
                            const std::function<std::optional<std::string>(std::string_view)>& var,
                            const std::vector<std::string>& params);

struct Redirection {
    std::string input;   // "<": DOS path
    std::string output;  // ">" or ">>": DOS path
    bool append = false;
};

// Takes "<", ">" and ">>" with their file names out of the line; the rest stays as it stood.
// False when a redirection has no file name.
bool TakeRedirections(std::string_view line, std::string& rest, Redirection& redirection);

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}
std::string Trim(std::string_view s);
// Words between runs of blanks, as a DOS program's runtime splits its command tail.
std::vector<std::string> SplitBlanks(std::string_view s);

}  // namespace command
