// Shared state behind a FileSystem handle and the path resolution all its operations use.
#pragma once

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dir_table.h"
#include "platform/dos/dos.h"

namespace dos {

// A DOS path taken apart: its drive and its components from the root, in the case given
// ("." and ".." already applied).
struct DosPathParts {
    char drive = 0;
    std::vector<std::string> components;

    std::string Text() const;  // "C:\A\B", upper case
};

// A DOS path found on the host.
struct HostEntry {
    std::filesystem::path host;
    bool exists = false;  // false: the last component is missing and keeps its given name
};

// One directory of a path as it was entered: its DOS name, its host path (through the
// links the path took) and which directory it is.
struct Level {
    std::string dos;  // empty for the root
    std::filesystem::path host;
    FileId id;
};

struct Drive {
    std::filesystem::path dir;   // as mapped
    std::filesystem::path root;  // canonical, the bound of every path on the drive
    // The root and each directory of the current directory below it. A path is resolved
    // from the deepest of them it runs along, as long as that still is the same directory.
    std::vector<Level> chain;

    std::vector<std::string> CwdNames() const;
};

struct FileSystem::Impl {
    DriveMap map;
    std::map<char, Drive> drives;
    char current = 0;
    mutable DirCache dirs;

    // Splits and normalises a DOS path against the current directories.
    std::optional<DosPathParts> Parse(std::string_view path) const;
    // Finds each component on the host, by its DOS name (a long host name is taken too),
    // inside the drive's root. With `chain`, also gives the levels of the path as far as
    // they are directories; with `parent`, which directory the last component lies in;
    // with `dir`, the stat of what the path names when it is a directory (else st_mode 0).
    std::optional<HostEntry> Locate(const DosPathParts& parts, std::vector<Level>* chain = nullptr,
                                    FileId* parent = nullptr, struct stat* dir = nullptr) const;
    std::optional<HostEntry> Locate(std::string_view path) const;
    // Opens the directory `parts` names for reading; -1 when it is none. Fills in its stat,
    // its host path and the directory it lies in.
    int OpenDirectory(const DosPathParts& parts, struct stat& st, std::filesystem::path& host,
                      FileId& parent) const;
    // True when `host` (resolved through its links) lies inside the root of `drive`.
    bool Inside(char drive, const std::filesystem::path& host) const;
};

// True when a path ends with a separator: it then names a directory, never a file.
inline bool EndsWithSeparator(std::string_view path) {
    return !path.empty() && (path.back() == '\\' || path.back() == '/');
}

// One stat of a host entry, through its links.
struct HostStat {
    std::int64_t mtime = 0;  // seconds since the epoch
    FileId id;
};
std::optional<HostStat> StatHost(const std::filesystem::path& host);

// The attributes DOS would show for a host entry named `name`.
std::optional<std::uint8_t> HostAttr(const std::filesystem::path& host, std::string_view name);

}  // namespace dos
