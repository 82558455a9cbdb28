// Find-first/find-next over a host directory: the entries DOS would list for a mask and a
// search attribute, in the order the host file system gives them.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/dos/dos.h"
#include "platform/dos/file_system_impl.h"

namespace dos {

namespace fs = std::filesystem;

namespace {

constexpr std::uint8_t kSpecial = kDirectory | kHidden | kSystem;

// Directories, hidden and system entries come only when the search attribute asks for them.
bool Wanted(std::uint8_t entryAttr, std::uint8_t searchAttr) {
    return (entryAttr & kSpecial & ~searchAttr) == 0;
}

FileId IdOf(const struct stat& st) {
    return FileId{static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

// The type bits of a host entry: directory, archive for a regular file, system for the rest.
std::uint8_t TypeAttr(mode_t mode) {
    if (S_ISDIR(mode))
        return kDirectory;
    return S_ISREG(mode) ? kArchive : kSystem;
}

std::uint8_t TypeAttr(unsigned char type) {
    if (type == DT_DIR)
        return kDirectory;
    return type == DT_REG ? kArchive : kSystem;
}

std::uint8_t AttrOf(const struct stat& st) {
    std::uint8_t attr = TypeAttr(st.st_mode);
    if (!(st.st_mode & S_IWUSR))
        attr |= kReadOnly;
    return attr;
}

}  // namespace

std::vector<FindEntry> FileSystem::Find(std::string_view pattern, std::uint8_t attr,
                                        FindDetail detail) const {
    std::vector<FindEntry> out;
    std::string s(pattern);
    for (char& c : s)
        if (c == '/')
            c = '\\';
    // Split into the directory and the mask of the last component.
    std::string dir, mask;
    auto slash = s.rfind('\\');
    if (slash != std::string::npos) {
        dir = s.substr(0, slash + 1);
        mask = s.substr(slash + 1);
    } else if (s.size() >= 2 && s[1] == ':') {
        dir = s.substr(0, 2);
        mask = s.substr(2);
    } else {
        dir = ".";
        mask = s;
    }
    if (mask.empty())
        return out;
    if (dir.size() > 1 && dir.back() == '\\' && !(dir.size() == 3 && dir[1] == ':'))
        dir.pop_back();
    // One character, not a literal: GCC 12 warns wrongly (-Wrestrict) on that assignment.
    if (dir.empty())
        dir = '\\';
    if (dir.size() == 2 && dir[1] == ':')
        dir.append(1, '.');
    auto parts = impl_->Parse(dir);
    if (!parts)
        return out;
    struct stat here {};
    fs::path host;
    FileId parent;
    const int fd = impl_->OpenDirectory(*parts, here, host, parent);
    if (fd < 0)
        return out;
    std::shared_ptr<const DirTable> table = impl_->dirs.Lookup(here);
    if (!table)
        table = impl_->dirs.Read(fd, here);
    if (!table) {
        ::close(fd);
        return out;
    }

    if (!parts->components.empty() && (attr & kDirectory)) {
        // ".." is the DOS parent, also when this directory was reached through a link.
        const auto mtime = static_cast<std::int64_t>(here.st_mtime);
        if (WildcardMatch(mask, "."))
            out.push_back({".", kDirectory, 0, mtime, IdOf(here), {}});
        if (WildcardMatch(mask, ".."))
            out.push_back({"..", kDirectory, 0, mtime, parent, {}});
    }
    const bool full = detail == FindDetail::kFull;
    const bool everyName = mask == "*.*";
    for (const DirEntry& e : table->entries) {
        if (e.dos.empty() || (!everyName && !WildcardMatch(mask, e.dos)))
            continue;
        const std::uint8_t hidden = e.host.front() == '.' ? kHidden : 0;
        const bool link = e.type == DT_LNK || e.type == DT_UNKNOWN;
        // What the directory already tells may rule an entry out before any stat.
        if (!link && !Wanted(TypeAttr(e.type) | hidden, attr))
            continue;
        FindEntry found{e.dos, static_cast<std::uint8_t>(TypeAttr(e.type) | hidden), 0, 0, {},
                        e.host};
        if (full || link || e.type == DT_DIR) {
            struct stat st {};
            if (::fstatat(fd, e.host.c_str(), &st, 0) != 0)
                continue;  // gone, or a link that leads nowhere
            // A link that leaves the drive is not listed.
            if (link) {
                struct stat lst {};
                if (::fstatat(fd, e.host.c_str(), &lst, AT_SYMLINK_NOFOLLOW) != 0 ||
                    (S_ISLNK(lst.st_mode) && !impl_->Inside(parts->drive, host / e.host)))
                    continue;
            }
            found.attr =
                static_cast<std::uint8_t>((full ? AttrOf(st) : TypeAttr(st.st_mode)) | hidden);
            if (!Wanted(found.attr, attr))
                continue;
            found.id = IdOf(st);
            if (full) {
                if (S_ISREG(st.st_mode))
                    found.size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu
                                                         : static_cast<std::uint32_t>(st.st_size);
                found.mtime = static_cast<std::int64_t>(st.st_mtime);
            }
        }
        out.push_back(std::move(found));
    }
    ::close(fd);
    return out;
}

}  // namespace dos
