// What one host directory holds under DOS names, read once and kept while the directory
// does not change, so that resolving a path or listing a directory reads each directory
// only when it changed.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dos {

struct DirEntry {
    std::string host;        // the host name (UTF-8)
    std::string dos;         // the DOS name; empty when DOS cannot show the entry
    unsigned char type = 0;  // the type the directory gives (DT_*), DT_UNKNOWN when it does not
};

struct DirTable {
    std::vector<DirEntry> entries;  // in the host's order, without "." and ".."

    // The entry of a DOS name (upper case).
    const DirEntry* FindDos(std::string_view name) const;
    // The entry whose whole host name, in DOS upper case, is `name`: a long name given
    // where DOS would give the short one (the first such entry).
    const DirEntry* FindLong(std::string_view name) const;
    const DirEntry* FindHost(std::string_view hostName) const;

  private:
    // Sorted on the first lookup: a listing needs none.
    void Index() const;
    mutable bool indexed_ = false;
    mutable std::vector<std::uint32_t> byDos_;   // the shown entries, sorted by DOS name
    mutable std::vector<std::uint32_t> byHost_;  // every entry, sorted by host name
    // The shown entries' whole host names in DOS upper case, sorted, with their place:
    // made on the first lookup of a long name.
    mutable bool longIndexed_ = false;
    mutable std::vector<std::pair<std::string, std::uint32_t>> byLong_;
};

// Reads the directory open as `fd` (just opened: from its start).
std::shared_ptr<const DirTable> ReadDirTable(int fd);

// The tables read lately, each kept under the directory's identity and its change times.
// A table is trusted only when the directory's last change lies clearly before the reading:
// a change in the same tick of the file system's clock would not show in its times.
class DirCache {
  public:
    // The cached table of the directory whose stat is `st`, or null.
    std::shared_ptr<const DirTable> Lookup(const struct stat& st);
    // Reads the directory open as `fd`, whose stat is `st`, and keeps its table.
    std::shared_ptr<const DirTable> Read(int fd, const struct stat& st);
    // The table of the directory `st` describes: cached, or read from `path`.
    std::shared_ptr<const DirTable> Get(const char* path, const struct stat& st);

  private:
    struct Key {
        std::uint64_t device;
        std::uint64_t inode;
        auto operator<=>(const Key&) const = default;
    };
    struct Slot {
        std::shared_ptr<const DirTable> table;
        struct timespec mtime;
        struct timespec ctime;
        std::uint64_t size;
        std::list<Key>::iterator age;
    };
    // How long after a change a directory's times may still miss a further change.
    std::int64_t MarginNanoseconds(int fd, std::uint64_t device);
    void Forget(const Key& key);

    std::map<Key, Slot> slots_;
    std::list<Key> ages_;  // least recently used first
    std::size_t entries_ = 0;
    std::map<std::uint64_t, std::int64_t> margins_;
};

}  // namespace dos
