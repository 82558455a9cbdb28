// The directory operations, on directory file descriptors: an open directory is the one it
// was opened as, whatever happens to paths meanwhile, and no operation follows a symbolic link.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace zaptree {

// DOS attribute bits as the search reports them.
enum Attr : std::uint8_t {
    kReadOnly = 0x01,
    kHidden = 0x02,
    kSystem = 0x04,
    kVolumeLabel = 0x08,
    kDirectory = 0x10,
    kArchive = 0x20,
};

// Identity of a file system object.
struct NodeId {
    dev_t dev = 0;
    ino_t ino = 0;
    bool operator==(const NodeId&) const = default;
};

// One entry found by a search. Directory from the file type (a symbolic link is not one),
// read-only from a missing owner write permission, hidden for a name beginning with a dot,
// system for what is neither a regular file nor a directory, archive for a regular file.
struct Entry {
    std::string name;  // host bytes
    std::uint8_t attr = 0;
    NodeId id;
    bool link = false;  // a symbolic link
};

class Directory {
  public:
    Directory(const Directory&) = delete;
    Directory& operator=(const Directory&) = delete;
    Directory(Directory&& other) noexcept;
    Directory& operator=(Directory&& other) noexcept;
    ~Directory();

    // The current directory of the process.
    static std::optional<Directory> OpenCurrent();
    // Any directory by host path (symbolic links along the path are followed).
    static std::optional<Directory> OpenPath(const std::string& path);

    // The subdirectory an entry of this directory names, only if it is still that entry, is a
    // real directory (not a link) and lies on the same mount; nullopt otherwise.
    std::optional<Directory> OpenSubdirectory(const Entry& entry) const;
    // The same, on any mount: for following a path down, where a mount point is no reason
    // to stop, but a link is.
    std::optional<Directory> OpenAlongPath(const Entry& entry) const;
    // The parent directory; nullopt at the host's root.
    std::optional<Directory> OpenParent() const;

    // Makes this the current directory and checks that it is.
    bool MakeCurrent() const;

    // Every entry, "." and ".." included, in the order the directory gives them.
    std::vector<Entry> FindAll() const;

    // Clears the read-only attribute of an entry, keeping its other permissions.
    bool ClearReadOnly(const Entry& entry) const;
    // Clears the read-only attribute of this directory itself.
    bool ClearOwnReadOnly() const;
    bool DeleteFile(const std::string& name) const;
    bool RemoveDirectory(const std::string& name) const;
    // The identity of what a name in this directory is now (links not followed).
    std::optional<NodeId> IdOf(const std::string& name) const;

    NodeId Id() const { return id_; }
    bool IsHostRoot() const;

  private:
    Directory(int fd, NodeId id, std::uint64_t mount, bool hasMount);

    int fd_ = -1;
    NodeId id_;
    std::uint64_t mount_ = 0;  // mount id, where the kernel gives one
    bool hasMount_ = false;
};

// The host path of the current directory; nullopt when it cannot be told.
std::optional<std::string> CurrentDirectoryPath();

}  // namespace zaptree
