/*
 * Builds archives as byte strings in memory: ZIP, LZH and SQZ from lists of members, and ARJ by
 * patching a new name into an existing archive. Numbers go out low byte first through one shared
 * helper, and the checksums are computed here over the final bytes, so an odd name sits in an
 * otherwise consistent header. Where a member asks for a bad CRC, just that value is spoiled. No
 * state is kept between calls and no file is touched; callers write the returned string where they
 * need it.
 */
#include "hostile_archives.h"

#include <zlib.h>

#include <stdexcept>

namespace standin_test {

namespace {

void Le(std::string& out, std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out += char((v >> (8 * i)) & 0xFF);
}

// Reading past the end throws std::out_of_range through at(). The cast matters where char is
// signed: a byte such as 0xEA would otherwise fill the higher bits with ones.
std::uint64_t GetLe(const std::string& s, std::size_t at, int bytes) {
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
        v |= std::uint64_t(static_cast<unsigned char>(s.at(at + std::size_t(i)))) << (8 * i);
    return v;
}

std::uint32_t Crc(const std::string& s) {
    return std::uint32_t(crc32(0, reinterpret_cast<const Bytef*>(s.data()), uInt(s.size())));
}

std::uint16_t Crc16(const std::string& s) {
    std::uint16_t crc = 0;
    for (unsigned char c : s) {
        crc ^= c;
        for (int k = 0; k < 8; ++k)
            crc = (crc & 1) ? std::uint16_t((crc >> 1) ^ 0xA001) : std::uint16_t(crc >> 1);
    }
    return crc;
}

// DOS packs years since 1980 from bit 25, the month from 21, the day from 16 and the hour from 11.
// A fixed value keeps the archives the same on every run.
constexpr std::uint32_t kDosTime = (uint32_t(14) << 25) | (5u << 21) | (17u << 16) | (10u << 11);

}  // namespace

std::string MakeZip(const std::vector<ZipMember>& members) {
    std::string out, cd;
    for (auto& m : members) {
        std::uint32_t crc = Crc(m.data) ^ (m.badCrc ? 1u : 0u);
        const std::string& extra = m.extra;
        std::size_t offset = out.size();
        out += "PK\x03\x04";
        Le(out, m.needed, 2);
        Le(out, m.flags, 2);
        Le(out, m.method, 2);
        Le(out, kDosTime, 4);
        Le(out, crc, 4);
        Le(out, m.data.size(), 4);
        Le(out, m.data.size(), 4);
        Le(out, m.name.size(), 2);
        Le(out, extra.size(), 2);
        out += m.name + extra + m.data;
        cd += "PK\x01\x02";
        Le(cd, (std::uint64_t(m.system) << 8) | 30, 2);
        Le(cd, m.needed, 2);
        Le(cd, m.flags, 2);
        Le(cd, m.method, 2);
        Le(cd, kDosTime, 4);
        Le(cd, crc, 4);
        Le(cd, m.data.size(), 4);
        Le(cd, m.data.size(), 4);
        Le(cd, m.name.size(), 2);
        Le(cd, extra.size(), 2);
        Le(cd, 0, 2);
        Le(cd, 0, 2);
        Le(cd, 0, 2);
        // Unix keeps the mode in the upper 16 bits, so 0100644 becomes 0x81A40000. For other
        // systems 0x20 is the DOS archive attribute.
        Le(cd, m.system == 3 ? std::uint64_t(m.unixMode) << 16 : 0x20, 4);
        Le(cd, offset, 4);
        cd += m.name + extra;
    }
    std::size_t cdOffset = out.size();
    out += cd;
    out += "PK\x05\x06";
    Le(out, 0, 4);
    Le(out, members.size(), 2);
    Le(out, members.size(), 2);
    Le(out, cd.size(), 4);
    Le(out, cdOffset, 4);
    Le(out, 0, 2);
    return out;
}

std::string RenameArjMember(const std::string& arj, std::size_t index, const std::string& name) {
    // Headers: 60 EA, basic header size, basic header, CRC-32, extended headers; the main
    // header first, then one per member followed by its packed data.
    std::size_t at = 0;
    // Header 0 is the main one, so member `index` is header index + 1. A basic header size of 0
    // marks the end of the archive.
    for (std::size_t n = 0;; ++n) {
        if (GetLe(arj, at, 2) != 0xEA60)
            throw std::runtime_error("not an ARJ header");
        std::size_t size = GetLe(arj, at + 2, 2);
        if (size == 0)
            throw std::runtime_error("no such member");
        std::size_t basic = at + 4, ext = basic + size + 4;
        while (std::size_t e = GetLe(arj, ext, 2))
            ext += 2 + e + 4;
        ext += 2;
        std::size_t packed = n == 0 ? 0 : GetLe(arj, basic + 12, 4);
        if (n == index + 1) {
            // The first byte of the basic header is the length of its fixed part; name and comment
            // follow, each ended by a zero byte. The old comment is dropped.
            std::size_t first = static_cast<unsigned char>(arj[basic]);
            std::string header = arj.substr(basic, first) + name + '\0' + '\0';
            std::string out = arj.substr(0, at) + "\x60\xEA";
            Le(out, header.size(), 2);
            out += header;
            Le(out, Crc(header), 4);
            return out + arj.substr(basic + size + 4);
        }
        at = ext + packed;
    }
}

std::string MakeLzh(const std::vector<LzhMember>& members) {
    std::string out;
    for (auto& m : members) {
        std::string packed = m.data;
        if (m.lh5) {
            // One block in which every symbol is the same literal: the trees are single
            // codes of length 0, so the block is its header alone.
            std::uint64_t bits = 0;
            int count = 0;
            auto put = [&](std::uint64_t v, int n) {
                bits = (bits << n) | v;
                count += n;
            };
            // The block starts with its symbol count, so one block holds at most 65,535 bytes. The
            // fields take 52 bits and 4 more pad them to 7 bytes, however long the data.
            put(m.data.size(), 16);
            put(0, 5);
            put(0, 5);  // temporary tree: one code
            put(0, 9);
            put(static_cast<unsigned char>(m.data.at(0)), 9);  // literal tree: one code
            put(0, 4);
            put(0, 4);  // position tree: one code
            int pad = (8 - count % 8) % 8;
            put(0, pad);
            packed.clear();
            for (int i = count - 8; i >= 0; i -= 8)
                packed += char((bits >> i) & 0xFF);
        }
        std::string h = m.lh5 ? "-lh5-" : "-lh0-";
        Le(h, packed.size(), 4);
        Le(h, m.data.size(), 4);
        Le(h, kDosTime, 4);
        h += char(0x20);
        h += char(1);
        h += char(m.name.size());
        h += m.name;
        Le(h, Crc16(m.data) ^ (m.badCrc ? 1 : 0), 2);
        h += m.os;
        Le(h, 0, 2);
        unsigned sum = 0;
        for (unsigned char c : h)
            sum += c;
        // The size is a single byte and the header is 25 bytes plus the name, so names may have at
        // most 230 bytes.
        out += char(h.size());
        out += char(sum & 0xFF);
        out += h + packed;
    }
    return out + '\0';
}

std::string MakeSqz(const std::vector<SqzMember>& members) {
    // The explicit length keeps the zero bytes at the end of the literal.
    std::string out("KSQZ\x1a\x01\x00\x00", 8);
    for (auto& m : members) {
        out += char(1);
        Le(out, m.name.size(), 2);
        out += m.name;
        Le(out, 800000000, 8);
        out += char(0x20);
        out += char(0);  // stored
        Le(out, Crc(m.data), 4);
        Le(out, m.data.size(), 8);
        Le(out, m.data.size(), 8);
        out += m.data;
    }
    return out + '\0';
}

}  // namespace standin_test
