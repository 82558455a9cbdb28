#include "zaptree/target.h"

#include <dirent.h>

#include <vector>

#include "zaptree/oem_text.h"

namespace zaptree {

namespace {

char LowerAscii(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool SameIgnoringCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

// The host name in `dir` for a DOS name: the exact name if it exists, else the first name that
// differs only in case.
std::optional<std::string> FindName(const std::string& dir, const std::string& name) {
    DIR* d = opendir(dir.c_str());
    if (!d)
        return std::nullopt;
    std::optional<std::string> found;
    while (dirent* e = readdir(d)) {
        std::string entry = e->d_name;
        if (entry == name) {
            found = entry;
            break;
        }
        if (!found && SameIgnoringCase(entry, name))
            found = entry;
    }
    closedir(d);
    return found;
}

// The drive letter of "X:\...", upper case; 0 when the path does not begin so.
char DriveOf(const std::string& dosPath) {
    if (dosPath.size() < 3 || dosPath[1] != ':' || dosPath[2] != '\\')
        return 0;
    char drive = UpperAscii(std::string(1, dosPath[0]))[0];
    return (drive >= 'A' && drive <= 'Z') ? drive : 0;
}

}  // namespace

std::string UpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::optional<std::string> HostPathOfDosPath(const std::string& dosPath, const EnvLookup& env) {
    char drive = DriveOf(dosPath);
    if (!drive)
        return std::nullopt;
    const char* root = env(std::string("KOFRA_DRIVE_") + drive);
    if (!root || !*root)
        return std::nullopt;
    std::string host = root;
    std::size_t pos = 3;
    while (pos < dosPath.size()) {
        std::size_t end = dosPath.find('\\', pos);
        if (end == std::string::npos)
            end = dosPath.size();
        std::string component = AnsiToUtf8(dosPath.substr(pos, end - pos));
        pos = end + 1;
        if (component.empty() && pos > dosPath.size())
            break;  // trailing backslash
        if (component.empty() || component == "." || component == ".." ||
            component.find('/') != std::string::npos)
            return std::nullopt;
        auto name = FindName(host, component);
        if (!name)
            return std::nullopt;
        if (host.empty() || host.back() != '/')
            host += '/';
        host += *name;
    }
    return host;
}

DosWalk WalkDosPath(const std::string& dosPath, const EnvLookup& env) {
    DosWalk walk;
    char drive = DriveOf(dosPath);
    if (!drive)
        return walk;
    // The drive's root is the user's mapping and may itself lie behind a link.
    const char* root = env(std::string("KOFRA_DRIVE_") + drive);
    if (!root || !*root)
        return walk;
    auto dir = Directory::OpenPath(root);
    std::size_t pos = 3;
    while (dir && pos < dosPath.size()) {
        std::size_t end = dosPath.find('\\', pos);
        if (end == std::string::npos)
            end = dosPath.size();
        std::string component = AnsiToUtf8(dosPath.substr(pos, end - pos));
        pos = end + 1;
        if (component.empty() && pos > dosPath.size())
            break;  // trailing backslash
        if (component.empty() || component == "." || component == ".." ||
            component.find('/') != std::string::npos)
            return walk;
        std::optional<Entry> found;
        for (Entry& entry : dir->FindAll()) {
            if (entry.name == component) {
                found = std::move(entry);
                break;
            }
            if (!found && SameIgnoringCase(entry.name, component))
                found = std::move(entry);
        }
        if (!found)
            return walk;
        if (found->link) {
            walk.link = dosPath.substr(0, end);
            return walk;
        }
        dir = dir->OpenAlongPath(*found);
    }
    walk.dir = std::move(dir);
    return walk;
}

std::optional<Target> DetermineTarget(const Directory& current, const EnvLookup& env) {
    if (const char* cwd = env("KOFRA_CWD"); cwd && *cwd) {
        std::string dosPath = cwd;
        DosWalk walk = WalkDosPath(dosPath, env);
        bool reached = walk.dir && walk.dir->Id() == current.Id();
        if (!reached && !walk.link.empty()) {
            // Through the link the name may well lead here: then it names the directory
            // the link points to, not one of its own.
            auto host = HostPathOfDosPath(dosPath, env);
            auto dir = host ? Directory::OpenPath(*host) : std::nullopt;
            reached = dir && dir->Id() == current.Id();
        }
        if (reached) {
            Target t;
            t.text = dosPath;
            t.display = AnsiToOem(dosPath);
            t.dos = true;
            t.root = dosPath.size() == 3;
            if (!walk.link.empty())
                t.link = AnsiToOem(walk.link);
            return t;
        }
    }
    auto path = CurrentDirectoryPath();
    if (!path)
        return std::nullopt;
    Target t;
    t.text = *path;
    t.display = Utf8ToOem(*path);
    return t;
}

}  // namespace zaptree
