// The names arj stores are the paths it is given. So that it stores DOS names in code page
// 850, as DOS archivers did, it packs from a scratch tree of links named so, each pointing at
// the file it stands for. The tree keeps the names it made one after another in one string.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "file_select.h"
#include "host_tool.h"

namespace standin {

class StagingTree {
  public:
    StagingTree() = default;
    // Takes the links and directories away by their names, before the scratch directory goes.
    ~StagingTree();
    StagingTree(const StagingTree&) = delete;
    StagingTree& operator=(const StagingTree&) = delete;
    // Makes the tree in memory's file system where there is one, else below `fallback`. An
    // item whose stored name another item already has is left out and said so.
    bool Build(const std::filesystem::path& fallback, const std::vector<PackItem>& items);
    // The top of the tree, where the back-end runs.
    std::filesystem::path Root() const { return dir_->Path() / "tree"; }
    // The item a stored name (as the archive holds it, '/' or '\' between directories)
    // stands for, or nullptr.
    const PackItem* ItemOf(const std::string& stored) const;
    // Whether a stored name has a link in the tree, and whether its file is read-only; these
    // two stay answered after Release.
    bool Holds(const std::string& stored) const { return Find(stored) != SIZE_MAX; }
    bool ReadOnly(const std::string& stored) const;
    std::uint64_t Bytes() const { return bytes_; }
    // Takes the tree away once the back-end is done with it; ItemOf answers nullptr after,
    // so that the items may go.
    void Release();

  private:
    std::unique_ptr<TempDir> dir_;
    int rootFd_ = -1;
    std::size_t Find(const std::string& stored) const;
    std::string_view Name(std::size_t i) const {
        return std::string_view(names_).substr(nameAt_[i], nameAt_[i + 1] - nameAt_[i]);
    }
    std::vector<std::string> dirs_;       // made below the root, parents first
    std::string names_;                   // the links' names, '/' between directories
    std::vector<std::uint32_t> nameAt_;   // where each begins in names_, and the end
    std::vector<const PackItem*> items_;  // what each stands for
    std::vector<std::uint32_t> sorted_;   // the links by name
    std::vector<bool> readOnly_;
    std::uint64_t bytes_ = 0;
};

}  // namespace standin
