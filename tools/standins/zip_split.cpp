/*
 * Joins the parts of a split ZIP archive into one file without decoding any member. JoinSplitZip
 * lays the parts end to end as one address space (Parts), finds the central directory through the
 * end records of the last part (Locate), and has Rebase turn each header's pair of part number and
 * offset into one offset from the start of the joined file. It then writes the bytes before the
 * directory as they are, the changed directory and new end records. A part's index in Parts has to
 * equal its disk number, as both the directory's place and the headers are looked up by it.
 */
#include "zip_split.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "args.h"
#include "codec.h"
#include "in_file.h"
#include "replace_file.h"
#include "span.h"
#include "zip_directory.h"

namespace standin {

namespace fs = std::filesystem;

namespace {

const std::string kEnd("PK\x05\x06", 4), kEnd64("PK\x06\x06", 4), kLocator("PK\x06\x07", 4),
    kCentral("PK\x01\x02", 4);

// The parts as one run of bytes.
class Parts {
  public:
    bool Open(const std::vector<fs::path>& paths) {
        for (auto& p : paths) {
            files_.emplace_back(p);
            if (!files_.back().IsOpen())
                return false;
            // The sum of the sizes so far: parts of 1000, 1000 and 300 bytes start at 0, 1000 and
            // 2000. After a failed open files_ is one longer than starts_, so Parts must not be
            // read then.
            starts_.push_back(total_);
            total_ += files_.back().Size();
        }
        return true;
    }
    std::size_t Count() const { return files_.size(); }
    const InFile& File(std::size_t i) const { return files_[i]; }
    std::uint64_t Start(std::size_t i) const { return starts_[i]; }

    // `n` bytes from `at`, across parts; fewer at the end.
    std::string Read(std::uint64_t at, std::size_t n) const {
        std::string out;
        // With two parts of 100 bytes, Read(90, 30) takes 10 bytes from the first, which moves
        // `at` to 100, and the other 20 from the second.
        for (std::size_t i = 0; i < files_.size() && out.size() < n; ++i) {
            std::uint64_t end = starts_[i] + files_[i].Size();
            if (at >= end)
                continue;
            std::string piece = files_[i].ReadAt(at - starts_[i], n - out.size());
            out += piece;
            at += piece.size();
            if (piece.empty())
                break;
        }
        return out;
    }

