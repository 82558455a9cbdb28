/*
 * Finds the central directory of a ZIP archive from the file's end, turns its headers into
 * entries, patches them in place and builds the records that close an archive. Locate gives the
 * directory's real position and size; reading, patching and the encryption test start from it, and
 * ForEachHeader then walks the headers for the first two. ApplyExtra refines an entry after its
 * fixed fields are filled, so it must run last. ZipLastDisk searches the end record by itself,
 * without Locate's checks. No state is kept between calls: each function that takes an archive
 * path opens the file anew.
 */
#include "zip_directory.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <optional>

#include "code_page.h"
#include "codec.h"
#include "in_file.h"
#include "world.h"

namespace standin {

namespace fs = std::filesystem;

namespace {

// Where the central directory lies; `shift` is what a self-extractor's code before the
// archive adds to every offset.
struct CentralDirectory {
    // After Locate, `offset` is a position in the file, not the declared value. `count` is only
    // what the archive declares, so loops and allocations must be bounded by the directory's size.
    std::uint64_t offset = 0, size = 0, count = 0;
};

// The ZIP64 end record the locator at `locatorAt` names. Its offset counts from the start of
// the archive; code or junk before the archive moves it, so it is looked for where it ends,
// right before the locator, when it is not where the locator says.
std::optional<std::uint64_t> Zip64Record(const InFile& in, std::uint64_t locatorAt,
                                         std::uint64_t declared) {
    const std::string sig("PK\x06\x06", 4);
    std::string rec = in.ReadAt(declared, 4);
    // 56 bytes is the fixed part of the ZIP64 end record, which must fit before the locator.
    if (declared <= locatorAt && locatorAt - declared >= 56 && rec == sig)
        return declared;
    std::size_t back = std::size_t(std::min<std::uint64_t>(locatorAt, 65536));
    std::string before = in.ReadAt(locatorAt - back, back);
    // At position 0 the search must stop by hand: `at - 1` would wrap to npos and start it again
    // from the end, without end.
    for (std::size_t at = before.rfind(sig); at != std::string::npos;
         at = at ? before.rfind(sig, at - 1) : std::string::npos) {
        // The size field at +4 leaves out the signature and itself, 12 bytes. The test thus asks
        // whether the record ends exactly at the locator: a 56-byte record at 65480 of 65536 must
        // store 65536 - 65480 - 12 = 44.
        if (at + 56 <= before.size() && GetLe(before, at + 4, 8) == before.size() - at - 12)
            return locatorAt - back + at;
    }
    return std::nullopt;
}

std::optional<CentralDirectory> Locate(const InFile& in) {
    std::uint64_t fileSize = in.Size();
    // The end record has 22 bytes and a comment of at most 65535 behind it; 20 more take in the
    // ZIP64 locator before it.
    std::size_t tailSize = std::size_t(std::min<std::uint64_t>(fileSize, 65535 + 22 + 20));
    if (tailSize < 22)
        return std::nullopt;
    std::string tail = in.ReadAt(fileSize - tailSize, tailSize);
    if (tail.size() != tailSize)
        return std::nullopt;
    std::size_t eocd = tail.rfind(std::string("PK\x05\x06", 4));
    if (eocd == std::string::npos || eocd + 22 > tail.size())
        return std::nullopt;
    CentralDirectory cd;
    cd.count = GetLe(tail, eocd + 10, 2);
    cd.size = GetLe(tail, eocd + 12, 4);
    cd.offset = GetLe(tail, eocd + 16, 4);
    std::uint64_t eocdAt = fileSize - tailSize + eocd;
    // ZIP64: the locator just before the end record points to the larger record.
    if (eocd >= 20 && tail.compare(eocd - 20, 4, std::string("PK\x06\x07", 4)) == 0) {
        std::uint64_t locatorAt = eocdAt - 20;
        auto at = Zip64Record(in, locatorAt, GetLe(tail, eocd - 20 + 8, 8));
        std::string rec = at ? in.ReadAt(*at, 56) : std::string();
        // Without a readable ZIP64 record the values of the plain end record stay in force.
        if (rec.size() == 56) {
            cd.count = GetLe(rec, 32, 8);
            cd.size = GetLe(rec, 40, 8);
            cd.offset = GetLe(rec, 48, 8);
            // The directory now ends at the ZIP64 record, not at the plain end record, and the
            // offset below is computed back from this point.
            eocdAt = *at;
        }
    }
    // Refuses a directory declared to reach past its end record, and one above 2 GiB, as callers
    // read it whole into memory.
    if (cd.offset + cd.size > eocdAt || cd.size > (std::uint64_t(1) << 31))
        return std::nullopt;
    // With 1000 bytes of code in front, a declared offset of 500, a size of 100 and the end record
    // at 1600, this gives 1500. It relies on the directory ending right where the end record
    // starts.
    cd.offset = eocdAt - cd.size;  // counts the self-extractor's code in
    return cd;
}

// What the extra fields of an entry add: the ZIP64 sizes and offset, where the 32-bit
// fields say 0xFFFFFFFF; the Unix time; the Unicode path, when it is the stored name's.
void ApplyExtra(std::string_view extra, ZipEntry& e, std::uint64_t& offset) {
    std::size_t at = 0;
    while (at + 4 <= extra.size()) {
        std::size_t id = GetLe(extra, at, 2), size = GetLe(extra, at + 2, 2);
        // Cut to what is left, so a block that claims too much cannot be read past the end.
        std::string_view data = extra.substr(at + 4, std::min(size, extra.size() - at - 4));
        std::size_t p = 0;
        if (id == 0x0001) {
            // The block holds values only for the saturated fields, in this fixed order. If only
            // the offset is 0xFFFFFFFF, its value is the first 8 bytes, so `p` moves only when a
            // field is taken.
            for (std::uint64_t* field : {&e.size, &e.packed, &offset}) {
                if (*field != 0xFFFFFFFFu)
                    continue;
                if (p + 8 > data.size())
                    break;
                *field = GetLe(data, p, 8);
                p += 8;
            }
        } else if (id == 0x5455 && !data.empty() && (data[0] & 1) && data.size() >= 5) {
            // Read as signed 32 bits, so times before 1970 come out negative.
            e.mtime = std::int64_t(std::int32_t(GetLe(data, 1, 4)));
        } else if (id == 0x7075 && data.size() > 5 && data[0] == 1 &&
                   std::uint32_t(GetLe(data, 1, 4)) == Crc32(e.name) && IsUtf8(data.substr(5))) {
            // The checksum ties this path to the stored name. After a rename that left the extra
            // field alone it no longer matches, and the old path is ignored.
            e.utf8 = std::make_unique<std::string>(data.substr(5));
        }
        // Uses the declared size, not the cut one: an overlong block puts `at` past the end and
        // stops the loop.
        at += 4 + size;
    }
}

// DOS and the systems that kept its names (OS/2 HPFS, Windows NTFS and VFAT) store them in
// the OEM code page.
NameCode CodeOf(std::uint16_t madeBy, std::uint16_t flags) {
    // The UTF-8 flag outranks the system the entry was made on.
    if (flags & 0x0800)
        return NameCode::kUtf8;
    switch (madeBy >> 8) {
        case 0:
        case 6:
        case 10:
        case 14:
            return NameCode::kOem;
        default:
            return NameCode::kHost;
    }
}

// Calls `each` with the offset of every central header in `cd` and its name; false when the
// directory is damaged.
template <typename Each>
bool ForEachHeader(const std::string& cd, std::uint64_t count, Each each) {
    // `each` runs before the next header is checked, so on false it has already seen the headers
    // before the damage. A count set too high ends at the first header that does not fit; bytes
    // after the last counted header are ignored.
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (at + 46 > cd.size() || cd.compare(at, 4, std::string("PK\x01\x02", 4)) != 0)
            return false;
        std::size_t nameLen = GetLe(cd, at + 28, 2), extraLen = GetLe(cd, at + 30, 2),
                    commentLen = GetLe(cd, at + 32, 2);
        if (at + 46 + nameLen + extraLen + commentLen > cd.size())
            return false;
        each(at, nameLen, extraLen);
        at += 46 + nameLen + extraLen + commentLen;
    }
    return true;
}

}  // namespace

