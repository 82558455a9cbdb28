/*
 * Reads, writes and updates archives that are a row of records, one for each member, in an own
 * container and in LZH. UpdateArchive leads: it reads the old members, decides which files replace
 * a member and which are added, then writes a complete new archive and commits it last. Both
 * Append methods work alike: a provisional header, the packed data, then the final header over the
 * first one. The error text they give matters, as it tells UpdateArchive whether to leave out one
 * file or give up the whole archive.
 */
#include "record_archive.h"

#include "sfx.h"

#include <zlib.h>

#include <algorithm>
#include <system_error>
#include <unordered_map>

#include "args.h"
#include "code_page.h"
#include "codec.h"
#include "lh5_encoder.h"
#include "placement.h"
#include "progress.h"
#include "world.h"

namespace standin {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kOwnFixed = 30;  // time, attribute, method, CRC, sizes
// A file that is left out, not a failure of the archive.
const std::string kCannotRead = "cannot read it";
const std::string kTooLarge = "too large for an LZH archive";

// Copies the member's packed bytes as they are, checking them against `crc` by `update`.
template <typename Crc, typename Update>
bool CopyChecked(const InFile& in, const Member& m, NewFile& out, Crc crc, Update update,
                 std::string& why) {
    // The checks come after the bytes have gone out, so on false the caller must discard what out
    // holds. A write error is told apart from damage, because stopping the read on it would
    // otherwise look like a bad archive.
    Crc got = 0;
    bool writeFailed = false;
    bool read = in.ReadRange(m.data, m.packed, [&](std::string_view piece) {
        got = update(got, piece);
        writeFailed = !out.Write(piece);
        return !writeFailed;
    });
    if (writeFailed) {
        why = out.Error();
        return false;
    }
    if (!read || m.size != m.packed || got != crc) {
        why = "damaged";
        return false;
    }
    return true;
}

// Streams the whole file into `sink`, handing the checksum on the way.
bool ReadFile(const InFile& file, const std::function<bool(std::string_view)>& sink,
              std::uint64_t& bytes) {
    bytes = 0;
    return file.ReadRange(0, file.Size(), [&](std::string_view piece) {
        bytes += piece.size();
        return sink(piece);
    });
}

}  // namespace

// ---- own container -------------------------------------------------------------------

std::string OwnFormat::Start() const {
    // The length 4 is given because the text holds zero bytes, at which a plain C string would
    // end. New archives are written as version 2.
    return tag_ + std::string("\x1a\x02\x00\x00", 4);
}