  private:
    std::vector<InFile> files_;
    std::vector<std::uint64_t> starts_;
    std::uint64_t total_ = 0;
};

struct Directory {
    std::uint64_t disk = 0, offset = 0, size = 0, count = 0;
};

// Where the central directory lies, by the end records of the last part.
bool Locate(const InFile& last, Directory& cd) {
    std::uint64_t size = last.Size();
    // The longest archive comment, the end record and the ZIP64 locator before it; a smaller file
    // is read whole.
    std::size_t tailSize = std::size_t(std::min<std::uint64_t>(size, 65535 + 22 + 20));
    std::string tail = last.ReadAt(size - tailSize, tailSize);
    std::size_t at = tail.size() == tailSize ? tail.rfind(kEnd) : std::string::npos;
    if (at == std::string::npos || at + 22 > tail.size())
        return false;
    cd.disk = GetLe(tail, at + 6, 2);
    cd.count = GetLe(tail, at + 10, 2);
    cd.size = GetLe(tail, at + 12, 4);
    cd.offset = GetLe(tail, at + 16, 4);
    // The locator stands directly before the end record. If the record it announces is not found
    // in the 56 bytes before it, the values of the plain end record stay.
    if (at >= 20 && tail.compare(at - 20, 4, kLocator) == 0) {
        // The ZIP64 record lies on the last part too (zip -s writes it there).
        std::string rec = last.ReadAt(size - tailSize + at - 20 - 56, 56);
        if (rec.size() == 56 && rec.compare(0, 4, kEnd64) == 0) {
            cd.disk = GetLe(rec, 20, 4);
            cd.count = GetLe(rec, 32, 8);
            cd.size = GetLe(rec, 40, 8);
            cd.offset = GetLe(rec, 48, 8);
        }
    }
    // The caller reads the whole directory into memory, so its size is capped at 2 GiB.
    return cd.size <= (std::uint64_t(1) << 31);
}

// Counts every header's offset from the start of the joined file: disk 0, the offset plus
// where its part begins. False when the directory is damaged.
bool Rebase(std::string& cd, std::uint64_t count, const Parts& parts) {
    // Each replacement below is as long as what it replaces, so the directory keeps its size and
    // `at` stays right for the next header.
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        if (at + 46 > cd.size() || cd.compare(at, 4, kCentral) != 0)
            return false;
        std::size_t nameLen = GetLe(cd, at + 28, 2), extraLen = GetLe(cd, at + 30, 2),
                    commentLen = GetLe(cd, at + 32, 2);
        if (at + 46 + nameLen + extraLen + commentLen > cd.size())
            return false;
        std::uint64_t disk = GetLe(cd, at + 34, 2), offset = GetLe(cd, at + 42, 4);
        // ZIP64: the fields that say 0xFF.. stand in the extra field, in this order.
        std::size_t offsetAt = std::string::npos, diskAt = std::string::npos;
        for (std::size_t e = at + 46 + nameLen, end = e + extraLen; e + 4 <= end;) {
            std::size_t id = GetLe(cd, e, 2), size = GetLe(cd, e + 2, 2);
            if (id == 0x0001) {
                std::size_t p = e + 4, stop = std::min(end, e + 4 + size);
                // A size takes 8 bytes here only when its header field is 0xFFFFFFFF. With both
                // so, p moves from e + 4 to e + 20, where the offset follows; with neither, the
                // offset comes first.
                for (std::size_t field : {24, 20})
                    if (GetLe(cd, at + field, 4) == 0xFFFFFFFFu)
                        p += 8;
                if (offset == 0xFFFFFFFFu && p + 8 <= stop) {
                    offsetAt = p;
                    offset = GetLe(cd, p, 8);
                    p += 8;
                }
                if (disk == 0xFFFF && p + 4 <= stop) {
                    diskAt = p;
                    disk = GetLe(cd, p, 4);
                }
            }
            e += 4 + size;
        }
        if (disk >= parts.Count() || (offset == 0xFFFFFFFFu && offsetAt == std::string::npos))
            return false;
        // A member at offset 500 of disk 1, after a first part of 1000 bytes, gets 1500 and disk
        // 0.
        std::uint64_t global = parts.Start(std::size_t(disk)) + offset;
        std::string field;
        if (offsetAt != std::string::npos) {
            PutLe(field, global, 8);
            cd.replace(offsetAt, 8, field);
        } else if (global >= 0xFFFFFFFFu) {
            return false;  // no room for the larger offset in this header
        } else {
            PutLe(field, global, 4);
            cd.replace(at + 42, 4, field);
        }
        field.clear();
        if (diskAt != std::string::npos) {
            PutLe(field, 0, 4);
            cd.replace(diskAt, 4, field);
        } else {
            PutLe(field, 0, 2);
            cd.replace(at + 34, 2, field);
        }
        at += 46 + nameLen + extraLen + commentLen;
    }
    return true;
}

}  // namespace

bool IsSplitZip(const fs::path& archive) {
    // An archive without an end record counts as not split.
    auto disk = ZipLastDisk(archive);
    return disk && *disk > 0;
}

std::string JoinSplitZip(const fs::path& archive, const fs::path& whole) {
    auto last = ZipLastDisk(archive);
    if (!last)
        return "its last part holds no end record";
    auto paths = SpanParts(archive);
    // The end record's disk number is also the count of parts before the last: with disk 3 and two
    // parts found, ".Z03" is reported.
    if (paths.size() < *last) {
        char name[16];
        std::snprintf(name, sizeof name, ".Z%02zu", paths.size() + 1);
        return "the part " + Upper(archive.stem().string()) + name + " is missing";
    }
    // Drops parts beyond that count, so that the archive itself gets the index `last`.
    paths.resize(*last);
    paths.push_back(archive);
    Parts parts;
    Directory where;
    if (!parts.Open(paths) || !Locate(parts.File(parts.Count() - 1), where) ||
        where.disk >= parts.Count())
        return "its central directory cannot be read";
    std::uint64_t cdAt = parts.Start(std::size_t(where.disk)) + where.offset;
    std::string cd = parts.Read(cdAt, std::size_t(where.size));
    if (cd.size() != where.size || !Rebase(cd, where.count, parts))
        return "its central directory cannot be read";
    // The members, then the directory and the end records.
    NewFile out;
    bool ok = out.Open(whole);
    // Stops where the directory begins: for parts of 1000, 1000 and 300 bytes and a directory at
    // 2200, it copies 1000, 1000 and 200 bytes. Copying from byte 0 of each part is what makes the
    // rebased offsets true.
    for (std::size_t i = 0; ok && i < parts.Count() && parts.Start(i) < cdAt; ++i) {
        std::uint64_t n = std::min(parts.File(i).Size(), cdAt - parts.Start(i));
        ok = out.CopyFrom(parts.File(i).Fd(), 0, n);
    }
    ok = ok && out.Write(cd) && out.Write(ZipEndRecords(where.count, cdAt, cd.size())) &&
         out.Commit(0600);
    // An empty string tells the caller that the joined file is in place.
    return ok ? "" : "cannot write a joined copy (" + out.Error() + ")";
}

}  // namespace standin
