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

bool StagingTree::Build(const fs::path& parent, const std::vector<PackItem>& items) {
    dir_ = std::make_unique<TempDir>(parent);
    if (!dir_->Ok())
        return false;
    std::set<std::string> made;
    for (auto& item : items) {
        std::string stored = StoredName(item.stored);
        std::replace(stored.begin(), stored.end(), '\\', '/');
        // Directories on the way, each made once.
        for (auto cut = stored.find('/'); cut != std::string::npos; cut = stored.find('/', cut + 1)) {
            std::string sub = stored.substr(0, cut);
            if (made.insert(sub).second)
                mkdir((dir_->Path() / sub).c_str(), 0700);
        }
        std::error_code ec;
        fs::path target = fs::absolute(item.host, ec);
        if (symlink(target.c_str(), (dir_->Path() / stored).c_str()) != 0) {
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
