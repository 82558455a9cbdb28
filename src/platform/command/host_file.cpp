// Regular files only: stat first, so that nothing else is ever opened; open without
// blocking and check again on the descriptor, in case the name changed in between.
#include "platform/command/host_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace command {

namespace {

HostFile Failed(HostFileError error) {
    HostFile f;
    f.error = error;
    return f;
}

HostFileError KindOf(const struct stat& st) {
    if (S_ISREG(st.st_mode))
        return HostFileError::kNone;
    if (S_ISDIR(st.st_mode))
        return HostFileError::kDirectory;
    return HostFileError::kNotAFile;
}

// Opens with O_NONBLOCK (a FIFO put in place meanwhile opens at once or fails), makes sure
// the descriptor is a regular file and turns blocking back on for it.
HostFile OpenChecked(const std::filesystem::path& host, int flags, bool missingIsError) {
    struct stat st {};
    if (::stat(host.c_str(), &st) == 0) {
        if (HostFileError kind = KindOf(st); kind != HostFileError::kNone)
            return Failed(kind);
    } else if (errno != ENOENT || missingIsError) {
        return Failed(errno == ENOENT || errno == ENOTDIR ? HostFileError::kMissing
                                                          : HostFileError::kFailed);
    }
    int fd = ::open(host.c_str(), flags | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666);
    if (fd < 0) {
        if (errno == ENXIO)  // a FIFO without a reader
            return Failed(HostFileError::kNotAFile);
        return Failed(errno == ENOENT ? HostFileError::kMissing : HostFileError::kFailed);
    }
    struct stat opened {};
    HostFileError kind = ::fstat(fd, &opened) == 0 ? KindOf(opened) : HostFileError::kFailed;
    if (kind != HostFileError::kNone) {
        ::close(fd);
        return Failed(kind);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    HostFile f;
    f.fd = fd;
    return f;
}

}  // namespace

HostFile OpenHostFileForReading(const std::filesystem::path& host) {
    return OpenChecked(host, O_RDONLY, true);
}

HostFile OpenFoundFileForPeek(const std::filesystem::path& host) {
    int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return Failed(errno == ENXIO    ? HostFileError::kNotAFile
                      : errno == ENOENT ? HostFileError::kMissing
                                        : HostFileError::kFailed);
    struct stat opened {};
    HostFileError kind = ::fstat(fd, &opened) == 0 ? KindOf(opened) : HostFileError::kFailed;
    if (kind != HostFileError::kNone) {
        ::close(fd);
        return Failed(kind);
    }
    HostFile f;
    f.fd = fd;
    return f;
}

HostFile OpenHostFileForWriting(const std::filesystem::path& host, bool append) {
    // Emptied only once it is known to be a regular file.
    HostFile f = OpenChecked(host, O_WRONLY | O_CREAT | (append ? O_APPEND : 0), false);
    if (f.fd >= 0 && !append && ::ftruncate(f.fd, 0) != 0) {
        ::close(f.fd);
        return Failed(HostFileError::kFailed);
    }
    return f;
}

}  // namespace command
