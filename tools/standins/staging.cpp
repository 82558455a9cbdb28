#include "staging.h"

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
    fs::path root = Root();
    std::set<std::string> made;
    for (auto& item : items) {
        std::string stored = StoredName(item.stored);
        std::replace(stored.begin(), stored.end(), '\\', '/');
        // Directories on the way, each made once.
        for (auto cut = stored.find('/'); cut != std::string::npos;
             cut = stored.find('/', cut + 1)) {
            std::string sub = stored.substr(0, cut);
            if (made.insert(sub).second)
                mkdir((root / sub).c_str(), 0700);
        }
        std::error_code ec;
        fs::path target = fs::absolute(item.host, ec);
        if (symlink(target.c_str(), (root / stored).c_str()) != 0) {
            if (errno != EEXIST && errno != ENOTDIR)
                return false;
            Say("  %s: the name is taken by another file, left out\r\n", item.dos.c_str());
            continue;
        }
        byName_[stored] = &item;
        list_ += stored + "\n";
        bytes_ += item.size;
    }
    return true;
}

const PackItem* StagingTree::ItemOf(const std::string& stored) const {
    std::string name = stored;
    std::replace(name.begin(), name.end(), '\\', '/');
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : it->second;
}

}  // namespace standin