// On false, `out` may already hold the entries read before the damage.
bool ReadZipDirectory(const fs::path& archive, std::vector<ZipEntry>& out) {
    InFile in(archive);
    if (!in.IsOpen())
        return false;
    auto where = Locate(in);
    if (!where)
        return false;
    std::string cd = in.ReadAt(where->offset, std::size_t(where->size));
    if (cd.size() != where->size)
        return false;
    // A header takes at least 46 bytes, so 460 bytes hold at most 10 entries, whatever count the
    // archive declares. Without this bound a false count could ask for huge memory.
    out.reserve(out.size() + std::size_t(std::min<std::uint64_t>(where->count, cd.size() / 46)));
    return ForEachHeader(
        cd, where->count, [&](std::size_t at, std::size_t nameLen, std::size_t extraLen) {
            ZipEntry e;
            e.madeBy = std::uint16_t(GetLe(cd, at + 4, 2));
            e.needed = std::uint16_t(GetLe(cd, at + 6, 2));
            e.flags = std::uint16_t(GetLe(cd, at + 8, 2));
            e.method = std::uint16_t(GetLe(cd, at + 10, 2));
            e.dosTime = std::uint32_t(GetLe(cd, at + 12, 4));
            e.crc = std::uint32_t(GetLe(cd, at + 16, 4));
            e.packed = GetLe(cd, at + 20, 4);
            e.size = GetLe(cd, at + 24, 4);
            e.externalAttr = std::uint32_t(GetLe(cd, at + 38, 4));
            std::uint64_t offset = GetLe(cd, at + 42, 4);
            e.name = cd.substr(at + 46, nameLen);
            // Name and time are first set from the fixed fields; ApplyExtra then replaces them
            // where the extra field knows better.
            e.utf8 = std::make_unique<std::string>(NameToUtf8(e.name, CodeOf(e.madeBy, e.flags)));
            e.mtime = FromDosTime(e.dosTime);
            ApplyExtra(std::string_view(cd).substr(at + 46 + nameLen, extraLen), e, offset);
            // A null `utf8` means that the stored name already is its UTF-8 form, which spares a
            // second copy.
            if (*e.utf8 == e.name)
                e.utf8.reset();
            out.push_back(std::move(e));
        });
}

