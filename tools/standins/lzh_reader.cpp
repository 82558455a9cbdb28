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
#include <functional>
#include <vector>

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

// LHARK (a DOS packer of Kerwin Medina) calls its own method -lh7-: the blocks of -lh5-
// with a 64 KB window, 289 codes whose last ones give longer copies, and distances whose low
// bits follow their code as lengths do. lhasa 0.3.1 takes it for LHA's -lh7- and gets other
// bytes; it is told apart by its level-1 headers with a blank for the system.
bool IsLharkMethod(const LHAFileHeader& h) {
    return h.header_level == 1 && h.os_type == ' ' &&
           std::strncmp(h.compress_method, "-lh7-", 5) == 0;
}

// The bits of a member's packed data, the highest of each byte first.
class BitSource {
  public:
    BitSource(const InFile& in, std::uint64_t at, std::uint64_t count)
        : in_(in), at_(at), end_(at + count) {}
    int Bit() {
        if (pos_ == buf_.size()) {
            if (at_ >= end_)
                return -1;
            buf_ = in_.ReadAt(at_, std::size_t(std::min<std::uint64_t>(end_ - at_, 1 << 15)));
            if (buf_.empty())
                return -1;
            at_ += buf_.size();
            pos_ = 0;
        }
        int bit = (static_cast<unsigned char>(buf_[pos_]) >> (7 - shift_)) & 1;
        if (++shift_ == 8) {
            shift_ = 0;
            ++pos_;
        }
        return bit;
    }
    // `n` bits (up to 32) as a number, the first the highest; -1 at the end of the data.
    std::int64_t Bits(unsigned n) {
        std::int64_t v = 0;
        for (unsigned i = 0; i < n; ++i) {
            int b = Bit();
            if (b < 0)
                return -1;
            v = v << 1 | b;
        }
        return v;
    }

  private:
    const InFile& in_;
    std::uint64_t at_, end_;
    std::string buf_;
    std::size_t pos_ = 0;
    unsigned shift_ = 0;
};

// A code table as LHA's blocks send it: lengths per symbol, shorter codes first and, within
// a length, the symbols in order. Room a table does not fill decodes to symbol 0, as in lhasa.
class CodeTree {
  public:
    static constexpr std::uint16_t kLeaf = 0x8000;
    void Single(unsigned symbol) { nodes_.assign(1, std::uint16_t(kLeaf | (symbol & 0x7FFF))); }
    void Build(const std::uint8_t* lengths, unsigned n, unsigned symbols) {
        const unsigned room = 2 * symbols;
        nodes_.assign(room, kLeaf);
        unsigned made = 1, next = 0;
        bool deeper = true;
        for (unsigned len = 1; deeper; ++len) {
            // Each open place becomes a node with two open places below it.
            if (made + 2 * (made - next) <= room) {
                for (unsigned end = made; next < end; made += 2)
                    nodes_[next++] = std::uint16_t(made);
            }
            deeper = false;
            for (unsigned i = 0; i < n; ++i) {
                if (lengths[i] == len && next < made)
                    nodes_[next++] = std::uint16_t(kLeaf | i);
                else if (lengths[i] > len)
                    deeper = true;
            }
        }
    }
    int Read(BitSource& bits) const {
        std::uint16_t node = nodes_.empty() ? kLeaf : nodes_[0];
        while (!(node & kLeaf)) {
            int b = bits.Bit();
            if (b < 0)
                return -1;
            node = nodes_[node + unsigned(b)];
        }
        return node & 0x7FFF;
    }

  private:
    std::vector<std::uint16_t> nodes_;
};

class LharkDecoder {
  public:
    LharkDecoder(const InFile& in, const Member& m) : bits_(in, m.data, m.packed) {}

    // Decodes `size` bytes into `out` in pieces; false on damage or when `out` says stop.
    bool Run(std::uint64_t size, const std::function<bool(std::string_view)>& out) {
        std::vector<std::uint8_t> ring(kRing, ' ');
        unsigned pos = 0;
        std::string piece;
        std::uint64_t left = size;
        auto emit = [&](std::uint8_t b) {
            ring[pos] = b;
            pos = (pos + 1) & (kRing - 1);
            piece += char(b);
            --left;
        };
        while (left > 0) {
            while (blockLeft_ == 0) {
                std::int64_t n = bits_.Bits(16);
                if (n < 0 || !ReadTables())
                    return false;
                blockLeft_ = std::uint32_t(n);
            }
            --blockLeft_;
            int code = codes_.Read(bits_);
            if (code < 0)
                return false;
            if (code < 256) {
                emit(std::uint8_t(code));
            } else {
                std::int64_t count = CopyCount(unsigned(code));
                int offsetCode = offsets_.Read(bits_);
                if (count < 0 || offsetCode < 0)
                    return false;
                std::int64_t offset = Distance(unsigned(offsetCode));
                if (offset < 0)
                    return false;
                unsigned from = unsigned(pos - std::uint64_t(offset) - 1) & (kRing - 1);
                for (std::int64_t i = 0; i < count && left > 0; ++i)
                    emit(ring[(from + unsigned(i)) & (kRing - 1)]);
            }
            if (piece.size() >= (1 << 15)) {
                if (!out(piece))
                    return false;
                piece.clear();
            }
        }
        return piece.empty() || out(piece);
    }

