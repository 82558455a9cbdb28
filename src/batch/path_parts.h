// Path helpers of the builders.
#pragma once

#include <string>
#include <string_view>

namespace kofra {

class Kofra;

// Drive and directory up to and including the last backslash (or, without one, the last
// colon), at most 67 characters; empty when the path holds neither.
std::string DirectoryPart(std::string_view path);
// The file name after the directory part, before its first dot, at most 8 characters.
std::string NamePart(std::string_view path);
// True when the name is not empty and the file opens for reading and writing (so a
// read-only file counts as missing). Reports nothing.
bool FileExists(Kofra& k, std::string_view name);

}  // namespace kofra