// False with an empty damage text means that the file is not of this kind; false with a text means
// that it is, but is broken. True is given at the end mark and also when the callback stops the
// walk.
bool OwnFormat::Walk(const InFile& in, const std::function<bool(const Member&)>& each,
                     std::string& damage) const {
    damage.clear();
    // A self-extracting file: the archive follows the DOS program.
    const std::uint64_t start = ArchiveStart(in);
    std::string magic = in.ReadAt(start, 8);
    // The eight bytes are the four-byte tag, 1A, a version of 1 or 2, and two zero bytes.
    if (magic.size() < 8 || magic.substr(0, 4) != tag_ || magic[4] != '\x1a' ||
        (magic[5] != 1 && magic[5] != 2) || magic.substr(6) != std::string("\0\0", 2))
        return false;
    int version = magic[5];
    std::uint64_t at = start + 8;
    std::string last;  // the name of the member before
    auto after = [&] { return last.empty() ? std::string() : " after " + last; };
    while (true) {
        // Each header is read into a string of its own: nothing points into a buffer that a
        // later read replaces.
        std::string head = in.ReadAt(at, 3);
        // Nothing left to read is damage, as a complete archive closes with a zero byte where the
        // next record would start.
        if (head.empty()) {
            damage = "the archive ends without its end mark";
            return false;
        }
        if (head[0] == 0)
            return true;
        if (head[0] != 1 || head.size() < 3) {
            damage = "the header" + after() + " cannot be read";
            return false;
        }
        // The lead is a byte 1 and a two-byte name length. For the name BRIEF.TXT, 9 + 30 = 39
        // bytes follow, and the data starts 42 bytes after the record does.
        std::size_t nameLen = GetLe(head, 1, 2);
        std::string rec = in.ReadAt(at + 3, nameLen + kOwnFixed);
        if (rec.size() < nameLen + kOwnFixed) {
            damage = "the header" + after() + " is cut short";
            return false;
        }
        Member m;
        m.stored = rec.substr(0, nameLen);
        // Version 1 holds names in ANSI and version 2 in the DOS code page, so the same byte can
        // mean another letter.
        m.name = NameToUtf8(m.stored, version == 1 ? NameCode::kAnsi : NameCode::kOem);
        m.version = version;
        std::string_view f = std::string_view(rec).substr(nameLen);
        m.mtime = std::int64_t(GetLe(f, 0, 8));
        m.attr = std::uint8_t(f[8]);
        m.method = f[9] == 8 ? "deflate" : "stored";
        m.crc = std::uint32_t(GetLe(f, 10, 4));
        m.size = GetLe(f, 14, 8);
        m.packed = GetLe(f, 22, 8);
        m.start = at;
        // The data may be said to start beyond the end of the file. The min below then makes the
        // room left 0, where a plain unsigned subtraction would wrap to a huge number and let the
        // size through.
        m.data = at + 3 + nameLen + kOwnFixed;
        // A size the file cannot hold is damage: stored data is as long as the original.
        if (m.packed > in.Size() - std::min(in.Size(), m.data) ||
            (m.method == "stored" && m.size != m.packed)) {
            damage = ShownName(m.name) + " runs past the end of the file";
            return false;
        }
        at = m.End();
        last = ShownName(m.name);
        if (!each(m))
            return true;
    }
}

namespace {

// Its length depends on the name alone, so a header with zeros for the CRC and sizes can later be
// overwritten by the final one without moving the data.
std::string OwnHeader(const std::string& name, std::int64_t mtime, std::uint8_t attr, bool deflated,
                      std::uint32_t crc, std::uint64_t size, std::uint64_t packed) {
    std::string r;
    r += char(1);
    PutLe(r, name.size(), 2);
    r += name;
    PutLe(r, std::uint64_t(mtime), 8);
    r += char(attr);
    r += char(deflated ? 8 : 0);
    PutLe(r, crc, 4);
    PutLe(r, size, 8);
    PutLe(r, packed, 8);
    return r;
}

}  // namespace

bool OwnFormat::Append(NewFile& out, const std::string& name, const InFile& file,
                       std::int64_t mtime, std::uint8_t attr, std::string& error) const {
    // The header has two bytes for the name length, which end at 65535.
    if (name.size() > 0xFFFF) {
        error = "the name is too long";
        return false;
    }
    std::uint64_t start = out.Size();
    if (!out.Write(OwnHeader(name, mtime, attr, false, 0, 0, 0))) {
        error = out.Error();
        return false;
    }
    std::uint64_t dataAt = out.Size();
    z_stream zs{};
    deflateInit(&zs, 6);
    std::uint32_t crc = 0;
    bool written = true;
    char buf[1 << 16];
    // Runs deflate until it leaves room in the buffer. A buffer filled to the last byte means that
    // more output may be waiting, so another round is needed before new input is given.
    auto pump = [&](int flush) {
        do {
            zs.next_out = reinterpret_cast<Bytef*>(buf);
            zs.avail_out = sizeof buf;
            deflate(&zs, flush);
            written &= out.Write(std::string_view(buf, sizeof buf - zs.avail_out));
        } while (zs.avail_out == 0 && written);
    };
    std::uint64_t size = 0;
    bool read = ReadFile(
        file,
        [&](std::string_view piece) {
            crc = Crc32Update(crc, piece);
            zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
            zs.avail_in = uInt(piece.size());
            pump(Z_NO_FLUSH);
            return written;
        },
        size);
    // The stream is closed only after a full read; a broken read is cut off again below.
    if (read)
        pump(Z_FINISH);
    deflateEnd(&zs);
    // Looked at before the read result: a failed write also ends the read early and would
    // otherwise pass for a file that cannot be read.
    if (!written) {
        error = out.Error();
        return false;
    }
    // A size other than the one at opening means that the file changed meanwhile. Cutting back to
    // the start of the record leaves the archive as if the file had never been tried, so the next
    // one can follow.
    if (!read || size != file.Size()) {
        error = kCannotRead;
        out.Truncate(start);
        return false;
    }
    std::uint64_t packed = out.Size() - dataAt;
    // Data that did not shrink is stored as it is: 1000 bytes packed to 1000 are written again
    // from the file. An empty file ends up here too, as even an empty deflate stream takes some
    // bytes.
    bool deflated = packed < size;
    if (!deflated) {
        if (!out.Truncate(dataAt) || !out.CopyFrom(file.Fd(), 0, size)) {
            error = out.Error();
            return false;
        }
        packed = size;
    }
    if (!out.WriteAt(start, OwnHeader(name, mtime, attr, deflated, crc, size, packed))) {
        error = out.Error();
        return false;
    }
    return true;
}

