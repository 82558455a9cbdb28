#include "file_select.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>

#include "args.h"
#include "host_tool.h"
#include "world.h"

namespace standin {

namespace fs = std::filesystem;

std::string JoinDos(std::string_view dir, std::string_view name) {
    std::string out(dir);
    if (!out.empty() && out.back() != '\\')
        out += '\\';
    out += name;
    return out;
}

namespace {

void Walk(const dos::FileSystem& dfs, const std::string& dir, const std::string& mask,
          const std::string& prefix, bool recurse, bool storePaths, const fs::path& base,
          const std::set<fs::path>& exclude, std::set<fs::path>& seen, std::vector<PackItem>& out) {
    for (auto& e : dfs.Find(JoinDos(dir, mask), dos::kReadOnly | dos::kArchive)) {
        if (e.attr & (dos::kDirectory | dos::kVolumeLabel))
            continue;
        std::string dosPath = JoinDos(dir, e.name);
        auto host = dfs.HostPath(dosPath);
        if (!host || exclude.count(*host) || !seen.insert(*host).second)
            continue;
        PackItem item;
        item.stored = storePaths ? prefix + e.name : e.name;
        item.dos = dosPath;
        item.host = *host;
        item.base = base;
        item.relative = host->lexically_relative(base);
        item.mtime = HostMtime(*host);
        item.size = e.size;
        out.push_back(std::move(item));
    }
    if (!recurse)
        return;
    for (auto& d : dfs.Find(JoinDos(dir, "*.*"), dos::kDirectory)) {
        if (!(d.attr & dos::kDirectory) || d.name == "." || d.name == "..")
            continue;
        Walk(dfs, JoinDos(dir, d.name), mask, prefix + d.name + "\\", recurse, storePaths, base,
             exclude, seen, out);
    }
}

}  // namespace

std::vector<PackItem> CollectFiles(const dos::FileSystem& dfs,
                                   const std::vector<std::string>& fileSpecs, bool recurse,
                                   bool storePaths, const std::set<fs::path>& exclude) {
    std::vector<PackItem> out;
    std::set<fs::path> seen;
    for (auto& fileSpec : fileSpecs) {
        // The mask is the last component; only the directory before it is a path.
        std::string dir, mask;
        bool wild = fileSpec.find_first_of("*?") != std::string::npos;
        if (!wild && dfs.IsDirectory(fileSpec)) {
            auto full = dfs.FullPath(fileSpec);
            if (!full)
                continue;
            dir = *full;
            mask = "*.*";
        } else {
            auto cut = fileSpec.find_last_of("\\:");
            std::string dirPart = cut == std::string::npos ? "." : fileSpec.substr(0, cut + 1);
            if (dirPart.size() > 1 && dirPart.back() == '\\' && dirPart[dirPart.size() - 2] != ':')
                dirPart.pop_back();
            if (dirPart.size() == 2 && dirPart[1] == ':')
                dirPart += '.';
            auto full = dfs.FullPath(dirPart);
            if (!full)
                continue;
            dir = *full;
            mask = cut == std::string::npos ? fileSpec : fileSpec.substr(cut + 1);
        }
        auto base = dfs.HostPath(dir);
        if (!base)
            continue;
        Walk(dfs, dir, mask, "", recurse, storePaths, *base, exclude, seen, out);
    }
    return out;
}

bool SpecMatches(const std::vector<std::string>& fileSpecs, std::string_view member) {
    if (fileSpecs.empty())
        return true;
    std::string m(member);
    for (char& c : m)
        if (c == '/')
            c = '\\';
    auto cut = m.find_last_of('\\');
    std::string mDir = cut == std::string::npos ? "" : Upper(m.substr(0, cut));
    std::string mName = cut == std::string::npos ? m : m.substr(cut + 1);
    for (auto fileSpec : fileSpecs) {
        for (char& c : fileSpec)
            if (c == '/')
                c = '\\';
        auto sc = fileSpec.find_last_of('\\');
        if (sc == std::string::npos) {
            if (dos::WildcardMatch(fileSpec, mName))
                return true;
        } else if (Upper(fileSpec.substr(0, sc)) == mDir &&
                   dos::WildcardMatch(fileSpec.substr(sc + 1), mName)) {
            return true;
        }
    }
    return false;
}

std::vector<std::string> SafeComponents(std::string_view name) {
    std::vector<std::string> parts;
    std::string part;
    auto flush = [&] {
        if (!part.empty() && part != "." && part != ".." && part.find(':') == std::string::npos)
            parts.push_back(part);
        part.clear();
    };
    for (char c : name) {
        if (c == '/' || c == '\\')
            flush();
        else if (c != '\0')
            part += c;
    }
    flush();
    return parts;
}

namespace {

// The entry of `dir` whose name equals `name` as DOS compares names, else `dir / name`.
fs::path FindEntry(const fs::path& dir, const fs::path& name) {
    std::error_code ec;
    std::string wanted = Upper(name.string());
    for (auto& e : fs::directory_iterator(dir, ec))
        if (Upper(e.path().filename().string()) == wanted)
            return e.path();
    return dir / name;
}

// The destination of `rel` below `target`: existing directories and files are found
// case-insensitively, missing directories are made; none may be a symbolic link.
std::optional<fs::path> MakeDestination(const fs::path& target, const fs::path& rel) {
    fs::path at = target;
    for (auto it = rel.begin(); it != rel.end(); ++it) {
        at = FindEntry(at, *it);
        std::error_code ec;
        auto st = fs::symlink_status(at, ec);
        if (fs::is_symlink(st))
            return std::nullopt;
        if (std::next(it) == rel.end())
            break;
        if (!fs::exists(st)) {
            fs::create_directory(at, ec);
            if (ec)
                return std::nullopt;
        } else if (!fs::is_directory(st)) {
            return std::nullopt;
        }
    }
    return at;
}

}  // namespace

int PlaceExtracted(const fs::path& staging, const fs::path& target,
                   const std::vector<std::string>& fileSpecs, bool withPaths, const char* verb) {
    std::error_code ec;
    if (!fs::exists(target, ec))
        fs::create_directories(target, ec);
    std::vector<fs::path> files;
    for (auto it = fs::recursive_directory_iterator(staging, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (it->is_regular_file(ec) && !it->is_symlink(ec))
            files.push_back(it->path());
    }
    std::sort(files.begin(), files.end());
    int placed = 0;
    for (auto& file : files) {
        fs::path rel = file.lexically_relative(staging);
        std::string shown = HostToAnsi(rel.generic_string());
        for (char& c : shown)
            if (c == '/')
                c = '\\';
        if (!SpecMatches(fileSpecs, shown))
            continue;
        fs::path relDest = withPaths ? rel : rel.filename();
        auto destination = MakeDestination(target, relDest);
        if (!destination) {
            std::printf("  Skipped:    %s (no plain place for it)\r\n", shown.c_str());
            continue;
        }
        fs::path dest = *destination;
        auto st = fs::symlink_status(dest, ec);
        if (fs::is_directory(st)) {
            std::printf("  Skipped:    %s (a directory of that name exists)\r\n", shown.c_str());
            continue;
        }
        if (fs::exists(st))
            fs::remove(dest, ec);
        if (!MoveHostFile(file, dest)) {
            std::printf("  Failed:     %s\r\n", shown.c_str());
            continue;
        }
        std::printf("  %s %s\r\n", verb,
                    (withPaths ? shown : HostToAnsi(relDest.string())).c_str());
        ++placed;
    }
    return placed;
}

}  // namespace standin
