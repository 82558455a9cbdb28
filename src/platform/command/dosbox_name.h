// The names DOSBox gives the host's files, so that the interpreter can name a directory or a
// program to a DOS program running there. DOSBox shows a host name's bytes as they are, in
// upper case (ASCII letters only); a name that is no 8.3 name in those bytes (too long, a
// blank, a second dot, a longer extension, or one that an earlier short name took) gets a
// short name: up to six bytes of the base, "~", a number counted per directory in the order
// the host lists it, and up to three bytes of the extension (MEINE_~1.ZIP). A name with a
// byte beyond ASCII (an umlaut in UTF-8) DOSBox lists under those bytes but cannot open.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos/dos.h"

namespace command {

// The DOSBox names of a directory's entries, given in the host's listing order ("." and ".."
// left out); the same order out.
std::vector<std::string> DosBoxNames(const std::vector<std::string>& hostNames);

// The path under which a DOS program in DOSBox reaches the file or directory a DOS path
// names, with every mapped drive mounted at its letter: "D:\QUELLE~1" for the host directory
// "Quellen 2024". nullopt when it does not exist, or when DOSBox cannot reach it (a name on
// the way holds a byte beyond ASCII).
std::optional<std::string> DosBoxPath(const dos::FileSystem& fs, std::string_view dosPath);

}  // namespace command