// Version 2 records are copied by the base class. An older one gets a new header, as its name has
// to change code page, while its packed data is taken over without unpacking.
bool OwnFormat::CopyRecord(NewFile& out, const InFile& archive, const Member& m) const {
    if (m.version != 1)
        return RecordFormat::CopyRecord(out, archive, m);
    // A record of the first containers gets its name in code page 850.
    return out.Write(OwnHeader(StoredName(m.stored), m.mtime, m.attr, m.method == "deflate", m.crc,
                               m.size, m.packed)) &&
           out.CopyFrom(archive.Fd(), m.data, m.packed);
}

// Output is written while it is being checked, so a false result can leave part of the member in
// out, which the caller must not keep.
bool OwnFormat::Decode(const InFile& in, const Member& m, NewFile& out, std::string& why) const {
    if (m.method != "deflate")
        return CopyChecked(in, m, out, m.crc, Crc32Update, why);
    z_stream zs{};
    inflateInit(&zs);
    std::uint32_t crc = 0;
    std::uint64_t size = 0;
    int status = Z_OK;
    bool written = true;
    char buf[1 << 16];
    bool read = in.ReadRange(m.data, m.packed, [&](std::string_view piece) {
        zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece.data()));
        zs.avail_in = uInt(piece.size());
        // One piece of input can unpack to far more than the buffer holds, so inflate is called
        // until the piece is used up, the stream ends or something fails.
        while (zs.avail_in > 0 && status == Z_OK && written) {
            zs.next_out = reinterpret_cast<Bytef*>(buf);
            zs.avail_out = sizeof buf;
            status = inflate(&zs, Z_NO_FLUSH);
            std::string_view got(buf, sizeof buf - zs.avail_out);
            crc = Crc32Update(crc, got);
            size += got.size();
            // More than the member's size is damage: it is not written out.
            if (size > m.size)
                status = Z_DATA_ERROR;
            else
                written = out.Write(got);
        }
        return written && (status == Z_OK || status == Z_STREAM_END);
    });
    inflateEnd(&zs);
    if (!written) {
        why = out.Error();
        return false;
    }
    // All of these are needed: a cut stream can have given only good bytes so far, and only the
    // end status, the size and the CRC together show that the member is complete.
    if (!read || status != Z_STREAM_END || size != m.size || crc != m.crc) {
        why = "damaged";
        return false;
    }
    return true;
}

// ---- LZH (written here; read in lzh_reader.cpp) ----------------------------------------

std::string FramedLzhHeader(const std::string& body) {
    // The frame is one byte for the body's length and one for the sum of its bytes, cut to 8 bits:
    // a sum of 0x1234 is written as 34. The body must therefore be at most 255 bytes long.
    unsigned sum = 0;
    for (unsigned char c : body)
        sum += c;
    std::string out;
    out += char(body.size());
    out += char(sum & 0xFF);
    return out + body;
}

