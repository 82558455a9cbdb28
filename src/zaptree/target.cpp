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

}  // namespace

std::string UpperAscii(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

std::optional<std::string> HostPathOfDosPath(const std::string& dosPath, const EnvLookup& env) {
    if (dosPath.size() < 3 || dosPath[1] != ':' || dosPath[2] != '\\')
        return std::nullopt;
    char drive = UpperAscii(std::string(1, dosPath[0]))[0];
    if (drive < 'A' || drive > 'Z')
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

std::optional<Target> DetermineTarget(const Directory& current, const EnvLookup& env) {
    if (const char* cwd = env("KOFRA_CWD"); cwd && *cwd) {
        std::string dosPath = cwd;
        if (auto host = HostPathOfDosPath(dosPath, env)) {
            auto dir = Directory::OpenPath(*host);
            if (dir && dir->Id() == current.Id()) {
                Target t;
                t.text = dosPath;
                t.display = AnsiToOem(dosPath);
                t.dos = true;
                t.root = dosPath.size() == 3;
                return t;
            }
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