  private:
    static constexpr unsigned kRing = 1u << 16;
    static constexpr unsigned kCodes = 289, kTempCodes = 31, kOffsetCodes = 63;

    // A length of a code: three bits, and from 7 on one more for each 1 bit before a 0.
    int Length() {
        std::int64_t len = bits_.Bits(3);
        if (len == 7) {
            for (int b; (b = bits_.Bit()) != 0; ++len)
                if (b < 0 || len > 255)
                    return -1;
        }
        return int(len);
    }
    bool ReadTables() {
        std::uint8_t lengths[kCodes] = {};
        // The table the code lengths are sent in.
        std::int64_t n = bits_.Bits(5);
        if (n < 0)
            return false;
        if (n == 0) {
            std::int64_t only = bits_.Bits(5);
            if (only < 0)
                return false;
            temp_.Single(unsigned(only));
        } else {
            n = std::min<std::int64_t>(n, kTempCodes);
            for (unsigned i = 0; i < n; ++i) {
                int len = Length();
                if (len < 0)
                    return false;
                lengths[i] = std::uint8_t(len);
                if (i == 2) {  // up to three more unused
                    std::int64_t skip = bits_.Bits(2);
                    if (skip < 0)
                        return false;
                    for (; skip > 0; --skip)
                        lengths[++i] = 0;
                }
            }
            temp_.Build(lengths, unsigned(n), kTempCodes);
        }
        // The codes of literals and copies.
        n = bits_.Bits(9);
        if (n < 0)
            return false;
        if (n == 0) {
            std::int64_t only = bits_.Bits(9);
            if (only < 0)
                return false;
            codes_.Single(unsigned(only));
        } else {
            n = std::min<std::int64_t>(n, kCodes);
            for (unsigned i = 0; i < n;) {
                int c = temp_.Read(bits_);
                if (c < 0)
                    return false;
                if (c > 2) {
                    lengths[i++] = std::uint8_t(c - 2);
                    continue;
                }
                std::int64_t skip = c == 0 ? 1 : bits_.Bits(c == 1 ? 4 : 9);
                if (skip < 0)
                    return false;
                skip += c == 0 ? 0 : c == 1 ? 3 : 20;
                for (; skip > 0 && i < n; --skip)
                    lengths[i++] = 0;
            }
            codes_.Build(lengths, unsigned(n), kCodes);
        }
        // The codes of distances.
        n = bits_.Bits(6);
        if (n < 0)
            return false;
        if (n == 0) {
            std::int64_t only = bits_.Bits(6);
            if (only < 0)
                return false;
            offsets_.Single(unsigned(only));
            return true;
        }
        n = std::min<std::int64_t>(n, kOffsetCodes);
        for (unsigned i = 0; i < n; ++i) {
            int len = Length();
            if (len < 0)
                return false;
            lengths[i] = std::uint8_t(len);
        }
        offsets_.Build(lengths, unsigned(n), kOffsetCodes);
        return true;
    }
    // Codes 256 to 263 copy 3 to 10 bytes; up to 287 four a length with low bits after the
    // code; 288 and above copy 514.
    std::int64_t CopyCount(unsigned code) {
        if (code < 264)
            return code - 256 + 3;
        if (code >= 288)
            return 514;
        unsigned low = (code - 260) / 4;
        std::int64_t bits = bits_.Bits(low);
        return bits < 0 ? -1 : (std::int64_t(4 + code % 4) << low) + bits + 3;
    }
    // Codes 0 to 3 are the distance; from 4 on, two codes per number of low bits.
    std::int64_t Distance(unsigned code) {
        if (code < 4)
            return code;
        unsigned low = (code - 2) / 2;
        std::int64_t bits = bits_.Bits(low);
        return bits < 0 ? -1 : (std::int64_t(2 + code % 2) << low) + bits;
    }

    BitSource bits_;
    std::uint32_t blockLeft_ = 0;
    CodeTree temp_, codes_, offsets_;
};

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
    if (IsLharkMethod(*h)) {
        std::uint16_t crc = 0;
        bool written = true;
        bool decoded = LharkDecoder(in, m).Run(m.size, [&](std::string_view piece) {
            crc = Crc16Update(crc, piece);
            written = out.Write(piece);
            return written;
        });
        if (!written)
            why = out.Error();
        return decoded && crc == (m.crc & 0xFFFF);
    }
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
