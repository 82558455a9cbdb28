/*
 * Decides where an archive member may be written below the target directory, and reports each
 * member as extracted or left out. Destination and MakeDirectory both go through Walk, which
 * checks the whole name, then goes down from the target one component at a time, making
 * directories as needed. Place or Settle then finishes the file, and both end in Done or Fail,
 * which print the line and keep the counts. Two caches are shared by all members of one Extractor:
 * the names in each directory visited, and the directories already found to be plain. Whatever is
 * made has to be entered through Remember, or later lookups would miss it.
 */
#include "placement.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "args.h"
#include "console.h"
#include "file_select.h"
#include "replace_file.h"
#include "shown_name.h"
#include "world.h"

namespace standin {

namespace fs = std::filesystem;

// The cast matters where char is signed: the bytes of a UTF-8 letter such as C3 A9 would be
// negative there and count as below 0x20.
bool HasControl(std::string_view name) {
    return std::any_of(name.begin(), name.end(),
                       [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7F; });
}

std::string Shown(std::string_view name) {
    std::string out(name);
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            c = '?';
    return out;
}

std::string ShownName(std::string_view utf8) {
    std::string out = Shown(HostToAnsi(utf8));
    std::replace(out.begin(), out.end(), '/', '\\');
    return out;
}

namespace {

// Names are the same to DOS when their upper case is; a name ANSI cannot hold is only
// ever the same as itself.
std::string DosKey(const std::string& hostName) {
    // Upper-casing makes readme.txt and README.TXT share one key. The leading \x01 keeps a raw
    // host name apart from the keys of ordinary ANSI names.
    if (auto ansi = AnsiOf(hostName))
        return DosUpper(*ansi);
    return std::string(1, '\x01') + hostName;
}

}  // namespace

// The verb is kept as a pointer, not copied, so its text must outlive the Extractor; a string
// literal does.
Extractor::Extractor(const dos::FileSystem* fs, fs::path target, bool withPaths, const char* verb)
    : fs_(fs), target_(std::move(target)), withPaths_(withPaths), verb_(verb) {}

std::string Extractor::DosName(const fs::path& dest) const {
    if (fs_)
        if (auto dos = fs_->DosPath(dest))
            return *dos;
    return ShownName(dest.lexically_relative(target_).string());
}

// A key is held in one of the two containers at most, as Add erases it from the other. The pointer
// leads into the container and holds only until that entry is replaced or erased.
const std::string* Extractor::DirNames::Find(const std::string& key) const {
    if (auto it = same.find(key); it != same.end())
        return &*it;
    auto it = other.find(key);
    return it == other.end() ? nullptr : &it->second;
}

// For the key README.TXT, a host name README.TXT goes into the set, while readme.txt goes into the
// map under that key.
void Extractor::DirNames::Add(const std::string& key, const std::string& host, bool wins) {
    if (Find(key) && !wins)
        return;
    if (host == key) {
        other.erase(key);
        same.insert(key);
    } else {
        same.erase(key);
        other[key] = host;
    }
}

fs::path Extractor::Entry(const fs::path& dir, const std::string& name, bool& exists) {
    auto it = dirs_.find(dir);
    if (it == dirs_.end()) {
        it = dirs_.emplace(dir, DirNames()).first;
        std::error_code ec;
        for (auto& e : fs::directory_iterator(dir, ec)) {
            std::string host = e.path().filename().string();
            // The name as it is wins over another that DOS takes for the same.
            it->second.Add(DosKey(host), host, host == name);
        }
    }
    const std::string* found = it->second.Find(DosKey(name));
    exists = found != nullptr;
    return dir / (exists ? *found : name);
}

// Adds only to a listing already read. A directory not yet read needs nothing, since its first
// reading will find the new entry on disk.
void Extractor::Remember(const fs::path& path) {
    auto it = dirs_.find(path.parent_path());
    if (it != dirs_.end()) {
        std::string host = path.filename().string();
        it->second.Add(DosKey(host), host, false);
    }
}

std::optional<fs::path> Extractor::Destination(std::string_view member, bool* existing,
                                               bool directory) {
    return Walk(member, directory, existing);
}

bool Extractor::MakeDirectory(std::string_view member) {
    if (!withPaths_)
        return true;
    auto dir = Walk(member, true, nullptr);
    if (!dir)
        return false;
    std::string shown = ShownName(member);
    // Directory entries usually end in a slash, so SUB/ is shown as SUB\; the slash is dropped
    // here and one is put back in the message.
    while (!shown.empty() && shown.back() == '\\')
        shown.pop_back();
    Say("  Creating: %s\\\r\n", shown.c_str());
    ++made_;
    return true;
}

std::optional<fs::path> Extractor::Walk(std::string_view member, bool directory, bool* existing) {
    if (HasControl(member)) {
        Fail(member, "the name holds control characters");
        return std::nullopt;
    }
    auto parts = SafeComponents(member);
    if (parts.empty()) {
        Fail(member, "no name is left of it");
        return std::nullopt;
    }
    // Without stored paths only the last component counts: A/B/C.TXT goes to C.TXT right in the
    // target.
    if (!withPaths_)
        parts.erase(parts.begin(), parts.end() - 1);
    // All components are checked before the first directory is made, so a name refused here leaves
    // no half-made path behind.
    for (auto& part : parts) {
        if (auto why = WhyNotShown(part)) {
            Fail(member, *why);
            return std::nullopt;
        }
    }
    std::error_code ec;
    if (plainDirs_.empty()) {
        if (!fs::exists(target_, ec))
            fs::create_directories(target_, ec);
        // The target is entered without a link check: it is the place the caller chose, and only
        // what lies below it is examined.
        plainDirs_.insert(target_);
    }
    fs::path at = target_;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        bool exists = false;
        at = Entry(at, parts[i], exists);
        // False throughout for a directory entry, so that its final component is made and checked
        // like any parent directory.
        bool last = i + 1 == parts.size() && !directory;
        if (!last && plainDirs_.count(at))
            continue;
        // What the directory does not hold needs no look; a file made meanwhile is not
        // replaced by accident, as new files are made exclusively.
        auto st = exists ? fs::symlink_status(at, ec) : fs::file_status(fs::file_type::not_found);
        // The status is taken without following links, so a link is refused whatever it points to,
        // even if its target is gone.
        if (fs::is_symlink(st)) {
            Fail(member, "no plain place for it: " + DosName(at) + " is a link");
            return std::nullopt;
        }
        if (last) {
            if (fs::is_directory(st)) {
                Fail(member, "a directory " + DosName(at) + " exists");
                return std::nullopt;
            }
            if (existing)
                *existing = exists;
            break;
        }
        // A false result without an error means that the directory had appeared in the meantime.
        if (!fs::exists(st)) {
            bool made = fs::create_directory(at, ec);
            if (ec) {
                Fail(member,
                     "cannot make the directory " + DosName(at) + " (" + ec.message() + ")");
                return std::nullopt;
            }
            Remember(at);
            if (!made)  // made meanwhile by someone else: looked at as it is
                st = fs::symlink_status(at, ec);
        }
        // After a directory made just above, st still says not found and both checks let it pass.
        // They are for what was there before or was made meanwhile.
        if (fs::is_symlink(st)) {
            Fail(member, "no plain place for it: " + DosName(at) + " is a link");
            return std::nullopt;
        }
        if (fs::exists(st) && !fs::is_directory(st)) {
            Fail(member, "no plain place for it: " + DosName(at) + " is a file");
            return std::nullopt;
        }
        plainDirs_.insert(at);
    }
    return at;
}

