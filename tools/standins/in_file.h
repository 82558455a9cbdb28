// An archive read in place: headers by their offsets, data in pieces, never the whole file in
// memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace standin {

class Progress;

class InFile {
  public:
    InFile() = default;
    explicit InFile(const std::filesystem::path& path) { Open(path); }
    ~InFile();
    InFile(const InFile&) = delete;
    InFile& operator=(const InFile&) = delete;
    InFile(InFile&& other) noexcept;
    InFile& operator=(InFile&& other) noexcept;

    bool Open(const std::filesystem::path& path);
    bool IsOpen() const { return fd_ >= 0; }
    int Fd() const { return fd_; }
    std::uint64_t Size() const { return size_; }
    // Up to `n` bytes from `offset`; fewer at the end of the file or on an error.
    std::string ReadAt(std::uint64_t offset, std::size_t n) const;
    // Hands `count` bytes from `offset` to `sink` in pieces; false when the file ends early or
    // the sink says stop.
    bool ReadRange(std::uint64_t offset, std::uint64_t count,
                   const std::function<bool(std::string_view)>& sink) const;
    // ReadRange then reports how far into the file it has handed the bytes on (null: not).
    void Report(Progress* progress) { progress_ = progress; }

  private:
    int fd_ = -1;
    Progress* progress_ = nullptr;
    std::uint64_t size_ = 0;
};

// Reads the small pieces of an archive (its headers) through a window of the file.
class InWindow {
  public:
    explicit InWindow(const InFile& in) : in_(in) {}
    // `n` bytes at `at`, or fewer at the end of the file; valid until the next call.
    std::string_view At(std::uint64_t at, std::size_t n);

  private:
    const InFile& in_;
    std::uint64_t start_ = 0;
    std::string buf_;
};

// The CRC-32 and the CRC-16 (LZH) of a host file, read in pieces; nullopt when it cannot be read.
std::optional<std::uint32_t> FileCrc32(const std::filesystem::path& path);
std::optional<std::uint16_t> FileCrc16(const std::filesystem::path& path);

}  // namespace standin
