// Reading LZH archives through liblhasa, the library behind lhasa: the stand-ins see every
// header level and method exactly as lhasa does. The library reads from the archive through
// callbacks that know where they are, so each member's offsets are known and a member is
// decoded from its own header on. Each member is handed on as its header is read; nothing of
// it is kept.
#include <lhasa.h>

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>

#include "code_page.h"
#include "codec.h"
#include "placement.h"
#include "record_archive.h"
#include "sfx.h"
#include "world.h"

namespace standin {

namespace {

// The archive from `at` on, as the library reads it.
class LhaSource {
  public:
    LhaSource(const InFile& in, std::uint64_t at) : in_(in), pos_(at) {
        stream_ = lha_input_stream_new(&kType, this);
        reader_ = stream_ ? lha_reader_new(stream_) : nullptr;
        if (reader_)
            lha_reader_set_dir_policy(reader_, LHA_READER_DIR_PLAIN);
    }
    ~LhaSource() {
        if (reader_)
            lha_reader_free(reader_);
        if (stream_)
            lha_input_stream_free(stream_);
    }
    LhaSource(const LhaSource&) = delete;
    LhaSource& operator=(const LhaSource&) = delete;

    LHAReader* Reader() const { return reader_; }
    // The next header, read with no more than a header's bytes: a level-1 header's chain of
    // extensions is otherwise held whole, however long the file makes it.
    LHAFileHeader* NextHeader() {
        budget_ = kHeaderBudget;
        LHAFileHeader* h = reader_ ? lha_reader_next_file(reader_) : nullptr;
        budget_ = kUnlimited;
        return h;
    }
    // How far the library has read. Right after a header this is where its data begins:
    // the library looks ahead only before the first header (24 bytes, less than any header).
    std::uint64_t Pos() const { return pos_; }

  private:
    static int Read(void* handle, void* buf, size_t len) {
        auto* self = static_cast<LhaSource*>(handle);
        std::size_t left = std::size_t(std::min<std::uint64_t>(
            len, self->in_.Size() - std::min(self->pos_, self->in_.Size())));
        if (left > self->budget_)
            return -1;
        self->budget_ -= left;
        std::size_t got = 0;
        while (got < left) {
            ssize_t r = pread(self->in_.Fd(), static_cast<char*>(buf) + got, left - got,
                              off_t(self->pos_ + got));
            if (r < 0 && errno == EINTR)
                continue;
            if (r <= 0)
                break;
            got += std::size_t(r);
        }
        self->pos_ += got;
        return int(got);
    }
    static int Skip(void* handle, size_t bytes) {
        auto* self = static_cast<LhaSource*>(handle);
        self->pos_ += bytes;
        return self->pos_ <= self->in_.Size();
    }
    static constexpr LHAInputStreamType kType = {Read, Skip, nullptr};
    // lhasa's own bound on a level-3 header, with room for the look for the first one.
    static constexpr std::uint64_t kHeaderBudget = (1u << 20) + (256u << 10);
    static constexpr std::uint64_t kUnlimited = ~std::uint64_t(0);

