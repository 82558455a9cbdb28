// Opening the host file behind a DOS name for TYPE, redirection, batch files and program
// probes. Only regular files are opened: a FIFO, a socket or a device node inside a drive is
// refused before it is touched, and no open can block.
#pragma once

#include <filesystem>

namespace command {

enum class HostFileError {
    kNone,
    kMissing,    // no such file
    kDirectory,  // a directory
    kNotAFile,   // a FIFO, a socket, a device: never read or written
    kFailed,     // the host refused (permission, full disk, ...)
};

struct HostFile {
    int fd = -1;  // blocking, close-on-exec; the caller closes it
    HostFileError error = HostFileError::kNone;
};

// An existing regular file, for reading.
HostFile OpenHostFileForReading(const std::filesystem::path& host);
// A file a search has just seen to be a regular one, for a look at its first bytes: no
// stat before, the check on the descriptor only; it stays non-blocking, which a regular
// file does not heed.
HostFile OpenFoundFileForPeek(const std::filesystem::path& host);
// A regular file for writing: created when missing, emptied unless `append`.
HostFile OpenHostFileForWriting(const std::filesystem::path& host, bool append);

}  // namespace command
