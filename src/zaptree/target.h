// Target: the directory the program was started in, named as the user knows it: the DOS
// path when a DOS task started it (KOFRA_CWD, drives in KOFRA_DRIVE_<X>), the host path
// otherwise.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "zaptree/directory.h"

namespace zaptree {

using EnvLookup = std::function<const char*(const std::string& name)>;

struct Target {
    std::string text;     // as compared: the DOS path (ANSI, "C:\TEMP{KF}") or the host path
    std::string display;  // the same in OEM, for the console
    bool dos = false;     // named by its DOS path; names are then shown in upper case
    bool root = false;    // the root of a DOS drive ("C:\")
    // The DOS path (OEM) of a symbolic link on the way from the drive's root: the directory
    // is then not what its name says, and nothing is deleted.
    std::string link;
};

// Where a DOS path leads when it is followed down from its drive's root without following
// links.
struct DosWalk {
    std::optional<Directory> dir;  // the directory it names
    std::string link;              // or the path up to the first link on the way (ANSI)
};
DosWalk WalkDosPath(const std::string& dosPath, const EnvLookup& env);

// The host directory that a DOS path ("C:\TEMP{KF}", ANSI) names through the drive map;
// components are matched without regard to case. nullopt when the drive is not mapped or a
// component does not exist.
std::optional<std::string> HostPathOfDosPath(const std::string& dosPath, const EnvLookup& env);

// The Target of a run in the directory `current`. The DOS path is taken only when it leads to
// that very directory; otherwise the host path names it. A DOS path that reaches it only
// through a link gives a Target with `link` set. nullopt when the current directory cannot
// be named at all.
std::optional<Target> DetermineTarget(const Directory& current, const EnvLookup& env);

// ASCII upper case (a to z only), as DOS reports names.
std::string UpperAscii(std::string s);

}  // namespace zaptree