    const InFile& in_;
    std::uint64_t pos_;
    std::uint64_t budget_ = kUnlimited;
    LHAInputStream* stream_ = nullptr;
    LHAReader* reader_ = nullptr;
};

// MS-DOS, OS/2 and Windows keep DOS names in the OEM code page; a level-0 header has no OS
// byte and comes from DOS.
NameCode LzhCode(unsigned char os) {
    return os == 'M' || os == '2' || os == 'w' || os == 'W' || os == 0 ? NameCode::kOem
                                                                       : NameCode::kHost;
}

bool AsciiAny(std::string_view s, int (*test)(int)) {
    return std::any_of(s.begin(), s.end(), [&](char c) {
        return static_cast<unsigned char>(c) < 0x80 && test(static_cast<unsigned char>(c));
    });
}

std::string AsciiUpper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return s;
}

// The library gives the names of DOS archives that are all in capitals in lower case; a DOS
// name is shown as it is stored. Such a name was lowered when its capitals stand in the
// header's bytes.
void KeepCapitals(const LHAFileHeader& h, std::string& path, std::string& file) {
    unsigned char os = h.os_type;
    if (!(os == 0 || os == 'M' || os == 'a' || os == '2'))
        return;
    std::string all = path + file;
    if (AsciiAny(all, isupper) || !AsciiAny(all, islower))
        return;
    std::string last = file;
    if (last.empty()) {
        std::string p = path;
        while (!p.empty() && p.back() == '/')
            p.pop_back();
        last = p.substr(p.rfind('/') == std::string::npos ? 0 : p.rfind('/') + 1);
    }
    std::string upper = AsciiUpper(last);
    std::string_view raw(reinterpret_cast<const char*>(h.raw_data), h.raw_data_len);
    if (raw.find(upper) == std::string_view::npos)
        return;
    path = AsciiUpper(path);
    file = AsciiUpper(file);
}

Member FromHeader(const LHAFileHeader& h, std::uint64_t dataAt) {
    Member m;
    m.method = h.compress_method;
    m.packed = h.compressed_length;
    m.size = h.length;
    m.crc = h.crc;
    m.version = h.header_level;
    m.data = dataAt;
    m.start = dataAt - std::min<std::uint64_t>(dataAt, h.raw_data_len);
    const unsigned char* raw = h.raw_data;
    if (h.header_level <= 1 && h.raw_data_len >= 22) {
        m.mtime = FromDosTime(
            std::uint32_t(raw[15] | raw[16] << 8 | raw[17] << 16 | std::uint32_t(raw[18]) << 24));
        m.attr = raw[19];
    } else {
        m.mtime = std::int64_t(h.timestamp);
    }
    std::string path = h.path ? h.path : "";
    std::string file = h.filename ? h.filename : "";
    KeepCapitals(h, path, file);
    if (h.symlink_target) {
        m.kind = MemberKind::kLink;
        m.target = NameToUtf8(h.symlink_target, LzhCode(h.os_type));
    } else if (m.method == "-lhd-") {
        m.kind = MemberKind::kDirectory;
    }
    std::string name = path + file;
    std::replace(name.begin(), name.end(), '/', '\\');
    while (!name.empty() && name.back() == '\\')
        name.pop_back();
    m.name = NameToUtf8(name, LzhCode(h.os_type));
    return m;
}

}  // namespace

bool LzhFormat::Walk(const InFile& in, const std::function<bool(const Member&)>& each,
                     std::string& damage) const {
    damage.clear();
    if (in.Size() == 0)
        return true;
    // A self-extracting file: the archive follows the DOS program.
    LhaSource source(in, ArchiveStart(in));
    if (!source.Reader())
        return false;
    std::uint64_t end = 0;
    std::string last;
    while (LHAFileHeader* h = source.NextHeader()) {
        Member m = FromHeader(*h, source.Pos());
        if (m.data > in.Size() || m.packed > in.Size() - m.data) {
            damage = ShownName(m.name) + " runs past the end of the file";
            return false;
        }
        end = m.End();
        last = ShownName(m.name);
        if (!each(m))
            return true;
    }
    // The library stops at the end mark, at the end of the file and at a header it cannot
    // read.
    if (end == in.Size() || in.ReadAt(end, 1) == std::string(1, '\0'))
        return true;
    if (!last.empty())
        damage = "the header after " + last + " cannot be read";
    return false;
}

bool LzhFormat::Decode(const InFile& in, const Member& m, NewFile& out, std::string& why) const {
    why = "damaged";
    if (m.kind != MemberKind::kFile)
        return false;
    std::string method = m.method;
    if (!lha_decoder_for_name(method.data())) {
        why = "of a method not known here";
        return false;
    }
    LhaSource source(in, m.start);
    LHAFileHeader* h = source.NextHeader();
    if (!h || source.Pos() != m.data || h->compressed_length != m.packed)
        return false;
    // For a Mac archive the library leaves the MacBinary header out of what it gives: the
    // member's size and CRC are those of the whole stream, which the library checks first.
    bool mac = h->os_type == LHA_OS_TYPE_MACOS;
    if (mac) {
        LhaSource check(in, m.start);
        if (!check.NextHeader() || !lha_reader_check(check.Reader(), nullptr, nullptr))
            return false;
    }
    std::uint16_t crc = 0;
    std::uint64_t size = 0;
    char buf[1 << 15];
    while (true) {
        std::size_t n = lha_reader_read(source.Reader(), buf, sizeof buf);
        if (n == 0)
            break;
        std::string_view piece(buf, n);
        crc = Crc16Update(crc, piece);
        size += n;
        if (size > m.size)
            return false;
        if (!out.Write(piece)) {
            why = out.Error();
            return false;
        }
    }
    if (!mac && (size != m.size || crc != (m.crc & 0xFFFF)))
        return false;
    return true;
}

}  // namespace standin
