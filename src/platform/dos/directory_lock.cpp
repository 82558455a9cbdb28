/*
 * The constructor makes the one attempt at the lock and the destructor ends the hold, with fd_
 * left open only when the result is kHeld.
 */
#include "platform/dos/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/dos/dos.h"

namespace dos {

DirectoryLock::DirectoryLock(const FileSystem& fs, std::string_view dosDir) {
    std::string dir(dosDir);
    // "C:\KOFRA\" names the directory "C:\KOFRA"; a root keeps its backslash.
    if (dir.size() > 3 && dir.back() == '\\')
        dir.pop_back();
    const auto host = fs.HostPath(dir);
    // Both early returns keep the initial kMissing.
    if (!host)
        return;
    fd_ = ::open(host->c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0)
        return;
    int r;
    // A signal can interrupt the call, so only EINTR repeats it; a directory already locked fails
    // at once through LOCK_NB.
    do
        r = ::flock(fd_, LOCK_EX | LOCK_NB);
    while (r != 0 && errno == EINTR);
    if (r == 0) {
        state_ = State::kHeld;
        return;
    }
    // errno is read before close(), which may overwrite it.
    state_ = errno == EWOULDBLOCK ? State::kTaken : State::kMissing;
    ::close(fd_);
    fd_ = -1;
}

DirectoryLock::~DirectoryLock() {
    if (fd_ >= 0)
        ::close(fd_);
}

}  // namespace dos
