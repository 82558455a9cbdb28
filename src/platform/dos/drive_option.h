// The drive map given on the command line ("--drive C=/home/me/dosc").
#pragma once

#include <filesystem>
#include <optional>
#include <utility>

#include <string_view>

namespace dos {

// "C=DIR" -> ('C', DIR); the letter may be lower case. nullopt when malformed.
std::optional<std::pair<char, std::filesystem::path>> ParseDriveOption(std::string_view value);
// True when `dir` is an existing directory (a drive cannot be mapped onto anything else).
bool IsUsableDriveDir(const std::filesystem::path& dir);

}  // namespace dos
