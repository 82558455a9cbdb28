/*
 * Builds a new ZIP archive out of an old one and a list of files, without changing the old one
 * while it works. The old central directory is read first, then the files are matched to its
 * members by upper-cased name, which settles what is replaced, added or copied. Worker threads
 * deflate the chosen files piece by piece into a ring of results, and a single writer takes those
 * results in the same fixed order. Each member written also adds its record to a central directory
 * held in memory, which goes out after the last member. The finished file is committed as the last
 * step, so a failure before that drops it.
 */
#include "zip_writer.h"

#include <fcntl.h>
#include <libdeflate.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "code_page.h"
#include "codec.h"
#include "console.h"
#include "in_file.h"
#include "progress.h"
#include "replace_file.h"
#include "world.h"
#include "zip_directory.h"

namespace standin {

namespace fs = std::filesystem;

namespace {

// A member larger than this is deflated as one stream in pieces of this size, each piece
// on its own core with the 32 KB before it as its dictionary.
constexpr std::uint64_t kPiece = 1 << 20;
// Deflate can refer back at most 32 KB, so this much earlier data gives a piece the same history
// it would have in one unbroken stream.
constexpr std::uint64_t kWindow = 32 << 10;
constexpr int kLevel = 6;  // zip's default
// In a 32-bit size or offset field this value means that the real number stands in the ZIP64 extra
// field.
constexpr std::uint32_t kMax32 = 0xFFFFFFFF;
constexpr std::uint16_t kMadeByDos = 20;  // MS-DOS, version 2.0

// An empty member still counts as one piece, so the writer takes one result for it as for other
// small files. Exactly 1 MiB is one piece, one byte more makes two, and 2.5 MiB makes three.
std::uint64_t PiecesOf(std::uint64_t size) {
    return size <= kPiece ? 1 : (size + kPiece - 1) / kPiece;
}

// Changes a to z and leaves other bytes alone, including code page characters above 127, whatever
// the locale. The results serve as lookup keys; the names written to the archive keep their case.
std::string AsciiUpper(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        if (c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
    return out;
}

// ---- The archive as it is: its central directory, read once.

struct OldMember {
    std::size_t at = 0;  // its record in the central directory
    // `local` ends up as a real position in the old file, with the length of any code before the
    // archive already added.
    std::uint64_t local = 0, packed = 0;
    std::uint32_t dosTime = 0;
    bool zip64 = false;
};

// The file stays open because unchanged members are later copied straight from it. `cd` is kept
// whole, as the members refer to their records by position and copied entries hold views into it.
struct OldArchive {
    InFile in;
    std::string cd;
    std::vector<OldMember> members;
};

// Reads a little-endian number, or gives 0 when it would run past the end, so callers can parse
// short data without a check before each field.
std::uint64_t Le(std::string_view s, std::size_t at, int bytes) {
    return at + std::size_t(bytes) <= s.size() ? GetLe(s, at, bytes) : 0;
}

// False when `path` holds no readable ZIP archive.
bool ReadOld(const fs::path& path, OldArchive& old) {
    if (!old.in.Open(path))
        return false;
    const std::uint64_t fileSize = old.in.Size();
    // The end record is 22 bytes, its comment can take 65535 more, and the 20-byte ZIP64 locator
    // stands just before it. A tail of this size therefore covers both records even with the
    // longest comment.
    const std::size_t tailSize = std::size_t(std::min<std::uint64_t>(fileSize, 65535 + 22 + 20));
    if (tailSize < 22)
        return false;
    const std::string tail = old.in.ReadAt(fileSize - tailSize, tailSize);
    const std::size_t eocd = tail.rfind(std::string("PK\x05\x06", 4));
    if (tail.size() != tailSize || eocd == std::string::npos || eocd + 22 > tail.size())
        return false;
    std::uint64_t count = Le(tail, eocd + 10, 2), size = Le(tail, eocd + 12, 4),
                  offset = Le(tail, eocd + 16, 4), end = fileSize - tailSize + eocd;
    // The locator gives the position of the ZIP64 end record. When that record is there, its
    // 64-bit values replace those of the plain end record, and the central directory then ends
    // where the ZIP64 record begins.
    if (eocd >= 20 && tail.compare(eocd - 20, 4, std::string("PK\x06\x07", 4)) == 0) {
        const std::string rec = old.in.ReadAt(Le(tail, eocd - 20 + 8, 8), 56);
        if (rec.size() == 56 && rec.compare(0, 4, std::string("PK\x06\x06", 4)) == 0) {
            count = Le(rec, 32, 8);
            size = Le(rec, 40, 8);
            offset = Le(rec, 48, 8);
            end = Le(tail, eocd - 20 + 8, 8);
        }
    }
    // Tested in this order so that the subtractions cannot wrap below zero. A directory over 2 GiB
    // is refused, since it is read into memory in one go.
    if (size > end || offset > end - size || size > (std::uint64_t(1) << 31))
        return false;
    // Code before the archive (a self-extractor) moves every offset.
    const std::uint64_t shift = end - size - offset;
    // The directory is found by counting back from its end, not by its recorded offset. With end
    // 6200, size 200 and recorded offset 5000 it is read at 6000, and the shift is 1000.
    old.cd = old.in.ReadAt(end - size, std::size_t(size));
    if (old.cd.size() != size)
        return false;
    std::size_t at = 0;
    for (std::uint64_t i = 0; i < count; ++i) {
        // The fixed part of a record is 46 bytes. The signature is checked for each record, so a
        // count larger than the directory holds makes the read fail instead of running on.
        if (at + 46 > old.cd.size() || old.cd.compare(at, 4, std::string("PK\x01\x02", 4)) != 0)
            return false;
        const std::size_t nameLen = Le(old.cd, at + 28, 2), extraLen = Le(old.cd, at + 30, 2),
                          commentLen = Le(old.cd, at + 32, 2);
        const std::size_t next = at + 46 + nameLen + extraLen + commentLen;
        if (next > old.cd.size())
            return false;
        OldMember m;
        m.at = at;
        m.dosTime = std::uint32_t(Le(old.cd, at + 12, 4));
        m.packed = Le(old.cd, at + 20, 4);
        std::uint64_t sizeField = Le(old.cd, at + 24, 4);
        m.local = Le(old.cd, at + 42, 4);
        // ZIP64 values stand in the extra field, in this order, for each field that says so.
        std::string_view extra = std::string_view(old.cd).substr(at + 46 + nameLen, extraLen);
        // The extra field is a chain of blocks, each with a 2-byte id, a 2-byte length and its
        // data; id 1 is ZIP64.
        for (std::size_t e = 0; e + 4 <= extra.size();) {
            const std::size_t id = Le(extra, e, 2), len = Le(extra, e + 2, 2);
            if (id == 1) {
                std::size_t v = e + 4;
                // The uncompressed size is only stepped over here, to reach the values behind it;
                // copying a member reads it from the record again. The flag is kept because it
                // decides the width of the data descriptor.
                if (sizeField == kMax32) {
                    v += 8;
                    m.zip64 = true;
                }
                if (m.packed == kMax32) {
                    m.packed = Le(extra, v, 8);
                    v += 8;
                    m.zip64 = true;
                }
                if (m.local == kMax32)
                    m.local = Le(extra, v, 8);
            }
            e += 4 + len;
        }
        m.local += shift;
        old.members.push_back(m);
        at = next;
    }
    return true;
}

// ---- Records of the new archive.

struct Entry {
    // The views own nothing: they point into the new names or the old directory, which must stay
    // unchanged until the entry has been appended.
    std::string_view name;
    std::uint16_t madeBy = kMadeByDos, flags = 0, method = 8, internal = 0;
    std::uint32_t dosTime = 0, crc = 0, external = 0x20;
    std::uint64_t packed = 0, size = 0, offset = 0;
    std::string_view extra, comment;  // kept from an old record (its ZIP64 field left out)
};

std::uint16_t VersionNeeded(const Entry& e, bool zip64) {
    return zip64 ? 45 : e.method == 0 ? 10 : 20;
}

// The length depends only on the name and on `zip64`, not on CRC, sizes or method. That lets the
// writer put down a provisional header and later overwrite it in place with the final values.
std::string LocalHeader(const Entry& e, bool zip64) {
    std::string h("PK\x03\x04", 4);
    PutLe(h, VersionNeeded(e, zip64), 2);
    PutLe(h, e.flags, 2);
    PutLe(h, e.method, 2);
    PutLe(h, e.dosTime, 4);
    PutLe(h, e.crc, 4);
    PutLe(h, zip64 ? kMax32 : e.packed, 4);
    PutLe(h, zip64 ? kMax32 : e.size, 4);
    PutLe(h, e.name.size(), 2);
    // The ZIP64 block is 4 bytes of id and length plus two 8-byte sizes, 20 in all. In a local
    // header both sizes are given together, even if just one is large.
    PutLe(h, zip64 ? 20 : 0, 2);
    h += e.name;
    if (zip64) {
        PutLe(h, 1, 2);
        PutLe(h, 16, 2);
        PutLe(h, e.size, 8);
        PutLe(h, e.packed, 8);
    }
    return h;
}

// Adds one record to the directory in memory. A value goes into the ZIP64 field only if it does
// not fit: with an offset of 5 GiB and small sizes, the field holds 8 bytes and the 32-bit offset
// is written as 0xFFFFFFFF.
void AppendCentral(std::string& cd, const Entry& e) {
    std::string z64;
    // The order size, packed, offset is fixed by the format, as a reader has just the markers to
    // tell which values are present. A value equal to the marker itself must go here too.
    if (e.size >= kMax32)
        PutLe(z64, e.size, 8);
    if (e.packed >= kMax32)
        PutLe(z64, e.packed, 8);
    if (e.offset >= kMax32)
        PutLe(z64, e.offset, 8);
    std::string extra;
    if (!z64.empty()) {
        PutLe(extra, 1, 2);
        PutLe(extra, z64.size(), 2);
        extra += z64;
    }
    // Other blocks of an old record are carried over. Its ZIP64 block is dropped, because the
    // offset has changed and a fresh block was built above.
    for (std::size_t at = 0; at + 4 <= e.extra.size();) {
        const std::size_t id = Le(e.extra, at, 2), len = Le(e.extra, at + 2, 2);
        if (id != 1)
            extra += e.extra.substr(at, 4 + len);
        at += 4 + len;
    }
    cd.append("PK\x01\x02", 4);
    PutLe(cd, e.madeBy, 2);
    PutLe(cd, VersionNeeded(e, !z64.empty()), 2);
    PutLe(cd, e.flags, 2);
    PutLe(cd, e.method, 2);
    PutLe(cd, e.dosTime, 4);
    PutLe(cd, e.crc, 4);
    PutLe(cd, std::min<std::uint64_t>(e.packed, kMax32), 4);
    PutLe(cd, std::min<std::uint64_t>(e.size, kMax32), 4);
    PutLe(cd, e.name.size(), 2);
    // The length field has 16 bits, so the extra data is cut to fit. The ZIP64 block was put first
    // and so survives the cut.
    PutLe(cd, std::min<std::size_t>(extra.size(), 0xFFFF), 2);
    PutLe(cd, e.comment.size(), 2);
    PutLe(cd, 0, 2);  // disk
    PutLe(cd, e.internal, 2);
    PutLe(cd, e.external, 4);
    PutLe(cd, std::min<std::uint64_t>(e.offset, kMax32), 4);
    cd += e.name;
    cd += extra.substr(0, 0xFFFF);
    cd += e.comment;
}

// ---- Deflating on several cores.

// One piece of a member's data: read, its CRC taken and deflated by a worker.
struct Piece {
    std::size_t item = 0;  // index into the items
    std::uint64_t index = 0, count = 1, offset = 0, length = 0;
};

struct PieceResult {
    bool ready = false, ok = false;
    std::string data;  // deflated (or, for a one-piece member that would grow, as it is)
    bool stored = false;
    std::uint32_t crc = 0;
};

// Workers take pieces in order but finish them in any order; the ring puts the results back in
// sequence. Both vectors are held by reference and must outlive the object unchanged. The caller
// must take exactly as many results for a member as it has pieces, or later members would get the
// wrong data.
class Deflater {
  public:
    Deflater(const std::vector<PackItem>& items, const std::vector<std::size_t>& order,
             unsigned threads)
        : items_(items), order_(order), ring_(std::max(4u, threads * 3)) {
        // Started in the body, when the mutex, conditions and counters declared after `workers_`
        // have been initialised; the threads use them at once.
        for (unsigned i = 0; i < threads; ++i)
            workers_.emplace_back([this] { Work(); });
    }
    ~Deflater() {
        {
            // Set under the lock so that a worker about to wait cannot miss it. This also ends
            // workers early when the writer gives up with pieces still to come.
            std::lock_guard lock(mutex_);
            stop_ = true;
        }
        wanted_.notify_all();
        for (auto& t : workers_)
            t.join();
    }
    // The next piece's result, in the order of `order` and each member's pieces.
    PieceResult Next() {
        std::unique_lock lock(mutex_);
        PieceResult& slot = ring_[taken_ % ring_.size()];
        done_.wait(lock, [&] { return slot.ready; });
        PieceResult out = std::move(slot);
        // The slot must read as not ready again before a later piece uses it. Raising `taken_`
        // then lets the workers start one more piece.
        slot = PieceResult{};
        ++taken_;
        wanted_.notify_all();
        return out;
    }

  private:
    // The piece after the last handed out, or nullopt at the end.
    std::optional<Piece> NextPiece() {
        // Called with the mutex held, as `member_` and `piece_` are shared by the workers. For a
        // 2.5 MiB item the pieces start at 0, 1 and 2 MiB, and the last is 0.5 MiB long.
        while (member_ < order_.size()) {
            const PackItem& item = items_[order_[member_]];
            const std::uint64_t count = PiecesOf(item.size);
            if (piece_ < count) {
                Piece p{order_[member_], piece_, count, piece_ * kPiece,
                        count == 1 ? item.size : std::min(kPiece, item.size - piece_ * kPiece)};
                ++piece_;
                return p;
            }
            ++member_;
            piece_ = 0;
        }
        return std::nullopt;
    }

    void Work() {
        // Each thread has its own compressors, since their state cannot be shared between threads.
        // The negative window size makes zlib write raw deflate data without header or trailer, as
        // ZIP members need.
        libdeflate_compressor* whole = libdeflate_alloc_compressor(kLevel);
        z_stream z{};
        bool zOk = deflateInit2(&z, kLevel, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) == Z_OK;
        std::string in;
        for (;;) {
            Piece piece;
            std::uint64_t seq;
            {
                std::unique_lock lock(mutex_);
                // Limits how far the workers run ahead, and with it the memory in use. With 8
                // threads the ring has 24 slots, so piece 24, which shares slot 0 with piece 0,
                // waits until piece 0 has been taken.
                wanted_.wait(lock, [&] { return stop_ || handed_ < taken_ + ring_.size(); });
                if (stop_)
                    break;
                auto p = NextPiece();
                if (!p)
                    break;
                piece = *p;
                // The number is given under the same lock as the piece, so sequence numbers follow
                // the order in which the writer expects the results.
                seq = handed_++;
            }
            PieceResult r = Deflate(piece, whole, zOk ? &z : nullptr, in);
            r.ready = true;
            {
                std::lock_guard lock(mutex_);
                ring_[seq % ring_.size()] = std::move(r);
            }
            done_.notify_all();
        }
        if (zOk)
            deflateEnd(&z);
        libdeflate_free_compressor(whole);
    }

    PieceResult Deflate(const Piece& piece, libdeflate_compressor* whole, z_stream* z,
                        std::string& in) const {
        PieceResult r;
        // Later pieces are read with the 32 KB before them: the piece at 2097152 is read from
        // 2064384. As pieces are longer than the window, that much data is there.
        const std::uint64_t before = piece.index == 0 ? 0 : kWindow;
        in.resize(std::size_t(before + piece.length));
        int fd = open(items_[piece.item].Host().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return r;
        std::size_t got = 0;
        // A read may return fewer bytes than asked for, so it is repeated until the buffer is full
        // or nothing more comes.
        while (got < in.size()) {
            ssize_t n =
                pread(fd, in.data() + got, in.size() - got, off_t(piece.offset - before + got));
            if (n <= 0)
                break;
            got += std::size_t(n);
        }
        close(fd);
        if (got != in.size())
            return r;  // the file got shorter meanwhile, or cannot be read
        const char* data = in.data() + before;
        // Covers the piece alone, not the window before it, so that the writer can combine the
        // CRCs of consecutive pieces.
        r.crc = std::uint32_t(libdeflate_crc32(0, data, std::size_t(piece.length)));
        if (piece.count == 1) {
            if (!whole)
                return r;
            r.data.resize(libdeflate_deflate_compress_bound(whole, std::size_t(piece.length)));
            std::size_t n = libdeflate_deflate_compress(whole, data, std::size_t(piece.length),
                                                        r.data.data(), r.data.size());
            // A result of 0 means the output did not fit. In that case, or when nothing is saved,
            // the raw bytes are handed on, marked as stored.
            if (n == 0 || n >= piece.length) {
                r.data.assign(data, std::size_t(piece.length));
                r.stored = true;
            } else {
                r.data.resize(n);
            }
            r.ok = true;
            return r;
        }
        // The stream is reused from piece to piece. The reset must come before the dictionary is
        // set, and the dictionary before the first input.
        if (!z || deflateReset(z) != Z_OK)
            return r;
        if (before && deflateSetDictionary(z, reinterpret_cast<const Bytef*>(in.data()),
                                           uInt(before)) != Z_OK)
            return r;
        const bool last = piece.index + 1 == piece.count;
        r.data.resize(deflateBound(z, uLong(piece.length)) + 16);
        z->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
        z->avail_in = uInt(piece.length);
        z->next_out = reinterpret_cast<Bytef*>(r.data.data());
        z->avail_out = uInt(r.data.size());
        // A piece in the middle ends on a byte boundary with its blocks open for the next.
        int rc = deflate(z, last ? Z_FINISH : Z_SYNC_FLUSH);
        if ((last && rc != Z_STREAM_END) || (!last && rc != Z_OK) || z->avail_in != 0)
            return r;
        r.data.resize(r.data.size() - z->avail_out);
        r.ok = true;
        return r;
    }

    const std::vector<PackItem>& items_;
    const std::vector<std::size_t>& order_;
    std::vector<PieceResult> ring_;
    std::vector<std::thread> workers_;
    std::mutex mutex_;
    std::condition_variable wanted_, done_;
    std::uint64_t handed_ = 0, taken_ = 0;
    std::size_t member_ = 0;
    std::uint64_t piece_ = 0;
    bool stop_ = false;
};

// The share saved, rounded down: 1000 bytes packed to 250 give 75. Empty members and those that
// did not shrink give 0, which also avoids a division by zero.
int Percent(std::uint64_t packed, std::uint64_t size) {
    if (size == 0 || packed >= size)
        return 0;
    return int((size - packed) * 100 / size);
}

}  // namespace

// Plans first and writes second: when the plan holds nothing to pack, it returns before the
// destination is opened. Failures while writing lead to an abort with code 14 and an empty
// `packed` list.
ZipOutcome WriteZip(const ZipJob& job, const std::vector<PackItem>& items) {
    ZipOutcome outcome;
    OldArchive old;
    if (!job.existing.empty() && !ReadOld(job.existing, old)) {
        outcome.exitCode = 3;  // zip's code for an archive it cannot read
        return outcome;
    }
    std::unordered_map<std::string, std::size_t> oldByName;
    for (std::size_t i = 0; i < old.members.size(); ++i) {
        const std::size_t at = old.members[i].at;
        // With several old members of the same name the first one is kept in the map; the others
        // find no match and are copied as they are.
        oldByName.emplace(
            AsciiUpper(std::string_view(old.cd).substr(at + 46, Le(old.cd, at + 28, 2))), i);
    }

    // The stored names (code page 850, '/' between directories), one per item; an item
    // whose name another item has is left out.
    std::string names;
    // Names lie end to end in one string, with a start offset for each item and one closing
    // offset. "A.TXT" and "DIR/B" give 0, 5 and 10.
    std::vector<std::uint32_t> nameAt;
    nameAt.reserve(items.size() + 1);
    // For each old member, the item that takes its place, or SIZE_MAX when the member is to be
    // copied.
    std::vector<std::size_t> replacing(old.members.size(), SIZE_MAX);
    std::vector<std::size_t> added;
    std::unordered_map<std::string, std::size_t> taken;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Recorded before the checks below can skip the item, so that `nameAt` keeps matching the
        // item numbers.
        nameAt.push_back(std::uint32_t(names.size()));
        std::string stored = StoredName(items[i].stored);
        std::replace(stored.begin(), stored.end(), '\\', '/');
        std::string key = AsciiUpper(stored);
        names += stored;
        if (!taken.emplace(key, i).second) {
            Say("  %s: the name is taken by another file, left out\r\n", items[i].Dos().c_str());
            continue;
        }
        auto found = oldByName.find(key);
        if (found == oldByName.end()) {
            if (job.how != ZipMode::kFreshen)
                added.push_back(i);
            continue;
        }
        // The date is in the high half of a DOS time, so comparing the numbers compares the
        // moments. An equal time does not count as newer.
        const bool newer = ToDosTime(items[i].mtime) > old.members[found->second].dosTime;
        if (job.how == ZipMode::kAdd || newer)
            replacing[found->second] = i;
    }
    nameAt.push_back(std::uint32_t(names.size()));
    taken = {};
    oldByName = {};
    auto nameOf = [&](std::size_t i) {
        return std::string_view(names).substr(nameAt[i], nameAt[i + 1] - nameAt[i]);
    };

    // The members to deflate, in the order they go into the archive: the old ones where they
    // stood, the new ones after them.
    std::vector<std::size_t> order;
    // This must stay the same sequence in which the loops near the end call `pack`, because
    // results carry no mark saying which item they belong to.
    for (std::size_t r : replacing)
        if (r != SIZE_MAX)
            order.push_back(r);
    order.insert(order.end(), added.begin(), added.end());
    if (order.empty())
        return outcome;  // nothing newer: the archive stays as it is

    NewFile out;
    if (!out.Open(job.dest)) {
        Say("PKZIP: cannot write %s: %s\r\n", job.dosName.c_str(), out.Error().c_str());
        outcome.exitCode = 15;
        return outcome;
    }
    unsigned threads = job.threads ? job.threads : std::thread::hardware_concurrency();
    // The reported number of cores may be 0 when it is unknown; the lower bound then still gives
    // one worker.
    threads = std::clamp(threads, 1u, 32u);
    Deflater deflater(items, order, threads);
    std::string cd;
    std::uint64_t count = 0;
    bool ok = true, anyFailed = false;

    // Copies a member's bytes without inflating them and rebuilds its central record with the new
    // offset. False means a missing local header or a failed copy, and ends the whole job.
    auto copyOld = [&](const OldMember& m) {
        const std::string local = old.in.ReadAt(m.local, 30);
        if (local.size() != 30 || local.compare(0, 4, std::string("PK\x03\x04", 4)) != 0)
            return false;
        // Name and extra lengths come from the local header, as its extra field can differ from
        // the central one. The packed size comes from the directory, since the local one may be 0
        // when a descriptor follows.
        std::uint64_t length = 30 + Le(local, 26, 2) + Le(local, 28, 2) + m.packed;
        const std::uint16_t flags = std::uint16_t(Le(old.cd, m.at + 8, 2));
        if (flags & 0x08) {  // a data descriptor follows, with or without its signature
            const std::string d = old.in.ReadAt(m.local + length, 4);
            const bool signature = d == std::string("PK\x07\x08", 4);
            // The descriptor holds a CRC and two sizes: 4 + 4 + 4 = 12 bytes, or 4 + 8 + 8 = 20
            // with ZIP64 sizes.
            length += (signature ? 4 : 0) + (m.zip64 ? 20 : 12);
        }
        Entry e;
        const std::string_view rec(old.cd);
        const std::size_t nameLen = Le(rec, m.at + 28, 2), extraLen = Le(rec, m.at + 30, 2);
        e.name = rec.substr(m.at + 46, nameLen);
        e.extra = rec.substr(m.at + 46 + nameLen, extraLen);
        e.comment = rec.substr(m.at + 46 + nameLen + extraLen, Le(rec, m.at + 32, 2));
        e.madeBy = std::uint16_t(Le(rec, m.at + 4, 2));
        e.flags = flags;
        e.method = std::uint16_t(Le(rec, m.at + 10, 2));
        e.dosTime = m.dosTime;
        e.crc = std::uint32_t(Le(rec, m.at + 16, 4));
        e.packed = m.packed;
        e.size = Le(rec, m.at + 24, 4);
        if (e.size == kMax32 || m.zip64)
            for (std::size_t at = 0; at + 4 <= e.extra.size();) {
                if (Le(e.extra, at, 2) == 1 && e.size == kMax32)
                    e.size = Le(e.extra, at + 4, 8);
                at += 4 + Le(e.extra, at + 2, 2);
            }
        e.internal = std::uint16_t(Le(rec, m.at + 36, 2));
        e.external = std::uint32_t(Le(rec, m.at + 38, 4));
        e.offset = out.Size();
        if (!out.CopyFrom(old.in.Fd(), m.local, length))
            return false;
        AppendCentral(cd, e);
        ++count;
        return true;
    };

    // Writes member `i` from its pieces; false on a write error. A file that cannot be read
    // is reported and left out.
    auto pack = [&](std::size_t i, bool replaces) {
        const PackItem& item = items[i];
        Entry e;
        e.name = nameOf(i);
        e.dosTime = ToDosTime(item.mtime);
        e.external = item.readOnly ? 0x21 : 0x20;
        e.size = item.size;
        e.offset = out.Size();
        // Decided before the packed size is known, because it fixes the header's length. The
        // margin of about 16 MiB below the 32-bit limit leaves room for data that grows when
        // deflated.
        const bool zip64 = item.size >= kMax32 - (kMax32 >> 8);
        const std::uint64_t pieces = PiecesOf(item.size);
        // Holds the place for now: CRC and packed size are still 0 and the method may yet change.
        std::string header = LocalHeader(e, zip64);
        if (!out.Write(header))
            return false;
        Progress progress("  Deflating: " + item.stored, item.size);
        bool readable = true;
        std::uint64_t done = 0;
        for (std::uint64_t p = 0; p < pieces; ++p) {
            PieceResult r = deflater.Next();
            if (!readable || !r.ok) {
                readable = false;
                continue;  // the rest of its pieces are taken and dropped
            }
            if (pieces == 1 && r.stored)
                e.method = 0;
            // Joins the CRCs without reading the data again, which needs the length of the piece
            // being added. For the third piece of a 2.5 MiB file, `done` is 2 MiB and the length
            // 0.5 MiB.
            e.crc = p == 0 ? r.crc
                           : std::uint32_t(crc32_combine(
                                 e.crc, r.crc, z_off_t(std::min(kPiece, item.size - done))));
            done += std::min(kPiece, item.size - done);
            e.packed += r.data.size();
            if (!out.Write(r.data))
                return false;
            progress.Advance(done);
        }
        progress.Finish();
        if (!readable) {
            Say("  Not packed: %s: cannot be read\r\n", item.Dos().c_str());
            anyFailed = true;
            // Cuts off the header and any pieces already written, so the next member starts at
            // this offset. The job goes on unless the cut itself fails.
            return out.Truncate(e.offset);
        }
        if (pieces == 1 && item.size == 0)
            e.method = 0;
        // One-piece members were already compared with their raw size by the worker. For larger
        // ones the total is known only now, so the deflated data is cut off behind the header and
        // the file copied in.
        if (pieces > 1 && e.packed >= e.size) {
            // Larger deflated than as it is: stored, as zip does.
            InFile in(item.Host());
            if (!out.Truncate(e.offset + header.size()) || !in.IsOpen() ||
                !out.CopyFrom(in.Fd(), 0, e.size))
                return false;
            e.method = 0;
            e.packed = e.size;
        }
        // Same length as the provisional header, so the data behind it is not touched.
        if (!out.WriteAt(e.offset, LocalHeader(e, zip64)))
            return false;
        AppendCentral(cd, e);
        ++count;
        outcome.packed.push_back(i);
        const char* verb = job.how == ZipMode::kFreshen ? "freshening"
                           : replaces                   ? "updating"
                                                        : "adding";
        Say("  %s: %s (%s %d%%)\r\n", verb, item.stored.c_str(),
            e.method == 0 ? "stored" : "deflated", Percent(e.packed, e.size));
        return true;
    };

    // An old member's place is filled either by its replacement or by its copy, which keeps the
    // archive's order. The first failure stops both loops.
    for (std::size_t m = 0; m < old.members.size() && ok; ++m)
        ok = replacing[m] != SIZE_MAX ? pack(replacing[m], true) : copyOld(old.members[m]);
    for (std::size_t i = 0; i < added.size() && ok; ++i)
        ok = pack(added[i], false);
    if (ok) {
        // Taken before the directory is written, as the end records must name the place where it
        // starts.
        const std::uint64_t cdOffset = out.Size();
        ok = out.Write(cd) && out.Write(ZipEndRecords(count, cdOffset, cd.size()));
    }
    if (!ok) {
        Say("PKZIP: cannot write %s: %s\r\n", job.dosName.c_str(), out.Error().c_str());
        out.Abort();
        outcome.exitCode = 14;
        outcome.packed.clear();
        return outcome;
    }
    // Until this succeeds the new archive is not in place, so a failure here also reports nothing
    // as packed.
    if (!out.Commit(job.mode)) {
        Say("PKZIP: cannot put the new %s in place: %s\r\n", job.dosName.c_str(),
            out.Error().c_str());
        outcome.exitCode = 14;
        outcome.packed.clear();
        return outcome;
    }
    outcome.written = true;
    outcome.exitCode = anyFailed ? 18 : 0;  // 18: zip's code for files it could not read
    return outcome;
}

}  // namespace standin
