// DOS files over host files: text lines with CR LF, 16-bit little-endian words, and the
// open modes of a DOS program's runtime.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <system_error>

#include "platform/dos/dos.h"
#include "platform/dos/file_system_impl.h"

namespace dos {

namespace fs = std::filesystem;

namespace {

class HostFile : public File {
  public:
    explicit HostFile(std::FILE* f) : f_(f) {}
    ~HostFile() override {
        if (f_)
            std::fclose(f_);
    }

    bool ReadLine(std::string& line, std::size_t max) override {
        line.clear();
        if (!f_)
            return false;
        // One file is read by one thread: no lock for each byte.
        int c = getc_unlocked(f_);
        if (c == EOF)
            return false;
        bool pendingCr = false;
        for (; c != EOF && c != '\n'; c = getc_unlocked(f_)) {
            // A CR counts as data unless the LF follows it.
            if (pendingCr && line.size() < max)
                line += '\r';
            pendingCr = c == '\r';
            if (!pendingCr && line.size() < max)
                line += static_cast<char>(c);
        }
        if (pendingCr && c == EOF && line.size() < max)
            line += '\r';
        return true;
    }

    bool Eof() override {
        if (!f_)
            return true;
        int c = std::getc(f_);
        if (c == EOF)
            return true;
        std::ungetc(c, f_);
        return false;
    }

    bool Write(std::string_view bytes) override {
        if (!f_ || !writable_)
            return false;
        return std::fwrite(bytes.data(), 1, bytes.size(), f_) == bytes.size();
    }

    bool WriteLine(std::string_view text) override { return Write(text) && Write("\r\n"); }

    std::size_t ReadBlock(char* buffer, std::size_t size) override {
        return f_ ? std::fread(buffer, 1, size, f_) : 0;
    }

    bool ReadWord(std::uint16_t& word) override {
        unsigned char b[2];
        if (!f_ || std::fread(b, 1, 2, f_) != 2)
            return false;
        word = static_cast<std::uint16_t>(b[0] | (b[1] << 8));
        return true;
    }

    bool WriteWord(std::uint16_t word) override {
        char b[2] = {static_cast<char>(word & 0xFF), static_cast<char>(word >> 8)};
        return Write(std::string_view(b, 2));
    }

    bool Flush() override { return f_ && std::fflush(f_) == 0; }

    bool Close() override {
        if (!f_)
            return false;
        bool ok = std::fclose(f_) == 0;
        f_ = nullptr;
        return ok;
    }

    void SetWritable(bool w) { writable_ = w; }

  private:
    std::FILE* f_;
    bool writable_ = false;
};

}  // namespace

std::unique_ptr<File> FileSystem::Open(std::string_view path, OpenMode mode) {
    if (EndsWithSeparator(path))
        return nullptr;
    auto parts = impl_->Parse(path);
    if (!parts || parts->components.empty())
        return nullptr;
    auto entry = impl_->Locate(*parts);
    if (!entry)
        return nullptr;
    std::error_code ec;
    if (entry->exists) {
        // Only regular files open; a directory, a device or a pipe is not a DOS file.
        if (!fs::is_regular_file(entry->host, ec))
            return nullptr;
        auto attr = HostAttr(entry->host, "");
        // DOS refuses to write a read-only file, whoever runs the program.
        if (mode != OpenMode::kRead && attr && (*attr & kReadOnly))
            return nullptr;
    } else if (mode != OpenMode::kCreate) {
        return nullptr;
    }
    int flags = O_CLOEXEC;
    const char* fmode = "rb";
    switch (mode) {
        case OpenMode::kRead:
            flags |= O_RDONLY;
            break;
        case OpenMode::kReadWrite:
            flags |= O_RDWR;
            fmode = "r+b";
            break;
        case OpenMode::kAppend:
            flags |= O_WRONLY | O_APPEND;
            fmode = "ab";
            break;
        case OpenMode::kCreate:
            // A new name is created without following a link that may have appeared.
            flags |= O_WRONLY | O_CREAT | O_TRUNC | (entry->exists ? 0 : O_NOFOLLOW | O_EXCL);
            fmode = "wb";
            break;
    }
    int fd = ::open(entry->host.c_str(), flags | O_NONBLOCK, 0666);
    if (fd < 0)
        return nullptr;
    // Blocking reads from here on; O_NONBLOCK only kept open() from hanging on a pipe.
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return nullptr;
    }
    std::FILE* f = ::fdopen(fd, fmode);
    if (!f) {
        ::close(fd);
        return nullptr;
    }
    auto file = std::make_unique<HostFile>(f);
    file->SetWritable(mode != OpenMode::kRead);
    return file;
}

}  // namespace dos
