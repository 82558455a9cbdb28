// DOSBox's directory cache, as it names the entries when it first reads a directory: each
// entry in the host's order, the short names counted against those made before.
#include "platform/command/dosbox_name.h"

#include <dirent.h>

#include <algorithm>
#include <cstring>
#include <set>

namespace command {

namespace {

constexpr std::size_t kDosNameLength = 12;

struct Entry {
    std::string shortName;
    int shortNr = 0;
};

class Directory {
  public:
    std::string Add(const std::string& hostName);

  private:
    bool Taken(const std::string& name) const;
    int NextNumber(const std::string& name) const;
    static int CompareShortName(const std::string& name, const std::string& shortName);

    std::set<std::string> all_;  // every entry's DOSBox name
    std::vector<Entry> shorts_;  // the entries with a made short name, sorted by it
};

std::string Upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = static_cast<char>(c - 'a' + 'A');
    return s;
}

void RemoveTrailingDot(std::string& name) {
    if (name.empty() || name.back() != '.' || name == "." || name == "..")
        return;
    name.pop_back();
}

bool Directory::Taken(const std::string& name) const {
    std::string n = name;
    RemoveTrailingDot(n);
    return all_.count(n) > 0;
}

// Compares a name with a short name over the part before "~", widened when the name's base
// is longer than that part and the number together.
int Directory::CompareShortName(const std::string& name, const std::string& shortName) {
    auto tilde = shortName.find('~');
    if (tilde == std::string::npos)
        return std::strcmp(name.c_str(), shortName.c_str());
    std::size_t count = tilde;
    std::size_t numberSize = shortName.find('.', tilde);
    numberSize = (numberSize == std::string::npos ? shortName.size() : numberSize) - tilde;
    std::size_t base = std::min<std::size_t>(
        name.find('.') == std::string::npos ? name.size() : name.find('.'), 8);
    if (base > count + numberSize)
        count = base - numberSize;
    return std::strncmp(name.c_str(), shortName.c_str(), count);
}

// One more than the number of the last short name that begins as `name` does, found by a
// binary search over the sorted short names and a walk forward from the hit.
int Directory::NextNumber(const std::string& name) const {
    int found = 0;
    long low = 0, high = static_cast<long>(shorts_.size()) - 1;
    while (low <= high) {
        long mid = (low + high) / 2;
        int res = CompareShortName(name, shorts_[static_cast<std::size_t>(mid)].shortName);
        if (res > 0) {
            low = mid + 1;
        } else if (res < 0) {
            high = mid - 1;
        } else {
            do {
                found = shorts_[static_cast<std::size_t>(mid)].shortNr;
                ++mid;
            } while (static_cast<std::size_t>(mid) < shorts_.size() &&
                     CompareShortName(name, shorts_[static_cast<std::size_t>(mid)].shortName) == 0);
            break;
        }
    }
    return found + 1;
}

std::string Directory::Add(const std::string& hostName) {
    std::string name = Upper(hostName);
    bool makeShort = false;
    if (name.find(' ') != std::string::npos) {
        name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
        makeShort = true;
    }
    std::size_t len = name.size();
    auto dot = name.find('.');
    if (dot != std::string::npos) {
        if (name.size() - dot > 4) {
            // A longer extension: leading dots go, and the name gets a short one.
            name.erase(0, name.find_first_not_of('.') == std::string::npos
                              ? name.size()
                              : name.find_first_not_of('.'));
            makeShort = true;
        }
        dot = name.find('.');
        len = dot == std::string::npos ? name.size() : dot;
    }
    makeShort = makeShort || len > 8 || Taken(name);

    Entry entry;
    if (makeShort) {
        entry.shortNr = NextNumber(name);
        std::string number = std::to_string(entry.shortNr);
        std::size_t keep = len + number.size() + 1 > 8 ? 8 - number.size() - 1 : len;
        entry.shortName = name.substr(0, keep) + "~" + number;
        if (dot != std::string::npos)
            entry.shortName += name.substr(name.rfind('.'), 4);
        if (entry.shortName.size() > kDosNameLength)
            entry.shortName.resize(kDosNameLength);
        RemoveTrailingDot(entry.shortName);
        // After the last name that does not sort behind it.
        auto at = std::upper_bound(
            shorts_.begin(), shorts_.end(), entry, [](const Entry& a, const Entry& b) {
                return std::strcmp(a.shortName.c_str(), b.shortName.c_str()) < 0;
            });
        shorts_.insert(at, entry);
    } else {
        entry.shortName = name;
        RemoveTrailingDot(entry.shortName);
    }
    all_.insert(entry.shortName);
    return entry.shortName;
}

// The host's names in a directory, in its listing order.
std::optional<std::vector<std::string>> ListHostDirectory(const std::filesystem::path& dir) {
    DIR* d = ::opendir(dir.c_str());
    if (!d)
        return std::nullopt;
    std::vector<std::string> names;
    while (dirent* e = ::readdir(d)) {
        std::string n = e->d_name;
        if (n != "." && n != "..")
            names.push_back(n);
    }
    ::closedir(d);
    return names;
}

}  // namespace

std::vector<std::string> DosBoxNames(const std::vector<std::string>& hostNames) {
    Directory dir;
    std::vector<std::string> out;
    out.reserve(hostNames.size());
    for (const auto& n : hostNames)
        out.push_back(dir.Add(n));
    return out;
}

std::optional<std::string> DosBoxPath(const dos::FileSystem& fs, std::string_view dosPath) {
    auto full = fs.FullPath(dosPath);
    auto host = fs.HostPath(dosPath);
    if (!full || !host)
        return std::nullopt;
    char letter = (*full)[0];
    auto drive = fs.Drives().find(letter);
    if (drive == fs.Drives().end())
        return std::nullopt;
    std::error_code ec;
    std::filesystem::path dir = std::filesystem::weakly_canonical(drive->second, ec);
    std::filesystem::path rel = host->lexically_relative(dir);
    if (rel.empty() || *rel.begin() == "..") {
        dir = drive->second;
        rel = host->lexically_relative(dir);
    }
    if (rel.empty() || *rel.begin() == "..")
        return std::nullopt;
    std::string path = std::string(1, letter) + ":";
    if (rel == ".")
        return path + "\\";
    for (const auto& piece : rel) {
        std::string name = piece.string();
        for (char c : name)
            if (static_cast<unsigned char>(c) >= 0x80)
                return std::nullopt;
        auto names = ListHostDirectory(dir);
        if (!names)
            return std::nullopt;
        auto at = std::find(names->begin(), names->end(), name);
        if (at == names->end())
            return std::nullopt;
        // A name depends only on the entries listed before it.
        names->erase(at + 1, names->end());
        path += "\\" + DosBoxNames(*names).back();
        dir /= piece;
    }
    return path;
}

}  // namespace command
