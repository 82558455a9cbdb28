#include "file_select.h"

#include <sys/stat.h>

#include <map>
#include <optional>
#include <unordered_set>
#include <utility>

#include "args.h"
#include "host_tool.h"
#include "world.h"

namespace standin {

namespace fs = std::filesystem;

// A root such as "C:\" already ends in a backslash and gets no second one; "C:\DATEN" gets one. An
// empty directory gives the bare name.
std::string JoinDos(std::string_view dir, std::string_view name) {
    std::string out(dir);
    if (!out.empty() && out.back() != '\\')
        out += '\\';
    out += name;
    return out;
}

std::string PackItem::Dos() const {
    const std::size_t cut = stored.rfind('\\');
    return JoinDos(dir->dos, cut == std::string::npos ? stored : stored.substr(cut + 1));
}

namespace {

// A directory as the host knows it, whatever path or link leads there.
using DirId = std::pair<dev_t, ino_t>;

// stat follows links, so a link and the directory it points to give the same pair. Without a
// result Walk does not enter the directory.
std::optional<DirId> IdOf(const fs::path& host) {
    struct stat st {};
    if (stat(host.c_str(), &st) != 0)
        return std::nullopt;
    return DirId{st.st_dev, st.st_ino};
}

// One walk enters each directory once: a link back to an ancestor, or a second way into a
// directory already walked, is passed over.
// Each host directory walked, once as a PackDir; the items of one walked twice are not
// taken again.
struct Collected {
    std::map<std::string, std::shared_ptr<const PackDir>> dirs;
    std::set<fs::path> exclude;
    std::set<std::string> excludeNames;  // their file names, looked at first
};

void Walk(const dos::FileSystem& dfs, const std::string& dir, const std::string& mask,
          const std::string& prefix, bool recurse, bool storePaths, Collected& collected,
          std::set<DirId>& entered, std::vector<PackItem>& out) {
    // Each entry's host path is its directory's and the name Find reports.
    auto hostDir = dfs.HostPath(dir);
    if (!hostDir)
        return;
    auto& packDir = collected.dirs[hostDir->native()];
    std::unordered_set<std::string> seen;  // only for a directory walked before
    if (packDir) {
        for (auto& item : out)
            if (item.dir == packDir)
                seen.insert(item.hostName);
    } else {
        packDir = std::make_shared<const PackDir>(PackDir{dir, hostDir->native()});
    }
    for (auto& e : dfs.Find(JoinDos(dir, mask), dos::kReadOnly | dos::kArchive)) {
        if (e.attr & (dos::kDirectory | dos::kVolumeLabel) || e.host.empty())
            continue;
        if (collected.excludeNames.count(e.host) && collected.exclude.count(*hostDir / e.host))
            continue;
        if (!seen.empty() && !seen.insert(e.host).second)
            continue;
        PackItem item;
        item.stored = storePaths ? prefix + e.name : e.name;
        item.hostName = e.host;
        item.dir = packDir;
        item.mtime = e.mtime;
        item.size = e.size;
        item.readOnly = e.attr & dos::kReadOnly;
        out.push_back(std::move(item));
    }
    if (!recurse)
        return;
    for (auto& d : dfs.Find(JoinDos(dir, "*.*"), dos::kDirectory)) {
        if (!(d.attr & dos::kDirectory) || d.name == "." || d.name == "..")
            continue;
        if (d.host.empty())
            continue;
        std::string sub = JoinDos(dir, d.name);
        auto id = IdOf(*hostDir / d.host);
        if (!id || !entered.insert(*id).second)
            continue;
        Walk(dfs, sub, mask, prefix + d.name + "\\", recurse, storePaths, collected, entered, out);
    }
}

// The directory a relative file specifier names, as a stored path: its last components under
// their DOS names, as many as the specifier names below its last "..". A specifier with a drive
// or from the root keeps none.
std::string StoredSpecDir(const dos::FileSystem& dfs, std::string_view typed,
                          const fs::path& base) {
    if (typed.empty() || typed[0] == '\\' || typed[0] == '/' ||
        typed.find(':') != std::string_view::npos)
        return {};
    // Counts the names since the last "..": for "A\..\B\C" it goes 1, 0, 1, 2, so the last two
    // components of the DOS path are kept.
    std::size_t below = 0;
    std::string part;
    auto flush = [&] {
        if (part == "..")
            below = 0;
        else if (!part.empty() && part != ".")
            ++below;
        part.clear();
    };
    for (char c : typed) {
        if (c == '\\' || c == '/')
            flush();
        else
            part += c;
    }
    // The last component has no separator after it, so it is counted here.
    flush();
    if (below == 0)
        return {};
    auto dos = dfs.DosPath(base);
    if (!dos)
        return {};
    std::vector<std::string> parts;
    std::size_t from = dos->find('\\');
    // A bare root "C:\" has nothing after its backslash and yields no parts.
    while (from != std::string::npos && from + 1 < dos->size()) {
        std::size_t to = dos->find('\\', from + 1);
        parts.push_back(dos->substr(from + 1, to == std::string::npos ? to : to - from - 1));
        from = to;
    }
    std::string out;
    // With C:\DATEN\BRIEFE and a count of 1 this gives "BRIEFE\". If the path has fewer parts than
    // were counted, all are kept.
    for (std::size_t i = parts.size() > below ? parts.size() - below : 0; i < parts.size(); ++i)
        out += parts[i] + "\\";
    return out;
}

}  // namespace

std::vector<PackItem> CollectFiles(const dos::FileSystem& dfs,
                                   const std::vector<std::string>& fileSpecs, bool recurse,
                                   bool storePaths, const std::set<fs::path>& exclude) {
    std::vector<PackItem> out;
    Collected collected;
    collected.exclude = exclude;
    for (auto& path : exclude)
        collected.excludeNames.insert(path.filename().string());
    for (auto& fileSpec : fileSpecs) {
        // The mask is the last component; only the directory before it is a path.
        std::string dir, mask, typedDir;
        bool wild = fileSpec.find_first_of("*?") != std::string::npos;
        if (!wild && dfs.IsDirectory(fileSpec)) {
            auto full = dfs.FullPath(fileSpec);
            if (!full)
                continue;
            dir = *full;
            mask = "*.*";
            typedDir = fileSpec;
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
            if (cut != std::string::npos)
                typedDir = fileSpec.substr(0, cut);
        }
        auto base = dfs.HostPath(dir);
        if (!base)
            continue;
        std::set<DirId> entered;
        if (auto id = IdOf(*base))
            entered.insert(*id);
        std::string prefix = storePaths ? StoredSpecDir(dfs, typedDir, *base) : std::string();
        Walk(dfs, dir, mask, prefix, recurse, storePaths, collected, entered, out);
    }
    out.shrink_to_fit();  // held through the whole run
    return out;
}

// Both sides are brought to backslashes first. A directory in the specifier must equal the
// member's whole directory, ignoring case: "DOCS\*.TXT" matches "docs/A.TXT" but not
// "docs/sub/A.TXT".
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
    // Taken by value, because the separators are rewritten in the copy.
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

// "C:\..\DATEN\A.TXT" gives DATEN and A.TXT. The list can be empty, for example for "..", and the
// caller must expect that.
std::vector<std::string> SafeComponents(std::string_view name) {
    std::vector<std::string> parts;
    std::string part;
    auto flush = [&] {
        if (!part.empty() && part != "." && part != ".." && part.find(':') == std::string::npos)
            parts.push_back(part);
        part.clear();
    };
    for (char c : name) {
        // Zero bytes are dropped while a part is built, so a ".." with one in between is still
        // recognised when flush tests it.
        if (c == '/' || c == '\\')
            flush();
        else if (c != '\0')
            part += c;
    }
    flush();
    return parts;
}

}  // namespace standin
