// The names zip and arj store are the paths they are given. So that they store DOS names in
// code page 850, as DOS archivers did, they pack from a scratch tree of links named so, each
// pointing at the file it stands for.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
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
    // One stored name per line, '/' between directories, as zip -@ takes them.
    const std::string& List() const { return list_; }
    // The item a stored name (as the archive holds it, '/' or '\' between directories)
    // stands for, or nullptr.
    const PackItem* ItemOf(const std::string& stored) const;
    std::uint64_t Bytes() const { return bytes_; }

  private:
    std::unique_ptr<TempDir> dir_;
    int rootFd_ = -1;
    std::vector<std::string> dirs_;  // made below the root, parents first
    std::string list_;
    std::map<std::string, const PackItem*> byName_;
    std::uint64_t bytes_ = 0;
};

}  // namespace standin
