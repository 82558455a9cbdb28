// The environment convention between a DOS task and its DOS-aware children.
#include "platform/dos/environment.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

#include "platform/dos/dos.h"
#include "platform/dos/file_system_impl.h"

extern char** environ;

namespace dos {

std::map<std::string, std::string> DosEnvironmentFromHost() {
    std::map<std::string, std::string> out;
    const std::size_t prefix = std::strlen(kEnvDosPrefix);
    for (char** e = environ; e && *e; ++e) {
        std::string_view entry(*e);
        auto eq = entry.find('=');
        if (eq == std::string_view::npos || eq <= prefix ||
            entry.substr(0, prefix) != kEnvDosPrefix)
            continue;
        out[UpperAscii(entry.substr(prefix, eq - prefix))] = std::string(entry.substr(eq + 1));
    }
    return out;
}

std::map<std::string, std::string> DosEnvironmentForChild(
    const std::map<std::string, std::string>& dosEnv) {
    std::map<std::string, std::string> out;
    for (auto& [name, value] : dosEnv) {
        if (name.empty() || name.find('=') != std::string::npos)
            continue;
        out[kEnvDosPrefix + UpperAscii(name)] = value;
    }
    return out;
}

std::optional<FileSystem> FileSystem::FromEnvironment() {
    DriveMap drives;
    for (char l = 'A'; l <= 'Z'; ++l) {
        std::string name = std::string(kEnvDrivePrefix) + l;
        if (const char* dir = std::getenv(name.c_str()); dir && *dir)
            drives[l] = dir;
    }
    if (drives.empty())
        return std::nullopt;
    FileSystem fs(std::move(drives));
    for (auto& [l, d] : fs.impl_->drives) {
        std::string name = std::string(kEnvCwdPrefix) + l;
        if (const char* cwd = std::getenv(name.c_str()); cwd && *cwd && !fs.SetDriveDir(cwd))
            return std::nullopt;
    }
    // KOFRA_CWD names the current drive and its directory. A child that cannot stand where
    // its parent stood has no world to work in: in the root it would act on other files.
    if (const char* cwd = std::getenv(kEnvCwd); cwd && *cwd && !fs.ChDir(cwd))
        return std::nullopt;
    return fs;
}

std::map<std::string, std::string> FileSystem::EnvironmentForChild() const {
    std::map<std::string, std::string> out;
    for (auto& [l, d] : impl_->drives) {
        out[std::string(kEnvDrivePrefix) + l] = d.root.string();  // absolute for any child
        out[std::string(kEnvCwdPrefix) + l] = GetDir(l);
    }
    if (impl_->current)
        out[kEnvCwd] = GetDir();
    return out;
}

}  // namespace dos
