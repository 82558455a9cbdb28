// Choosing the files a command line names, and matching member names against file specifiers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/dos/dos.h"

namespace standin {

// The directory pack items were found in, shared by all of them.
struct PackDir {
    std::string dos;   // full DOS path
    std::string host;  // host path
};

// A file to pack. Only its stored name and its host name are its own: a tree of a million
// files is held in a few hundred megabytes at most.
struct PackItem {
    std::string stored;    // name to store: ANSI, '\\' between directories
    std::string hostName;  // the file's host name in its directory
    std::shared_ptr<const PackDir> dir;
    std::int64_t mtime = 0;
    std::uint64_t size = 0;
    bool readOnly = false;

    // Full DOS path of the file (its DOS name is the last part of the stored name).
    std::string Dos() const;
    // Host path of the file.
    std::string Host() const { return dir->host + "/" + hostName; }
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
