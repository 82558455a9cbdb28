// Command tails as DOS programs see them: one string, split at runs of blanks.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace standin {

// The whole command tail: KOFRA_CMDLINE when the DOS task passed it, else argv joined.
std::string CommandTail(int argc, char** argv);

// Splits at blanks and tabs; leading, trailing and doubled blanks give no empty words.
std::vector<std::string> SplitArgs(std::string_view tail);

// A switch word: begins with '-' (or '/' where `slashSwitches`), e.g. "-rp", "/x".
bool IsSwitch(std::string_view word, bool slashSwitches = false);

// Upper-case ASCII copy, for commands and switches.
std::string Upper(std::string_view s);
// A DOS name (ANSI) in upper case, as DOS compares names.
std::string DosUpper(std::string_view name);

}  // namespace standin
