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

// A DOS path "X:\A\B" taken apart: its drive's host directory and the names below the
// root (UTF-8), each with where its text ends in the path.
struct DosPathParts {
    std::string root;
    std::vector<std::pair<std::string, std::size_t>> names;
};

// nullopt when the path has no mapped drive, or a name is empty, "." or ".." or holds a
// slash.
std::optional<DosPathParts> PartsOf(const std::string& dosPath, const EnvLookup& env) {
    if (dosPath.size() < 3 || dosPath[1] != ':' || dosPath[2] != '\\')
        return std::nullopt;
    char drive = UpperAscii(std::string(1, dosPath[0]))[0];
    if (drive < 'A' || drive > 'Z')
        return std::nullopt;
    const char* root = env(std::string("KOFRA_DRIVE_") + drive);
    if (!root || !*root)
        return std::nullopt;
    DosPathParts parts;
    parts.root = root;
    std::size_t pos = 3;
    while (pos < dosPath.size()) {
        std::size_t end = dosPath.find('\\', pos);
        if (end == std::string::npos)
            end = dosPath.size();
        std::string name = AnsiToUtf8(dosPath.substr(pos, end - pos));
        pos = end + 1;
        if (name.empty() && pos > dosPath.size())
            break;  // trailing backslash
        if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
            return std::nullopt;
        parts.names.emplace_back(std::move(name), end);
    }
    return parts;
}

}  // namespace

std::string UpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::optional<std::string> HostPathOfDosPath(const std::string& dosPath, const EnvLookup& env) {
    auto parts = PartsOf(dosPath, env);
    if (!parts)
        return std::nullopt;
    std::string host = parts->root;
    for (const auto& [component, end] : parts->names) {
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
    auto parts = PartsOf(dosPath, env);
    if (!parts)
        return walk;
    // The drive's root is the user's mapping and may itself lie behind a link.
    auto dir = Directory::OpenPath(parts->root);
    for (const auto& [component, end] : parts->names) {
        if (!dir)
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
