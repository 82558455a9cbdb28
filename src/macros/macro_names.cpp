/*
 * Makes the parts by which macro files are told apart: a random file name and a fixed-width name
 * in the header line, and compares such names.
 */
#include <string>

#include "dialogs/macro_list_dialog.h"
#include "macros/macro_commands.h"
#include "platform/dos/random.h"

namespace kofra {

namespace {

constexpr std::size_t kNameLetters = 8;
constexpr std::uint32_t kLetterCount = 25;  // A to Y: a Z never occurs

}  // namespace

std::string RandomMacroFileName(dos::Random& random) {
    std::string name;
    for (std::size_t i = 0; i < kNameLetters; ++i)
        name += char('A' + random.Next(kLetterCount));
    return name + ".KFM";
}

std::string MacroHeaderLine(std::string_view name) {
    std::string header(name.substr(0, kMacroNameLength));
    header.resize(kMacroNameLength, ' ');
    return header + "@ECHO OFF";
}

// Both sides are cut alike, so an entered name of 60 characters still matches its own header.
bool SameMacroName(std::string_view headerLine, std::string_view name) {
    return WithoutTrailingBlanks(headerLine.substr(0, kMacroNameLength)) ==
           WithoutTrailingBlanks(name.substr(0, kMacroNameLength));
}

}  // namespace kofra
