/*
 * Builds a scratch tree of symbolic links whose names are the ones the archive should store, and
 * answers lookups from those names back to the items. Build must come first; it fills parallel
 * arrays that share one index, plus a sorted index for Find's binary search. Release removes links
 * and directories but keeps names and read-only flags, so those questions can still be answered.
 */
#include "staging.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <set>

#include "code_page.h"
#include "console.h"

namespace standin {

namespace fs = std::filesystem;

namespace {

// Links are made and removed several times faster in memory than on a disk.
fs::path ScratchParent(const fs::path& fallback) {
    const char* shm = "/dev/shm";
    struct stat st {};
    if (stat(shm, &st) == 0 && S_ISDIR(st.st_mode) && access(shm, W_OK | X_OK) == 0)
        return shm;
    return fallback;
}

}  // namespace

bool StagingTree::Build(const fs::path& fallback, const std::vector<PackItem>& items) {
    dir_ = std::make_unique<TempDir>(ScratchParent(fallback));
    if (!dir_->Ok() || mkdir(Root().c_str(), 0700) != 0)
        return false;
    rootFd_ = open(Root().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (rootFd_ < 0)
        return false;
    std::set<std::string> made;
    // Holds one entry more than there are links: "a.txt" and "b" give 0, 5, 6, and Name takes the
    // span between two neighbours.
    nameAt_.push_back(0);
    for (auto& item : items) {
        std::string stored = StoredName(item.stored);
        std::replace(stored.begin(), stored.end(), '\\', '/');
        // Directories on the way, each made once.
        for (auto cut = stored.find('/'); cut != std::string::npos;
             cut = stored.find('/', cut + 1)) {
            std::string sub = stored.substr(0, cut);
            // Only directories made here are recorded, parents before children, so Release can
            // remove them in reverse.
            if (made.insert(sub).second && mkdirat(rootFd_, sub.c_str(), 0700) == 0)
                dirs_.push_back(sub);
        }
        std::error_code ec;
        // A relative target would be read from the link's own directory, so it is made absolute.
        fs::path target = fs::absolute(item.Host(), ec);
        if (symlinkat(target.c_str(), rootFd_, stored.c_str()) != 0) {
            // ENOTDIR can arise when an earlier link already has the name of a directory on the
            // way.
            if (errno != EEXIST && errno != ENOTDIR)
                return false;
            Say("  %s: the name is taken by another file, left out\r\n", item.Dos().c_str());
            continue;
        }
        names_ += stored;
        nameAt_.push_back(std::uint32_t(names_.size()));
        // Points into the caller's vector, which must stay in place until Release.
        items_.push_back(&item);
        readOnly_.push_back(item.readOnly);
        bytes_ += item.size;
    }
    made.clear();
    sorted_.resize(items_.size());
    for (std::uint32_t i = 0; i < sorted_.size(); ++i)
        sorted_[i] = i;
    std::sort(sorted_.begin(), sorted_.end(),
              [&](std::uint32_t a, std::uint32_t b) { return Name(a) < Name(b); });
    return true;
}

StagingTree::~StagingTree() {
    Release();
}

void StagingTree::Release() {
    // rootFd_ marks a live tree, so the destructor's call after an explicit Release does nothing.
    if (rootFd_ < 0)
        return;
    for (std::size_t i = 0; i < items_.size(); ++i)
        unlinkat(rootFd_, std::string(Name(i)).c_str(), 0);
    for (auto it = dirs_.rbegin(); it != dirs_.rend(); ++it)
        unlinkat(rootFd_, it->c_str(), AT_REMOVEDIR);
    close(rootFd_);
    rootFd_ = -1;
    std::fill(items_.begin(), items_.end(), nullptr);
    dir_.reset();
}

std::size_t StagingTree::Find(const std::string& stored) const {
    std::string name = stored;
    std::replace(name.begin(), name.end(), '\\', '/');
    // lower_bound gives the first name not less than the wanted one, so equality is still checked.
    auto it = std::lower_bound(sorted_.begin(), sorted_.end(), std::string_view(name),
                               [&](std::uint32_t i, std::string_view n) { return Name(i) < n; });
    return it != sorted_.end() && Name(*it) == name ? *it : SIZE_MAX;
}

const PackItem* StagingTree::ItemOf(const std::string& stored) const {
    const std::size_t i = Find(stored);
    return i == SIZE_MAX ? nullptr : items_[i];
}

bool StagingTree::ReadOnly(const std::string& stored) const {
    const std::size_t i = Find(stored);
    return i != SIZE_MAX && readOnly_[i];
}

}  // namespace standin
