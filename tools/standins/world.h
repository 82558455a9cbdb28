// The DOS world a stand-in runs in: drives, current directories and DOS variables as the
// DOS task passed them on.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "platform/dos/dos.h"

namespace standin {

struct World {
    dos::FileSystem fs;
    std::map<std::string, std::string> env;  // DOS variables, names upper case

    // The world of the environment; prints a message and gives nullopt without one.
    static std::optional<World> Load(std::string_view program);
    std::string Var(const std::string& name) const;
};

// An archive named on a command line, with its default extension added when the name has
// none. `host` is the existing file (found case-insensitively) or the name to create.
struct ArchivePath {
    std::string dos;  // full DOS path, upper case
    std::filesystem::path host;
};
std::optional<ArchivePath> ResolveArchive(const dos::FileSystem& fs, std::string_view name,
                                          std::string_view defaultExt);

// Last component of a DOS path, and everything before its last backslash.
std::string DosName(std::string_view path);
std::string DosDir(std::string_view path);
// The name without its extension ("SICHER.ZIP" -> "SICHER").
std::string DosStem(std::string_view name);
bool HasExtension(std::string_view path);
// The path with the extension of its last component replaced ("D:\A\X.ZIP" -> "D:\A\X.EXE").
std::string WithExtension(std::string_view path, std::string_view ext);
// A directory argument of the DOS archivers: ends with '\' or is a bare drive ("D:").
bool LooksLikeDirectory(std::string_view word);

// Finds a program along a DOS search path ("C:\ARJ\;C:\DOS"): its full DOS path.
std::optional<std::string> FindOnDosPath(const dos::FileSystem& fs, std::string_view path,
                                         std::string_view programName);

// DOS date and time (date in the high word) of a host time, and back.
std::uint32_t ToDosTime(std::int64_t unixTime);
std::int64_t FromDosTime(std::uint32_t dosTime);
// "YY-MM-DD HH:MM:SS" of a host time, local time.
std::string FormatTime(std::int64_t unixTime);

// UTF-8 host text to ANSI, with '?' for what ANSI cannot hold.
std::string HostToAnsi(std::string_view utf8);
// UTF-8 host text as ANSI; nullopt when ANSI cannot hold it.
std::optional<std::string> AnsiOf(std::string_view utf8);
// ANSI to UTF-8 host text.
std::string AnsiToHost(std::string_view ansi);

}  // namespace standin