std::string Extractor::DirectoryInTheWay(const fs::path& dest) const {
    std::error_code ec;
    if (fs::is_directory(fs::symlink_status(dest, ec)))
        return "a directory " + DosName(dest) + " exists";
    return {};
}

std::string Extractor::WriteError(const fs::path& dest, const std::string& error,
                                  bool existed) const {
    if (auto dir = DirectoryInTheWay(dest); !dir.empty())
        return dir;
    return "cannot write " + DosName(dest) + " (" + error + ")" +
           (existed ? ", the old file is kept" : "");
}

bool Extractor::Place(std::string_view member, const fs::path& dest, const fs::path& scratch,
                      std::int64_t mtime, const struct stat* current) {
    std::string error;
    if (!PutInPlace(scratch, dest, PlainFileMode(), mtime, &error, current)) {
        std::error_code ec;
        Fail(member, WriteError(dest, error, fs::exists(fs::symlink_status(dest, ec))));
        return false;
    }
    Done(member, dest);
    return true;
}

// A time of 0 means none is known and leaves the file's time alone. The mask 07777 compares the
// permission bits without the file type, and chmod is called only if they differ.
bool Extractor::Settle(std::string_view member, const fs::path& dest, std::int64_t mtime,
                       const struct stat& current) {
    mode_t mode = PlainFileMode();
    bool ok = (current.st_mode & 07777) == mode || chmod(dest.c_str(), mode) == 0;
    if (ok && mtime != 0 && current.st_mtim.tv_sec != mtime) {
        timespec times[2];
        times[0].tv_sec = times[1].tv_sec = time_t(mtime);
        times[0].tv_nsec = times[1].tv_nsec = 0;
        ok = utimensat(AT_FDCWD, dest.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
    }
    if (!ok) {
        // The error text is taken before unlink, which may change errno. The file is removed so
        // that none is left with the wrong mode or time.
        std::string error = std::strerror(errno);
        unlink(dest.c_str());
        Fail(member, WriteError(dest, error, false));
        return false;
    }
    Done(member, dest);
    return true;
}

void Extractor::Done(std::string_view member, const fs::path& dest) {
    Remember(dest);
    std::string shown = withPaths_ ? ShownName(member) : ShownName(dest.filename().string());
    Say("  %s %s\r\n", verb_, shown.c_str());
    ++placed_;
}

// Only reports and counts; the caller still has to return its own failure.
void Extractor::Fail(std::string_view member, const std::string& why) {
    Say("  Not extracted: %s: %s\r\n", ShownName(member).c_str(), why.c_str());
    ++failed_;
}

}  // namespace standin