// False also covers an archive that cannot be opened or recognized, so it does not prove a
// readable directory.
bool ZipDirectoryEncrypted(const fs::path& archive) {
    InFile in(archive);
    if (!in.IsOpen())
        return false;
    if (auto where = Locate(in)) {
        std::string head = in.ReadAt(where->offset, 4);
        // The archive extra data record stands before an encrypted directory.
        if (head == std::string("PK\x06\x08", 4))
            return true;
        if (head == std::string("PK\x01\x02", 4))
            return false;
    }
    // The first member's local header: encrypted, with strong encryption, its values masked
    // (a version of 5.0 or later, as strong encryption needs).
    std::string local = in.ReadAt(0, 8);
    if (local.size() != 8 || local.compare(0, 4, std::string("PK\x03\x04", 4)) != 0)
        return false;
    // The low byte holds the version times ten: 50 stands for 5.0. The high byte is no part of it.
    unsigned needed = unsigned(GetLe(local, 4, 2) & 0xFF);
    unsigned flags = unsigned(GetLe(local, 6, 2));
    return (flags & 0x2041) == 0x2041 && needed >= 50 && needed < 100;
}

// Gives nullptr for a method it has no name for, so callers must test before printing.
const char* ZipMethodName(std::uint16_t method) {
    switch (method) {
        case 1:
            return "Shrink";
        case 2:
        case 3:
        case 4:
        case 5:
            return "Reduce";
        case 0:
            return "Stored";
        case 6:
            return "Implode";
        case 7:
            return "Tokenize";
        case 8:
            return "Deflate";
        case 9:
            return "Deflate64";
        case 10:
            return "PKWARE DCL Implode";
        case 12:
            return "bzip2";
        case 14:
            return "LZMA";
        case 16:
            return "IBM CMPSC";
        case 18:
            return "IBM TERSE";
        case 19:
            return "IBM LZ77";
        case 20:
        case 93:
            return "Zstandard";
        case 94:
            return "MP3";
        case 95:
            return "XZ";
        case 96:
            return "JPEG";
        case 97:
            return "WavPack";
        case 98:
            return "PPMd";
        default:
            return nullptr;
    }
}