namespace {

// The body takes 25 bytes besides the name, so a name of 200 bytes gives 225, which fits the
// one-byte header length. Packed size and original size have four bytes each.
std::string LzhHeader(const std::string& name, const char* method, std::uint64_t packed,
                      std::uint64_t size, std::int64_t mtime, std::uint8_t attr,
                      std::uint16_t crc) {
    std::string h;
    h += method;
    PutLe(h, packed, 4);
    PutLe(h, size, 4);
    PutLe(h, ToDosTime(mtime), 4);
    h += char(attr);
    h += char(1);  // level 1
    h += char(name.size());
    h += name;
    PutLe(h, crc, 2);
    h += 'M';        // made by MS-DOS: the name is in code page 850
    PutLe(h, 0, 2);  // no extended headers
    return FramedLzhHeader(h);
}

}  // namespace

bool LzhFormat::Append(NewFile& out, const std::string& storedName, const InFile& file,
                       std::int64_t mtime, std::uint8_t attr, std::string& error) const {
    // A level-1 header holds the name in 227 bytes at most; DOS paths are far shorter.
    std::string name = storedName.size() > 200 ? storedName.substr(0, 200) : storedName;
    // The size field ends at 0xFFFFFFFF. The check comes before the first write, so there is
    // nothing to cut off when the file is left out.
    if (file.Size() > 0xFFFFFFFFu) {
        error = kTooLarge;
        return false;
    }
    std::uint64_t start = out.Size();
    if (!out.Write(LzhHeader(name, "-lh5-", 0, 0, mtime, attr, 0))) {
        error = out.Error();
        return false;
    }
    std::uint64_t dataAt = out.Size();
    std::uint16_t crc = 0;
    std::uint64_t size = 0;
    Lh5Encoder encoder([&](std::string_view packed) { return out.Write(packed); });
    bool ok = ReadFile(
        file,
        [&](std::string_view piece) {
            // The checksum is over the original bytes, not the packed ones, so it stays right if
            // the data is stored after all.
            crc = Crc16Update(crc, piece);
            return encoder.Write(piece);
        },
        size);
    // The encoder has to finish before the packed size is taken from the file's length, as it may
    // still hold output.
    bool written = encoder.Finish();
    if (!written) {
        error = out.Error();
        return false;
    }
    if (!ok || size != file.Size()) {
        error = kCannotRead;
        out.Truncate(start);
        return false;
    }
    std::uint64_t packed = out.Size() - dataAt;
    const char* method = "-lh5-";
    // Method -lh0- is plain storage. It is taken for an empty file and for one that packing did
    // not make smaller, and the packed data is replaced by a copy of the file.
    if (size == 0 || packed >= size) {
        method = "-lh0-";
        if (!out.Truncate(dataAt) || !out.CopyFrom(file.Fd(), 0, size)) {
            error = out.Error();
            return false;
        }
        packed = size;
    }
    if (!out.WriteAt(start, LzhHeader(name, method, packed, size, mtime, attr, crc))) {
        error = out.Error();
        return false;
    }
    return true;
}

// DOS times go in steps of two seconds. Converting both sides keeps a file from looking newer than
// its own member just because the odd second was lost in storing it.
bool LzhFormat::Newer(std::int64_t fileTime, const Member& member) const {
    return ToDosTime(fileTime) > ToDosTime(member.mtime);
}

// ---- updating ------------------------------------------------------------------------

bool ReadMembers(const RecordFormat& format, const InFile& archive, std::vector<Member>& members,
                 std::string& damage) {
    damage.clear();
    return archive.IsOpen() && format.Parse(archive, members, damage);
}

