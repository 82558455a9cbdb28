// A hold on a directory of the DOS world that one process at a time can have, as a
// Windows program learns from its previous instance that it already runs.
//
// The hold is an advisory lock on an open descriptor of the directory itself: nothing is
// created or written, and the host drops it when the process ends, however it ends (also
// on SIGKILL). Programs the holder starts do not inherit it.
#pragma once

#include <string_view>

namespace dos {

class FileSystem;

class DirectoryLock {
  public:
    enum class State {
        kHeld,     // this process holds the directory
        kTaken,    // another process holds it
        kMissing,  // the directory cannot be opened: nobody can hold it
    };

    // Tries once, without waiting, to take `dosDir` (a trailing backslash is allowed).
    DirectoryLock(const FileSystem& fs, std::string_view dosDir);
    ~DirectoryLock();
    DirectoryLock(const DirectoryLock&) = delete;
    DirectoryLock& operator=(const DirectoryLock&) = delete;

    State Result() const { return state_; }

  private:
    int fd_ = -1;
    State state_ = State::kMissing;
};

}  // namespace dos
