/*
 * Writes a file through a descriptor on a temporary name, or directly on a free destination, and
 * makes it final in Commit. The order is Open or OpenFresh, then the writes, then Commit; a failed
 * write, an Abort or the destructor removes the unfinished file instead. An fd_ of -1 marks the
 * object as closed, and writing calls then return false. ReplaceHostFile and PutInPlace build on
 * this for whole buffers and finished files.
 */
#include "replace_file.h"

#include "progress.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace standin {

namespace fs = std::filesystem;

namespace {

// The mask can only be read by setting it, so it is set to 0 and put back at once. The value is
// kept from the first call; later changes are not seen.
mode_t Umask() {
    static const mode_t mask = [] {
        mode_t m = umask(0);
        umask(m);
        return m;
    }();
    return mask;
}

bool SetTimes(int fd, std::int64_t mtime) {
    timespec times[2];
    times[0].tv_sec = times[1].tv_sec = time_t(mtime);
    times[0].tv_nsec = times[1].tv_nsec = 0;
    return futimens(fd, times) == 0;
}

}  // namespace

// With a umask of 022 this gives 0644, and ProgramFileMode gives 0755.
mode_t PlainFileMode() {
    return 0666 & ~Umask();
}

mode_t ProgramFileMode() {
    return 0777 & ~Umask();
}

// Anything that is missing or not a regular file gets the fallback. Set-id and sticky bits are
// masked off.
mode_t ModeOf(const fs::path& path, mode_t fallback) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return fallback;
    return st.st_mode & 0777;
}

NewFile::~NewFile() {
    Abort();
}

// The message is taken first because close and unlink in Abort may change errno. Later writes stop
// at the fd_ check, so the first reason is kept.
bool NewFile::Fail() {
    error_ = std::strerror(errno);
    Abort();
    return false;
}

bool NewFile::Open(const fs::path& dest) {
    Abort();
    dest_ = dest;
    size_ = 0;
    // The same directory keeps the rename in Commit within one file system.
    std::string templ = (dest.parent_path() / ".kofra-new-XXXXXX").string();
    fd_ = mkostemp(templ.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return false;
    }
    temp_ = templ;
    direct_ = false;
    return true;
}

bool NewFile::OpenFresh(const fs::path& dest) {
    Abort();
    // O_EXCL: nothing of that name, not even a link, is there or opened.
    fd_ = open(dest.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    // A taken name goes through a temporary file, so what is there stays untouched until Commit.
    if (fd_ < 0)
        return errno == EEXIST ? Open(dest) : Fail();
    // With temp_ naming the destination itself, Abort removes the file made there.
    dest_ = temp_ = dest;
    size_ = 0;
    direct_ = true;
    return true;
}

bool NewFile::Write(std::string_view bytes) {
    if (fd_ < 0)
        return false;
    while (!bytes.empty()) {
        ssize_t w = write(fd_, bytes.data(), bytes.size());
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0) {
            // A write of nothing sets no errno, so it is reported as a full disk.
            if (w == 0)
                errno = ENOSPC;
            return Fail();
        }
        size_ += std::uint64_t(w);
        bytes.remove_prefix(std::size_t(w));
    }
    if (progress_)
        progress_->Advance(size_);
    return true;
}

// Neither loop moves the source descriptor's own position; both work from the offset in.
bool NewFile::CopyFrom(int fd, std::uint64_t offset, std::uint64_t count) {
    if (fd_ < 0)
        return false;
    off64_t in = off64_t(offset);
    // In the kernel first; a file system that cannot gets plain reads and writes.
    while (count > 0) {
        std::size_t chunk = std::size_t(std::min<std::uint64_t>(count, 1 << 30));
        ssize_t n = copy_file_range(fd, &in, fd_, nullptr, chunk, 0);
        if (n < 0 && errno == EINTR)
            continue;
        // The second loop carries on from the current in and count, so bytes already copied are
        // not repeated.
        if (n < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP ||
                      errno == EBADF))
            break;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;  // the source ended early
            return Fail();
        }
        size_ += std::uint64_t(n);
        count -= std::uint64_t(n);
    }
    char buf[1 << 16];
    while (count > 0) {
        ssize_t n = pread(fd, buf, std::size_t(std::min<std::uint64_t>(count, sizeof buf)), in);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return Fail();
        }
        if (!Write(std::string_view(buf, std::size_t(n))))
            return false;
        in += n;
        count -= std::uint64_t(n);
    }
    return true;
}