std::optional<std::uint32_t> ZipLastDisk(const fs::path& archive) {
    InFile in(archive);
    // A file that did not open counts as empty: the tail stays empty, no end record is found and
    // the result is nullopt.
    std::uint64_t fileSize = in.IsOpen() ? in.Size() : 0;
    std::size_t tailSize = std::size_t(std::min<std::uint64_t>(fileSize, 65535 + 22 + 20));
    std::string tail = in.ReadAt(fileSize - tailSize, tailSize);
    std::size_t eocd =
        tail.size() == tailSize ? tail.rfind(std::string("PK\x05\x06", 4)) : std::string::npos;
    if (eocd == std::string::npos || eocd + 22 > tail.size())
        return std::nullopt;
    // Disks are numbered from 0, while the ZIP64 locator holds their total, hence the 1 taken off
    // below: three parts give 2.
    std::uint32_t disk = std::uint32_t(GetLe(tail, eocd + 4, 2));
    // ZIP64: the locator before the end record counts the parts.
    if (disk == 0xFFFF && eocd >= 20 &&
        tail.compare(eocd - 20, 4, std::string("PK\x06\x07", 4)) == 0)
        disk = std::uint32_t(GetLe(tail, eocd - 20 + 16, 4)) - 1;
    return disk;
}

// True also when no entry was `ours`. `ours` and `dosAttr` get the name bytes as stored, not
// converted to UTF-8.
bool MarkMadeByDos(const fs::path& archive, const std::function<bool(const std::string&)>& ours,
                   const std::function<std::uint8_t(const std::string&)>& dosAttr) {
    InFile in(archive);
    auto where = in.IsOpen() ? Locate(in) : std::nullopt;
    if (!where)
        return false;
    std::string cd = in.ReadAt(where->offset, std::size_t(where->size));
    if (cd.size() != where->size)
        return false;
    bool changed = false;
    // All changes are made in memory first, so damage found in a later header leaves the file
    // untouched. The patches keep every length, which lets the walk go on and the directory fit
    // back in its place.
    if (!ForEachHeader(cd, where->count, [&](std::size_t at, std::size_t nameLen, std::size_t) {
            std::string name = cd.substr(at + 46, nameLen);
            if (!ours(name))
                return;
            cd[at + 5] = 0;  // made by: MS-DOS, the version byte stays
            std::string attr;
            // The DOS attribute fills the low byte and zeros the other three, where Unix archivers
            // keep the file mode.
            PutLe(attr, dosAttr(name), 4);
            cd.replace(at + 38, 4, attr);
            changed = true;
        }))
        return false;
    // Nothing to write, so the archive need not be writable.
    if (!changed)
        return true;
    int fd = open(archive.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = pwrite(fd, cd.data(), cd.size(), off_t(where->offset)) == ssize_t(cd.size());
    // close comes first in the test so that the descriptor is released after a failed write too. A
    // short write counts as failure.
    return close(fd) == 0 && ok;
}

// The result must be written directly behind the directory: the locator gives cdOffset + cdSize as
// the place of the ZIP64 record.
std::string ZipEndRecords(std::uint64_t count, std::uint64_t cdOffset, std::uint64_t cdSize) {
    constexpr std::uint64_t kMax32 = 0xFFFFFFFFu;
    std::string end;
    // The comparison includes the limits themselves, as 0xFFFF and 0xFFFFFFFF mean "see the ZIP64
    // record": 65535 entries already need it.
    if (count >= 0xFFFF || cdOffset >= kMax32 || cdSize >= kMax32) {
        end.append("PK\x06\x06", 4);
        // The record's 56 bytes less the 12 of signature and size field, the same rule Zip64Record
        // checks.
        PutLe(end, 44, 8);
        PutLe(end, 45, 2);
        PutLe(end, 45, 2);
        PutLe(end, 0, 4);
        PutLe(end, 0, 4);
        PutLe(end, count, 8);
        PutLe(end, count, 8);
        PutLe(end, cdSize, 8);
        PutLe(end, cdOffset, 8);
        end.append("PK\x06\x07", 4);
        PutLe(end, 0, 4);
        PutLe(end, cdOffset + cdSize, 8);
        PutLe(end, 1, 4);
    }
    end.append("PK\x05\x06", 4);
    PutLe(end, 0, 4);
    // 70000 entries are stored as 0xFFFF, which sends readers to the ZIP64 record; values below
    // the limits stay as they are.
    PutLe(end, std::min<std::uint64_t>(count, 0xFFFF), 2);
    PutLe(end, std::min<std::uint64_t>(count, 0xFFFF), 2);
    PutLe(end, std::min<std::uint64_t>(cdSize, kMax32), 4);
    PutLe(end, std::min<std::uint64_t>(cdOffset, kMax32), 4);
    PutLe(end, 0, 2);
    return end;
}

}  // namespace standin
