// Reading a host directory into its DOS names, and keeping what was read.
#include "platform/dos/dir_table.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>

#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/dos/dos_name.h"

namespace dos {

namespace {

// Tables kept at most, counted in entries, and directories at most.
constexpr std::size_t kMaxCachedEntries = 32768;
constexpr std::size_t kMaxCachedDirs = 256;

// File systems whose times have nanoseconds and follow the kernel's clock tick (a few
// milliseconds); on any other (FAT keeps two seconds, a network server its own clock) a
// table is trusted only two seconds after the directory's last change.
constexpr std::int64_t kFineMargin = 20'000'000;
constexpr std::int64_t kCoarseMargin = 2'000'000'000;

std::int64_t Nanoseconds(const struct timespec& t) {
    return static_cast<std::int64_t>(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

bool SameTime(const struct timespec& a, const struct timespec& b) {
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

}  // namespace

void DirTable::Index() const {
    if (indexed_)
        return;
    indexed_ = true;
    byHost_.reserve(entries.size());
    byDos_.reserve(entries.size());
    for (std::size_t i = 0; i < entries.size(); ++i) {
        byHost_.push_back(static_cast<std::uint32_t>(i));
        if (!entries[i].dos.empty())
            byDos_.push_back(static_cast<std::uint32_t>(i));
    }
    std::sort(byDos_.begin(), byDos_.end(),
              [&](std::uint32_t a, std::uint32_t b) { return entries[a].dos < entries[b].dos; });
    std::sort(byHost_.begin(), byHost_.end(),
              [&](std::uint32_t a, std::uint32_t b) { return entries[a].host < entries[b].host; });
}

const DirEntry* DirTable::FindDos(std::string_view name) const {
    Index();
    auto it =
        std::lower_bound(byDos_.begin(), byDos_.end(), name,
                         [&](std::uint32_t i, std::string_view n) { return entries[i].dos < n; });
    return it != byDos_.end() && entries[*it].dos == name ? &entries[*it] : nullptr;
}

const DirEntry* DirTable::FindLong(std::string_view name) const {
    if (!longIndexed_) {
        longIndexed_ = true;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            if (entries[i].dos.empty())
                continue;
            if (auto ansi = Utf8ToAnsi(entries[i].host))
                byLong_.emplace_back(UpperDos(*ansi), static_cast<std::uint32_t>(i));
        }
        // Among equal names the first entry in the host's order comes first.
        std::sort(byLong_.begin(), byLong_.end());
    }
    auto it = std::lower_bound(
        byLong_.begin(), byLong_.end(), name,
        [](const std::pair<std::string, std::uint32_t>& e, std::string_view n) { return e.first < n; });
    return it != byLong_.end() && it->first == name ? &entries[it->second] : nullptr;
}

const DirEntry* DirTable::FindHost(std::string_view hostName) const {
    Index();
    auto it =
        std::lower_bound(byHost_.begin(), byHost_.end(), hostName,
                         [&](std::uint32_t i, std::string_view n) { return entries[i].host < n; });
    return it != byHost_.end() && entries[*it].host == hostName ? &entries[*it] : nullptr;
}

std::shared_ptr<const DirTable> ReadDirTable(int fd) {
    auto table = std::make_shared<DirTable>();
    // The entries straight from the kernel, in its order, with the type it knows.
    alignas(struct dirent64) char buffer[32768];
    for (;;) {
        const long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
        if (n < 0)
            return nullptr;
        if (n == 0)
            break;
        for (long at = 0; at < n;) {
            const auto* d = reinterpret_cast<const struct dirent64*>(buffer + at);
            at += d->d_reclen;
            std::string_view name = d->d_name;
            if (name == "." || name == "..")
                continue;
            table->entries.push_back({std::string(name), {}, d->d_type});
        }
    }

    std::vector<std::string_view> hostNames;
    hostNames.reserve(table->entries.size());
    for (const DirEntry& e : table->entries)
        hostNames.push_back(e.host);
    std::vector<std::string> dosNames = DosNamesOf(hostNames);
    for (std::size_t i = 0; i < table->entries.size(); ++i)
        table->entries[i].dos = std::move(dosNames[i]);
    return table;
}

std::shared_ptr<const DirTable> DirCache::Lookup(const struct stat& st) {
    auto it = slots_.find(Key{st.st_dev, st.st_ino});
    if (it == slots_.end())
        return nullptr;
    Slot& slot = it->second;
    if (!SameTime(slot.mtime, st.st_mtim) || !SameTime(slot.ctime, st.st_ctim) ||
        slot.size != static_cast<std::uint64_t>(st.st_size))
        return nullptr;
    ages_.splice(ages_.end(), ages_, slot.age);
    return slot.table;
}

std::int64_t DirCache::MarginNanoseconds(int fd, std::uint64_t device) {
    auto it = margins_.find(device);
    if (it != margins_.end())
        return it->second;
    struct statfs sf {};
    std::int64_t margin = kCoarseMargin;
    if (::fstatfs(fd, &sf) == 0) {
        switch (static_cast<unsigned long>(sf.f_type)) {
            case EXT4_SUPER_MAGIC:  // also ext2 and ext3
            case TMPFS_MAGIC:
            case BTRFS_SUPER_MAGIC:
            case XFS_SUPER_MAGIC:
            case F2FS_SUPER_MAGIC:
            case OVERLAYFS_SUPER_MAGIC:
                margin = kFineMargin;
                break;
            default:
                break;
        }
    }
    margins_[device] = margin;
    return margin;
}

void DirCache::Forget(const Key& key) {
    auto it = slots_.find(key);
    if (it == slots_.end())
        return;
    entries_ -= it->second.table->entries.size();
    ages_.erase(it->second.age);
    slots_.erase(it);
}

std::shared_ptr<const DirTable> DirCache::Read(int fd, const struct stat& st) {
    // Taken before the entries are read: a change after the reading is sure to show in the
    // times only when the last change lies a tick before this.
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    auto table = ReadDirTable(fd);
    if (!table)
        return nullptr;
    const Key key{st.st_dev, st.st_ino};
    Forget(key);
    // A directory changed just now is read again next time: a further change within the
    // same tick would leave its times as they are.
    const std::int64_t changed = std::max(Nanoseconds(st.st_mtim), Nanoseconds(st.st_ctim));
    if (changed >= Nanoseconds(now) - MarginNanoseconds(fd, st.st_dev))
        return table;
    // One directory larger than the whole budget is kept alone.
    while (!ages_.empty() && (entries_ + table->entries.size() > kMaxCachedEntries ||
                              slots_.size() >= kMaxCachedDirs))
        Forget(ages_.front());
    ages_.push_back(key);
    slots_[key] = Slot{table, st.st_mtim, st.st_ctim, static_cast<std::uint64_t>(st.st_size),
                       std::prev(ages_.end())};
    entries_ += table->entries.size();
    return table;
}

std::shared_ptr<const DirTable> DirCache::Get(const char* path, const struct stat& st) {
    if (auto table = Lookup(st))
        return table;
    int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    // Kept under what was opened, should the path lead elsewhere by now.
    struct stat opened {};
    auto table = ::fstat(fd, &opened) == 0 ? Read(fd, opened) : nullptr;
    ::close(fd);
    return table;
}

}  // namespace dos
