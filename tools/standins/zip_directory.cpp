#include "zip_directory.h"

#include <algorithm>
#include <fstream>

#include "codec.h"
#include "world.h"

namespace standin {

namespace fs = std::filesystem;

namespace {

bool ReadAt(std::ifstream& in, std::uint64_t at, std::size_t n, std::string& out) {
    out.assign(n, '\0');
    in.clear();
    in.seekg(std::streamoff(at));
    in.read(out.data(), std::streamsize(n));
    return bool(in);
}

// The ZIP64 sizes and offset of an entry, where the 32-bit fields say 0xFFFFFFFF.
void ApplyZip64(std::string_view extra, ZipEntry& e, std::uint64_t& offset) {
    std::size_t at = 0;
    while (at + 4 <= extra.size()) {
        std::size_t id = GetLe(extra, at, 2), size = GetLe(extra, at + 2, 2);
        std::string_view data = extra.substr(at + 4, std::min(size, extra.size() - at - 4));
        std::size_t p = 0;
        if (id == 0x0001) {
            for (std::uint64_t* field : {&e.size, &e.packed, &offset}) {
                if (*field != 0xFFFFFFFFu)
                    continue;
                if (p + 8 > data.size())
                    break;
                *field = GetLe(data, p, 8);
                p += 8;
            }
        } else if (id == 0x5455 && !data.empty() && (data[0] & 1) && data.size() >= 5) {
            e.mtime = std::int64_t(std::int32_t(GetLe(data, 1, 4)));
        }
        at += 4 + size;
    }
}

}  // namespace

bool ReadZipDirectory(const fs::path& archive, std::vector<ZipEntry>& out) {
    std::ifstream in(archive, std::ios::binary);
    if (!in)
        return false;
    in.seekg(0, std::ios::end);
    std::uint64_t fileSize = std::uint64_t(in.tellg());
    std::size_t tailSize = std::size_t(std::min<std::uint64_t>(fileSize, 65535 + 22 + 20));
    std::string tail;
    if (tailSize < 22 || !ReadAt(in, fileSize - tailSize, tailSize, tail))
        return false;
    std::size_t eocd = tail.rfind(std::string("PK\x05\x06", 4));
    if (eocd == std::string::npos || eocd + 22 > tail.size())
        return false;
    std::uint64_t count = GetLe(tail, eocd + 10, 2);
    std::uint64_t cdSize = GetLe(tail, eocd + 12, 4);
    std::uint64_t cdOffset = GetLe(tail, eocd + 16, 4);
    std::uint64_t eocdAt = fileSize - tailSize + eocd;
    // ZIP64: the locator just before the end record points to the larger record.
    if (eocd >= 20 && tail.compare(eocd - 20, 4, std::string("PK\x06\x07", 4)) == 0) {
        std::uint64_t at = GetLe(tail, eocd - 20 + 8, 8);
        std::string rec;
        if (ReadAt(in, at, 56, rec) && rec.compare(0, 4, std::string("PK\x06\x06", 4)) == 0) {
            count = GetLe(rec, 32, 8);
            cdSize = GetLe(rec, 40, 8);
            cdOffset = GetLe(rec, 48, 8);
            eocdAt = at;
        }
    }
    // A self-extractor's code before the archive shifts every offset.
    if (cdOffset + cdSize > eocdAt)
        return false;
    std::uint64_t shift = eocdAt - cdSize - cdOffset;
    std::string cd;
    if (cdSize > (std::uint64_t(1) << 31) || !ReadAt(in, cdOffset + shift, std::size_t(cdSize), cd))
        return false;
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (at + 46 > cd.size() || cd.compare(at, 4, std::string("PK\x01\x02", 4)) != 0)
            return false;
        ZipEntry e;
        e.madeBy = std::uint16_t(GetLe(cd, at + 4, 2));
        e.flags = std::uint16_t(GetLe(cd, at + 8, 2));
        e.method = std::uint16_t(GetLe(cd, at + 10, 2));
        e.dosTime = std::uint32_t(GetLe(cd, at + 12, 4));
        e.crc = std::uint32_t(GetLe(cd, at + 16, 4));
        e.packed = GetLe(cd, at + 20, 4);
        e.size = GetLe(cd, at + 24, 4);
        std::size_t nameLen = GetLe(cd, at + 28, 2), extraLen = GetLe(cd, at + 30, 2),
                    commentLen = GetLe(cd, at + 32, 2);
        e.externalAttr = std::uint32_t(GetLe(cd, at + 38, 4));
        std::uint64_t offset = GetLe(cd, at + 42, 4);
        if (at + 46 + nameLen + extraLen + commentLen > cd.size())
            return false;
        e.name = cd.substr(at + 46, nameLen);
        e.mtime = FromDosTime(e.dosTime);
        ApplyZip64(std::string_view(cd).substr(at + 46 + nameLen, extraLen), e, offset);
        at += 46 + nameLen + extraLen + commentLen;
        out.push_back(std::move(e));
    }
    return true;
}

}  // namespace standin