// Leaves the write position and size_ alone, so the next Write still appends.
bool NewFile::WriteAt(std::uint64_t offset, std::string_view bytes) {
    if (fd_ < 0)
        return false;
    while (!bytes.empty()) {
        ssize_t w = pwrite(fd_, bytes.data(), bytes.size(), off_t(offset));
        if (w < 0 && errno == EINTR)
            continue;
        if (w <= 0)
            return Fail();
        offset += std::uint64_t(w);
        bytes.remove_prefix(std::size_t(w));
    }
    return true;
}

bool NewFile::Truncate(std::uint64_t size) {
    if (fd_ < 0)
        return false;
    // Shortening does not move the write position. Cut from 1000 to 200 bytes without the seek,
    // the next write would land at 1000 behind 800 zero bytes.
    if (ftruncate(fd_, off_t(size)) != 0 || lseek(fd_, off_t(size), SEEK_SET) < 0)
        return Fail();
    size_ = size;
    return true;
}

bool NewFile::Commit(mode_t mode, std::int64_t mtime) {
    if (fd_ < 0)
        return false;
    // A file made in place already has 0666 less the umask.
    if ((!direct_ || mode != PlainFileMode()) && fchmod(fd_, mode) != 0)
        return Fail();
    // The time is set after the last write, which would otherwise change it again.
    if (mtime != 0 && !SetTimes(fd_, mtime))
        return Fail();
    int fd = fd_;
    // Cleared before close, so that Abort cannot close the same number twice. The result of close
    // counts, as a write error may surface only there.
    fd_ = -1;
    if (close(fd) != 0) {
        error_ = std::strerror(errno);
        unlink(temp_.c_str());
        return false;
    }
    if (!direct_ && rename(temp_.c_str(), dest_.c_str()) != 0) {
        error_ = std::strerror(errno);
        unlink(temp_.c_str());
        return false;
    }
    // Without this the destructor would unlink the finished file where it was made in place.
    temp_.clear();
    return true;
}

void NewFile::Abort() {
    if (fd_ >= 0)
        close(fd_);
    fd_ = -1;
    if (!temp_.empty())
        unlink(temp_.c_str());
    temp_.clear();
}

bool ReplaceHostFile(const fs::path& dest, std::string_view bytes, mode_t mode, std::int64_t mtime,
                     std::string* error) {
    NewFile file;
    if (file.Open(dest) && file.Write(bytes) && file.Commit(mode, mtime))
        return true;
    if (error)
        *error = file.Error();
    return false;
}

bool PutInPlace(const fs::path& from, const fs::path& dest, mode_t mode, std::int64_t mtime,
                std::string* error, const struct stat* current) {
    bool hasMode = current && (current->st_mode & 07777) == mode;
    bool hasTime = current && current->st_mtim.tv_sec == mtime && current->st_mtim.tv_nsec == 0;
    if (hasMode || chmod(from.c_str(), mode) == 0) {
        if (mtime != 0 && !hasTime) {
            timespec times[2];
            times[0].tv_sec = times[1].tv_sec = time_t(mtime);
            times[0].tv_nsec = times[1].tv_nsec = 0;
            utimensat(AT_FDCWD, from.c_str(), times, 0);
        }
        if (rename(from.c_str(), dest.c_str()) == 0)
            return true;
    }
    // Only a move across file systems goes on to the copy; other errors are final.
    if (errno != EXDEV) {
        if (error)
            *error = std::strerror(errno);
        return false;
    }
    // A rename would have kept the source's time, so the copy is given it, in whole seconds.
    if (mtime == 0) {
        struct stat st {};
        if (stat(from.c_str(), &st) == 0)
            mtime = std::int64_t(st.st_mtime);
    }
    int in = open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        if (error)
            *error = std::strerror(errno);
        return false;
    }
    NewFile file;
    bool ok = file.Open(dest);
    char buf[65536];
    while (ok) {
        ssize_t r = read(in, buf, sizeof buf);
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            ok = r == 0;
            break;
        }
        ok = file.Write(std::string_view(buf, std::size_t(r)));
    }
    // Taken before close, which may change errno. An empty NewFile error means that reading
    // failed.
    std::string why = ok ? "" : file.Error().empty() ? std::strerror(errno) : file.Error();
    close(in);
    if (ok && file.Commit(mode, mtime)) {
        // The source goes only after the copy is in place.
        unlink(from.c_str());
        return true;
    }
    if (error)
        *error = why.empty() ? file.Error() : why;
    return false;
}

}  // namespace standin
