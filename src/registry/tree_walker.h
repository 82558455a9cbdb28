// Searching the current drive for a file: the tree is walked from the root, the files of
// a directory before its subdirectories, the last-listed subdirectory first.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kofra {

class Kofra;

// Subdirectories kept per directory level; the rest are reported and not searched.
inline constexpr std::size_t kMaxSubdirsPerLevel = 415;
// Nesting below the root the walk goes into; deeper levels are reported and skipped.
// DOS paths of 64 characters cannot nest deeper anyway.
inline constexpr int kWalkDepthBound = 32;

// The directory holding the first entry whose name begins with `name` ("C:\UTIL", or
// "C:\" for the root); empty when there is none. The current directory is restored. No
// directory is walked twice: a link to one already entered (an ancestor, or one reached
// before by another way) is passed over.
std::string FindFileOnDrive(Kofra& k, std::string_view name, int depthBound = kWalkDepthBound);

}  // namespace kofra
