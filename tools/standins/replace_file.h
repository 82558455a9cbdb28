// Writing files so that an existing file is replaced whole or not at all: the new bytes go
// into a temporary file in the same directory, which then takes the old one's place in one
// rename. A write error (a full disk, a file size limit) leaves the old file as it was.
#pragma once

#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace standin {

class Progress;

// Mode of a file that DOS brought in: DOS knows no Unix modes, so no execute bits.
mode_t PlainFileMode();
// Mode of a program the stand-ins make (a self-extracting file).
mode_t ProgramFileMode();
// The permission bits of an existing file, or `fallback`.
mode_t ModeOf(const std::filesystem::path& path, mode_t fallback);

class NewFile {
  public:
    NewFile() = default;
    ~NewFile();
    NewFile(const NewFile&) = delete;
    NewFile& operator=(const NewFile&) = delete;

    // A temporary file beside `dest` (hidden, so DOS does not list it).
    bool Open(const std::filesystem::path& dest);
    // Where nothing is at `dest`, the file is made there at once (Abort removes it again), as
    // extracting into an empty directory wants; otherwise as Open.
    bool OpenFresh(const std::filesystem::path& dest);
    bool Write(std::string_view bytes);
    // Appends `count` bytes of the open file `fd` from `offset` (in the kernel where it can).
    bool CopyFrom(int fd, std::uint64_t offset, std::uint64_t count);
    // Overwrites bytes already written (a header whose sizes are known only afterwards).
    bool WriteAt(std::uint64_t offset, std::string_view bytes);
    // Drops what was written after `size` bytes; the next write goes there.
    bool Truncate(std::uint64_t size);
    // Puts the written file in place of `dest`, with `mode` and, when not 0, `mtime`.
    bool Commit(mode_t mode, std::int64_t mtime = 0);
    // Removes the temporary file; `dest` stays as it was.
    void Abort();
    bool IsOpen() const { return fd_ >= 0; }
    std::uint64_t Size() const { return size_; }
    // What went wrong ("File too large"), after a failed call.
    const std::string& Error() const { return error_; }
    // Write and CopyFrom then report the bytes written (null: not).
    void Report(Progress* progress) { progress_ = progress; }

  private:
    bool Fail();
    int fd_ = -1;
    std::filesystem::path temp_, dest_;
    std::uint64_t size_ = 0;
    bool direct_ = false;  // made at `dest` itself
    std::string error_;
    Progress* progress_ = nullptr;
};

// Writes `bytes` as `dest` through a NewFile. On failure `error` says why.
bool ReplaceHostFile(const std::filesystem::path& dest, std::string_view bytes, mode_t mode,
                     std::int64_t mtime, std::string* error = nullptr);

// Puts a finished file (from a scratch directory) in place of `dest`: a rename, or, from
// another file system, a copy into a NewFile. `from` is gone afterwards on success. `current`,
// when given, is what `from` has already: a mode or time it has is not set again.
bool PutInPlace(const std::filesystem::path& from, const std::filesystem::path& dest, mode_t mode,
                std::int64_t mtime, std::string* error = nullptr,
                const struct stat* current = nullptr);

}  // namespace standin
