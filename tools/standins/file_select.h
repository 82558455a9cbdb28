// Choosing the files a command line names, and matching member names against file specifiers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace standin {

struct PackItem {
    std::string stored;  // name to store: ANSI, '\' between directories
    std::string dos;     // full DOS path of the file
    std::filesystem::path host;
    std::filesystem::path base;      // host directory the stored name is relative to
    std::filesystem::path relative;  // host path relative to `base` (what a tool is given)
    std::int64_t mtime = 0;
    std::uint64_t size = 0;
    bool readOnly = false;
};

// The files matching each file specifier ("*.*", "BRIEF.TXT", "C:\DATEN\*.TXT", a directory), plain
// files only, as DOS lists them. With `recurse` the file specifier's mask is applied in every
// subdirectory too, each directory entered once; `storePaths` keeps the path below the file
// specifier's directory in the name. Files in `exclude` (host paths, e.g. the archive itself) are
// left out.
std::vector<PackItem> CollectFiles(const dos::FileSystem& fs,
                                   const std::vector<std::string>& fileSpecs, bool recurse,
                                   bool storePaths, const std::set<std::filesystem::path>& exclude);

// Whether a member name (either separator) is named by one of the file specifiers; no file
// specifiers name all. A file specifier without a directory is matched against the member's file
// name in any directory.
bool SpecMatches(const std::vector<std::string>& fileSpecs, std::string_view member);

// Splits a member name into safe components: no empty, ".", ".." or drive parts.
std::vector<std::string> SafeComponents(std::string_view name);

// DOS path of a name inside a directory.
std::string JoinDos(std::string_view dir, std::string_view name);

}  // namespace standin
