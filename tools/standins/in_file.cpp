/*
 * Reads a regular file by offset through one owned descriptor, without loading it whole. ReadAt is
 * the base: ReadRange calls it in a loop to stream pieces to a sink, and InWindow calls it to keep
 * a stretch of the file for small reads. The CRC functions open a file of their own and fold the
 * pieces from ReadRange into a checksum.
 */
#include "in_file.h"

#include "progress.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "codec.h"

namespace standin {

InFile::~InFile() {
    if (fd_ >= 0)
        close(fd_);
}

// The source is left with -1, so its destructor does not close the descriptor that now belongs
// here.
InFile::InFile(InFile&& other) noexcept
    : fd_(std::exchange(other.fd_, -1)),
      progress_(std::exchange(other.progress_, nullptr)),
      size_(std::exchange(other.size_, 0)) {}

InFile& InFile::operator=(InFile&& other) noexcept {
    if (this != &other) {
        if (fd_ >= 0)
            close(fd_);
        fd_ = std::exchange(other.fd_, -1);
        size_ = std::exchange(other.size_, 0);
        progress_ = std::exchange(other.progress_, nullptr);
    }
    return *this;
}

// Anything but a regular file is refused, since the offsets rely on a known size. That size is
// taken once; ReadAt does not look past it if the file grows later.
bool InFile::Open(const std::filesystem::path& path) {
    if (fd_ >= 0)
        close(fd_);
    size_ = 0;
    fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat st {};
    if (fd_ >= 0 && (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode))) {
        close(fd_);
        fd_ = -1;
    }
    if (fd_ >= 0)
        size_ = std::uint64_t(st.st_size);
    return fd_ >= 0;
}

std::string InFile::ReadAt(std::uint64_t offset, std::size_t n) const {
    std::string out;
    if (fd_ < 0 || offset >= size_)
        return out;
    // Cut to what the file holds: with a size of 100, asking for 20 bytes at 90 gives 10.
    out.resize(std::size_t(std::min<std::uint64_t>(n, size_ - offset)));
    std::size_t got = 0;
    while (got < out.size()) {
        ssize_t r = pread(fd_, out.data() + got, out.size() - got, off_t(offset + got));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0)
            break;
        got += std::size_t(r);
    }
    out.resize(got);
    return out;
}

bool InFile::ReadRange(std::uint64_t offset, std::uint64_t count,
                       const std::function<bool(std::string_view)>& sink) const {
    std::string buf;
    // Smaller pieces where the progress is shown, so that it counts up evenly.
    const std::uint64_t piece = progress_ ? 1 << 18 : 1 << 20;
    while (count > 0) {
        buf = ReadAt(offset, std::size_t(std::min<std::uint64_t>(count, piece)));
        // When this fails, the sink may already have received earlier pieces.
        if (buf.empty() || !sink(buf))
            return false;
        offset += buf.size();
        // The progress gets the absolute position in the file, not the bytes of this range.
        if (progress_)
            progress_->Advance(offset);
        count -= buf.size();
    }
    return true;
}

std::string_view InWindow::At(std::uint64_t at, std::size_t n) {
    // A read at 1000 for 30 bytes loads 65536 from there, so one at 1100 needs no further read,
    // while one at 500 moves the window. Reloading replaces `buf_`, which is why earlier views
    // become invalid.
    if (at < start_ || at + n > start_ + buf_.size()) {
        start_ = at;
        buf_ = in_.ReadAt(at, std::max<std::size_t>(n, 1 << 16));
    }
    std::size_t from = std::size_t(at - start_);
    return std::string_view(buf_).substr(from, std::min(n, buf_.size() - from));
}

namespace {

template <typename Crc, typename Update>
std::optional<Crc> FileCrc(const std::filesystem::path& path, Update update) {
    InFile in(path);
    if (!in.IsOpen())
        return std::nullopt;
    Crc crc = 0;
    if (!in.ReadRange(0, in.Size(), [&](std::string_view piece) {
            crc = update(crc, piece);
            return true;
        }))
        return in.Size() == 0 ? std::optional<Crc>(0) : std::nullopt;
    return crc;
}

}  // namespace

std::optional<std::uint32_t> FileCrc32(const std::filesystem::path& path) {
    return FileCrc<std::uint32_t>(path, Crc32Update);
}

std::optional<std::uint16_t> FileCrc16(const std::filesystem::path& path) {
    return FileCrc<std::uint16_t>(path, Crc16Update);
}

}  // namespace standin