// The old archive is read while the new one is written, and the new one takes its place only with
// the commit. Each return before that is a failure with the error set; files left out are listed
// in skipped and do not count as one.
UpdateResult UpdateArchive(const RecordFormat& format, const fs::path& archive,
                           const std::vector<PackItem>& items, UpdateMode mode) {
    UpdateResult result;
    std::vector<Member> members;
    std::error_code ec;
    bool existed = fs::exists(archive, ec);
    InFile old;
    std::string damage;
    if (existed && (!old.Open(archive) || !ReadMembers(format, old, members, damage))) {
        result.error = "not an archive of this kind or damaged";
        return result;
    }
    // What becomes of each member and each file: replaced in its place, or added at the end.
    std::unordered_map<std::string, std::size_t> byName;
    // Keys are the shown names in upper case, so Sub/readme.txt in the archive matches
    // SUB\README.TXT. If two members share a name, emplace keeps the first, and the second is
    // simply copied.
    for (std::size_t i = 0; i < members.size(); ++i)
        byName.emplace(DosUpper(ShownName(members[i].name)), i);
    // For each member the index of the file that replaces it; -1 keeps the member.
    std::vector<long> replacement(members.size(), -1);
    std::vector<std::size_t> added;
    for (std::size_t i = 0; i < items.size(); ++i) {
        auto it = byName.find(DosUpper(items[i].stored));
        // A file without a member is added unless freshening. One with a member replaces it always
        // when adding, but only if newer when updating or freshening. A file no newer than its
        // member appears in neither list, so the member is kept.
        if (it == byName.end()) {
            if (mode != UpdateMode::kFreshen)
                added.push_back(i);
        } else if (mode == UpdateMode::kAdd || format.Newer(items[i].mtime, members[it->second])) {
            replacement[it->second] = long(i);
        }
    }
    NewFile out;
    std::string error;
    // Empties packed, so that a caller that deletes packed files does not lose any to an archive
    // that was never finished.
    auto fail = [&](const std::string& why) {
        result.error =
            "cannot write the archive (" + why + ")" + (existed ? ", the old one is kept" : "");
        result.packed.clear();
        return result;
    };
    if (!out.Open(archive) || !out.Write(format.Start()))
        return fail(out.Error());
    enum class Appended { kPacked, kSkipped, kFailed };
    auto append = [&](std::size_t i) {
        const PackItem& item = items[i];
        InFile file(item.Host());
        Progress progress("  Packing: " + item.stored, file.Size());
        file.Report(&progress);
        // 0x20 is the DOS archive attribute; 0x21 adds the read-only bit.
        std::uint8_t attr = item.readOnly ? 0x21 : 0x20;
        // Set beforehand, so that a file that does not even open counts as one that cannot be read
        // and is skipped.
        std::string why = kCannotRead;
        if (file.IsOpen() &&
            format.Append(out, StoredName(item.stored), file, item.mtime, attr, why)) {
            result.packed.push_back(i);
            return Appended::kPacked;
        }
        // Just these two reasons let the work go on, and they are compared as text. An Append that
        // gives either must have left nothing of the file in out, or the next record would follow
        // stray bytes.
        if (why == kCannotRead || why == kTooLarge) {
            result.skipped.push_back({i, why});
            return Appended::kSkipped;
        }
        error = why;
        return Appended::kFailed;
    };
    // Going through the old members in order keeps their places: a replacement stands where its
    // member stood.
    for (std::size_t k = 0; k < members.size(); ++k) {
        // A file that cannot be read leaves its member as it was.
        Appended done =
            replacement[k] >= 0 ? append(std::size_t(replacement[k])) : Appended::kSkipped;
        if (done == Appended::kSkipped && !format.CopyRecord(out, old, members[k]))
            return fail(out.Error());
        if (done == Appended::kFailed)
            return fail(error);
    }
    // A skipped file needs nothing more here, as there is no old record to keep for it.
    for (auto i : added)
        if (append(i) == Appended::kFailed)
            return fail(error);
    // The end mark has to be in before the commit, as Walk reports an archive without one as
    // damaged.
    if (!out.Write(format.End()) || !out.Commit(ModeOf(archive, PlainFileMode())))
        return fail(out.Error());
    result.ok = true;
    return result;
}

}  // namespace standin
