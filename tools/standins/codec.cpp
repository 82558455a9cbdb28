/*
 * Wraps zlib for compression, size-limited decompression and CRC-32, and adds a table-driven
 * CRC-16 and little-endian integer fields. Inflate collects what InflateTo streams, and InflateTo
 * runs an Inflater over a single piece. Used directly, an Inflater takes any number of Feed calls
 * and then Finish, which alone tells whether the stream was whole; a failure sticks for all later
 * calls.
 */
#include "codec.h"

#include <zlib.h>

#include <array>
#include <utility>

namespace standin {

std::string Deflate(std::string_view data) {
    // compressBound gives the worst case, so one call is enough; compress2 then sets `size` to the
    // real length. Even empty input yields a non-empty stream, so an empty result means failure.
    uLongf size = compressBound(uLong(data.size()));
    std::string out(size, '\0');
    if (compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                  reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()), 9) != Z_OK)
        return {};
    out.resize(size);
    return out;
}

std::optional<std::string> Inflate(std::string_view packed, std::uint64_t originalSize) {
    std::string out;
    bool ok = InflateTo(packed, originalSize, [&](std::string_view piece) {
        out += piece;
        return true;
    });
    if (!ok)
        return std::nullopt;
    return out;
}

bool InflateTo(std::string_view packed, std::uint64_t originalSize,
               const std::function<bool(std::string_view)>& sink) {
    Inflater inflater(originalSize, sink);
    return inflater.Feed(packed) && inflater.Finish();
}

Inflater::Inflater(std::uint64_t originalSize, std::function<bool(std::string_view)> sink)
    : limit_(originalSize), sink_(std::move(sink)) {
    // Zeroed, because inflateInit reads the allocator fields, where null selects zlib's own.
    z_stream* zs = new z_stream{};
    ok_ = inflateInit(zs) == Z_OK;
    zs_ = zs;
}

Inflater::~Inflater() {
    auto* zs = static_cast<z_stream*>(zs_);
    inflateEnd(zs);
    delete zs;
}

bool Inflater::Feed(std::string_view packed) {
    auto* zs = static_cast<z_stream*>(zs_);
    char buf[1 << 15];
    zs->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    zs->avail_in = uInt(packed.size());
    // A full output buffer may mean that zlib holds more output although the input is used up, so
    // the loop goes on until some room is left.
    while (ok_ && !ended_ && (zs->avail_in > 0 || zs->avail_out == 0)) {
        zs->next_out = reinterpret_cast<Bytef*>(buf);
        zs->avail_out = sizeof buf;
        int status = inflate(zs, Z_NO_FLUSH);
        std::size_t got = sizeof buf - zs->avail_out;
        // Never more than the size given: what a header declares is not taken on trust.
        size_ += got;
        // The limit is tested before the sink sees the piece: with a limit of 40000, a first piece
        // of 32768 passes, and a second full one makes 65536 and is refused. Z_BUF_ERROR only
        // means no progress without more input, which the next Feed may bring.
        if (size_ > limit_ || (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR))
            ok_ = false;
        else if (got > 0 && !sink_(std::string_view(buf, got)))
            ok_ = false;
        if (status == Z_STREAM_END)
            ended_ = true;
        if (status == Z_BUF_ERROR && got == 0)
            break;
    }
    // Bytes after the end of the stream are damage too.
    if (ended_ && zs->avail_in > 0)
        ok_ = false;
    return ok_;
}

// A truncated stream can pass every Feed and fails only here, as does one that ends short of the
// declared size.
bool Inflater::Finish() {
    return ok_ && ended_ && size_ == limit_;
}

std::uint32_t Crc32(std::string_view data) {
    return Crc32Update(0, data);
}

// zlib does the inversions at both ends itself, so a finished CRC can be passed back in to
// continue over the next piece.
std::uint32_t Crc32Update(std::uint32_t crc, std::string_view data) {
    return std::uint32_t(
        crc32_z(crc, reinterpret_cast<const Bytef*>(data.data()), z_size_t(data.size())));
}

std::uint16_t Crc16(std::string_view data) {
    return Crc16Update(0, data);
}

std::uint16_t Crc16Update(std::uint16_t crc, std::string_view data) {
    // Eight tables for the reflected polynomial 0xA001, eight bytes a step: table k is the
    // CRC of a byte followed by k zero bytes.
    static const auto tables = [] {
        std::array<std::array<std::uint16_t, 256>, 8> t{};
        for (unsigned b = 0; b < 256; ++b) {
            std::uint16_t c = std::uint16_t(b);
            for (int k = 0; k < 8; ++k)
                c = (c & 1) ? std::uint16_t((c >> 1) ^ 0xA001) : std::uint16_t(c >> 1);
            t[0][b] = c;
        }
        for (unsigned b = 0; b < 256; ++b)
            for (std::size_t k = 1; k < 8; ++k)
                t[k][b] = std::uint16_t((t[k - 1][b] >> 8) ^ t[0][t[k - 1][b] & 0xFF]);
        return t;
    }();
    const auto* p = reinterpret_cast<const unsigned char*>(data.data());
    std::size_t n = data.size();
    while (n >= 8) {
        // The running CRC has 16 bits, so it touches only the first two bytes. Byte 0 has seven
        // bytes after it and uses table 7; byte 7 has none and uses table 0.
        crc ^= std::uint16_t(p[0] | (p[1] << 8));
        crc = std::uint16_t(tables[7][crc & 0xFF] ^ tables[6][crc >> 8] ^ tables[5][p[2]] ^
                            tables[4][p[3]] ^ tables[3][p[4]] ^ tables[2][p[5]] ^ tables[1][p[6]] ^
                            tables[0][p[7]]);
        p += 8;
        n -= 8;
    }
    while (n-- > 0)
        crc = std::uint16_t((crc >> 8) ^ tables[0][(crc ^ *p++) & 0xFF]);
    return crc;
}

// Higher bytes of the value are dropped: 0x1234 in 2 bytes appends 34 12.
void PutLe(std::string& out, std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += char((value >> (8 * i)) & 0xFF);
}

// Goes from the highest byte down, so 34 12 gives 0x1234. The range is not checked; callers must
// make sure that `at + bytes` lies within the input.
std::uint64_t GetLe(std::string_view in, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = (v << 8) | static_cast<unsigned char>(in[at + std::size_t(i)]);
    return v;
}

}  // namespace standin
