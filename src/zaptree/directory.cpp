/*
 * Opens, lists, changes and deletes directories through descriptors, so a path renamed meanwhile
 * cannot redirect an operation. A listing pairs each name with its device and inode numbers;
 * opening a subdirectory or clearing an entry's read-only bit compares that pair again first,
 * while deletion goes by name alone. An open directory owns its descriptor and keeps the identity
 * and mount id read at opening. Failed system calls come back as nullopt, false or a shorter list.
 */
#include "zaptree/directory.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <utility>

namespace zaptree {

namespace {

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

// Exactly one type bit is set, then read-only and hidden are added. A regular file ".x" with mode
// 0444 gives 0x20 | 0x01 | 0x02 = 0x23.
std::uint8_t AttributesOf(const std::string& name, const struct stat& st) {
    std::uint8_t attr = 0;
    if (S_ISDIR(st.st_mode))
        attr |= kDirectory;
    else if (S_ISREG(st.st_mode))
        attr |= kArchive;
    else
        attr |= kSystem;
    // A link's own permission bits do not govern access, so a link never counts as read-only.
    if (!S_ISLNK(st.st_mode) && !(st.st_mode & S_IWUSR))
        attr |= kReadOnly;
    if (!name.empty() && name[0] == '.' && name != "." && name != "..")
        attr |= kHidden;
    return attr;
}

// The mount id of an open file, where the kernel reports one.
bool MountOf(int fd, std::uint64_t& mount) {
#ifdef STATX_MNT_ID
    struct statx sx {};
    // The empty path with AT_EMPTY_PATH asks about fd itself. The mask is tested because statx can
    // succeed without supplying the mount id.
    if (statx(fd, "", AT_EMPTY_PATH | AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &sx) == 0 &&
        (sx.stx_mask & STATX_MNT_ID)) {
        mount = sx.stx_mnt_id;
        return true;
    }
#else
    (void)fd;
    (void)mount;
#endif
    return false;
}

}  // namespace

Directory::Directory(int fd, NodeId id, std::uint64_t mount, bool hasMount)
    : fd_(fd), id_(id), mount_(mount), hasMount_(hasMount) {}

// The source is left with -1, so its destructor closes nothing and the descriptor keeps a single
// owner.
Directory::Directory(Directory&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      id_(other.id_),
      mount_(other.mount_),
      hasMount_(other.hasMount_) {}

Directory& Directory::operator=(Directory&& other) noexcept {
    // Without this test a self-move would close the descriptor and then keep its number.
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        id_ = other.id_;
        mount_ = other.mount_;
        hasMount_ = other.hasMount_;
    }
    return *this;
}

Directory::~Directory() {
    if (fd_ >= 0)
        ::close(fd_);
}

std::optional<Directory> Directory::OpenCurrent() {
    return OpenPath(".");
}

std::optional<Directory> Directory::OpenPath(const std::string& path) {
    int fd = ::open(path.c_str(), kDirFlags);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    std::uint64_t mount = 0;
    bool hasMount = MountOf(fd, mount);
    return Directory(fd, NodeId{st.st_dev, st.st_ino}, mount, hasMount);
}

std::optional<Directory> Directory::OpenSubdirectory(const Entry& entry) const {
    auto sub = OpenAlongPath(entry);
    // A different device is always refused. Mount ids are compared only when both are known; they
    // also catch a bind mount, which shows the same device number.
    if (!sub || sub->id_.dev != id_.dev || (sub->hasMount_ && hasMount_ && sub->mount_ != mount_))
        return std::nullopt;
    return sub;
}

std::optional<Directory> Directory::OpenAlongPath(const Entry& entry) const {
    // The name must be a single component, because O_NOFOLLOW guards only the last one and a slash
    // would let links before it be followed.
    if (entry.name.empty() || entry.name == "." || entry.name == ".." ||
        entry.name.find('/') != std::string::npos)
        return std::nullopt;
    int fd = ::openat(fd_, entry.name.c_str(), kDirFlags | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    // The name may have been given to another directory since the listing, so the opened
    // descriptor must match the listed identity.
    if (fstat(fd, &st) != 0 || !S_ISDIR(st.st_mode) || NodeId{st.st_dev, st.st_ino} != entry.id) {
        ::close(fd);
        return std::nullopt;
    }
    std::uint64_t mount = 0;
    bool hasMount = MountOf(fd, mount);
    return Directory(fd, NodeId{st.st_dev, st.st_ino}, mount, hasMount);
}

std::optional<Directory> Directory::OpenParent() const {
    // At the root ".." leads back to the root itself, so openat would succeed there without going
    // up.
    if (IsHostRoot())
        return std::nullopt;
    int fd = ::openat(fd_, "..", kDirFlags);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        ::close(fd);
        return std::nullopt;
    }
    std::uint64_t mount = 0;
    bool hasMount = MountOf(fd, mount);
    return Directory(fd, NodeId{st.st_dev, st.st_ino}, mount, hasMount);
}

bool Directory::MakeCurrent() const {
    if (fchdir(fd_) != 0)
        return false;
    struct stat st {};
    return ::stat(".", &st) == 0 && NodeId{st.st_dev, st.st_ino} == id_;
}

std::vector<Entry> Directory::FindAll() const {
    std::vector<Entry> entries;
    // closedir closes the descriptor given to fdopendir, so the scan gets its own. A dup of fd_
    // would share its read position, whereas this one starts at the first entry.
    int fd = ::openat(fd_, ".", kDirFlags);
    if (fd < 0)
        return entries;
    DIR* dir = fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return entries;
    }
    // The whole listing is collected before returning, so a caller can delete entries while
    // walking the result without disturbing readdir.
    while (dirent* d = readdir(dir)) {
        Entry e;
        e.name = d->d_name;
        struct stat st {};
        if (fstatat(fd_, d->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;  // gone since the directory listed it
        e.attr = AttributesOf(e.name, st);
        e.id = NodeId{st.st_dev, st.st_ino};
        e.link = S_ISLNK(st.st_mode);
        entries.push_back(std::move(e));
    }
    closedir(dir);
    return entries;
}

bool Directory::ClearReadOnly(const Entry& entry) const {
    struct stat st {};
    if (fstatat(fd_, entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        NodeId{st.st_dev, st.st_ino} != entry.id || S_ISLNK(st.st_mode))
        return false;
    // The mask drops the file type and keeps the permission, set-id and sticky bits: 0444 becomes
    // 0644.
    mode_t mode = (st.st_mode & 07777) | S_IWUSR;
    if (fchmodat(fd_, entry.name.c_str(), mode, AT_SYMLINK_NOFOLLOW) == 0)
        return true;
    if (errno != ENOTSUP && errno != EOPNOTSUPP && errno != ENOENT)
        return false;
    // Without /proc the no-follow form is not available: check once more that the name is
    // still the same non-link entry, then change it by name.
    if (fstatat(fd_, entry.name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        NodeId{st.st_dev, st.st_ino} != entry.id || S_ISLNK(st.st_mode))
        return false;
    return fchmodat(fd_, entry.name.c_str(), mode, 0) == 0;
}

// Works on the open descriptor, so no name has to be checked against an identity first.
bool Directory::ClearOwnReadOnly() const {
    struct stat st {};
    if (fstat(fd_, &st) != 0)
        return false;
    return fchmod(fd_, (st.st_mode & 07777) | S_IWUSR) == 0;
}

bool Directory::DeleteFile(const std::string& name) const {
    return unlinkat(fd_, name.c_str(), 0) == 0;
}

bool Directory::RemoveDirectory(const std::string& name) const {
    // The call fails on a directory that still has entries, so the caller must empty it first.
    return unlinkat(fd_, name.c_str(), AT_REMOVEDIR) == 0;
}

std::optional<NodeId> Directory::IdOf(const std::string& name) const {
    struct stat st {};
    if (fstatat(fd_, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return std::nullopt;
    return NodeId{st.st_dev, st.st_ino};
}

bool Directory::IsHostRoot() const {
    struct stat root {};
    if (::stat("/", &root) != 0)
        return true;  // cannot tell: treat as the root, which nobody empties
    return NodeId{root.st_dev, root.st_ino} == id_;
}

std::optional<std::string> CurrentDirectoryPath() {
    std::string buf(PATH_MAX, '\0');
    for (;;) {
        // ERANGE means that the path did not fit; the buffer then doubles until it does, and any
        // other error gives up.
        if (getcwd(buf.data(), buf.size())) {
            buf.resize(std::char_traits<char>::length(buf.c_str()));
            return buf;
        }
        if (errno != ERANGE)
            return std::nullopt;
        buf.resize(buf.size() * 2);
    }
}

}  // namespace zaptree
