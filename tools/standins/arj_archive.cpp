/*
 * Walks ARJ archives header by header, writes renamed or thinned copies of them, and patches their
 * headers in place. A volume scan finds the main header, then steps from each member's header over
 * its packed data to the next, handing an ArjMember to a callback; a set scan repeats this for the
 * volumes beside the first. The copying and marking code goes back to the file through the offsets
 * the scan recorded, so the layout must stay as it was. WriteArjCopy also needs the members kept,
 * as they are when no callback is given.
 */
#include "arj_archive.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>

#include "args.h"
#include "code_page.h"
#include "codec.h"
#include "replace_file.h"
#include "world.h"

namespace standin {

namespace fs = std::filesystem;

namespace {

// A larger size field means this is no header, which spares reading and checksumming a long
// stretch behind a chance 60 EA.
constexpr std::size_t kMaxBasic = 2600;

struct Header {
    std::uint64_t start = 0, end = 0;  // end: after extended headers
    std::string basic;                 // the basic header, without size and CRC
};

// The header at `at`: signature, size, basic header with a good CRC, extended headers.
// An empty basic header marks the end of the archive.
std::optional<Header> HeaderAt(InWindow& w, std::uint64_t at) {
    std::string_view head = w.At(at, 4);
    if (head.size() < 4 || std::uint8_t(head[0]) != 0x60 || std::uint8_t(head[1]) != 0xEA)
        return std::nullopt;
    Header h;
    h.start = at;
    std::size_t basicSize = GetLe(head, 2, 2);
    if (basicSize == 0) {
        // The end marker is just signature and zero size, four bytes, with no CRC or extended
        // headers after it.
        h.end = at + 4;
        return h;
    }
    if (basicSize > kMaxBasic)
        return std::nullopt;
    // The four extra bytes are the stored CRC; a shorter view means the file ends inside the
    // header.
    std::string_view basic = w.At(at + 4, basicSize + 4);
    if (basic.size() < basicSize + 4 ||
        Crc32(basic.substr(0, basicSize)) != GetLe(basic, basicSize, 4))
        return std::nullopt;
    h.basic = std::string(basic.substr(0, basicSize));
    std::uint64_t ext = at + 4 + basicSize + 4;
    // Each extended header is a 2-byte size, that many bytes and four more; a zero size ends the
    // list. With `at` 0 and a basic size of 40, the first size field is at 48; a size of 10 leads
    // to the next at 64, and a zero there makes `end` 66.
    while (true) {
        std::string_view sizeField = w.At(ext, 2);
        if (sizeField.size() < 2)
            return std::nullopt;
        std::size_t size = GetLe(sizeField, 0, 2);
        ext += 2;
        if (size == 0)
            break;
        ext += size + 4;
    }
    h.end = ext;
    return h;
}

// The first byte gives the length of the fixed part, and the name follows it up to a NUL, or to
// the end of the header if there is none. The header must not be empty; a fixed part that fills it
// gives an empty name.
std::string NameOf(const std::string& basic) {
    std::size_t first = std::uint8_t(basic[0]);
    if (first >= basic.size())
        return {};
    std::string rest = basic.substr(first);
    return rest.substr(0, rest.find('\0'));
}

// DOS and the systems that kept its names (OS/2, Windows) store them in the OEM code page.
NameCode CodeOf(std::uint8_t hostOs) {
    return hostOs == 0 || hostOs == 5 || hostOs == 10 || hostOs == 11 ? NameCode::kOem
                                                                      : NameCode::kHost;
}

}  // namespace

std::string ArjMember::Text() const {
    return NameToUtf8(name, CodeOf(hostOs));
}

namespace {

// SET.ARJ with n = 1 gives SET.A01.
std::string PartName(const fs::path& archive, std::size_t n) {
    char ext[8];
    std::snprintf(ext, sizeof ext, ".A%02zu", n);
    return archive.stem().string() + ext;
}

// The first main header of the file, perhaps after a self-extractor's code.
std::optional<Header> FindMain(const InFile& in, InWindow& w) {
    constexpr std::size_t kPiece = 1 << 20;
    for (std::uint64_t from = 0; from < in.Size(); from += kPiece) {
        // One byte more than a piece, so that a signature split between two pieces is still seen;
        // `i < kPiece` leaves a 60 in that extra byte to the next round.
        std::string piece = in.ReadAt(from, kPiece + 1);
        for (std::size_t i = piece.find('\x60'); i != std::string::npos && i < kPiece;
             i = piece.find('\x60', i + 1)) {
            if (i + 1 >= piece.size() || std::uint8_t(piece[i + 1]) != 0xEA)
                continue;
            auto main = HeaderAt(w, from + i);
            // The length is tested first because an end marker comes back with an empty basic
            // header, which has no byte 6 to look at.
            if (main && main->basic.size() >= 30 && std::uint8_t(main->basic[6]) == 2)
                return main;
        }
    }
    return std::nullopt;
}

}  // namespace

// The same four bytes hold Unix seconds or a packed DOS time, depending on the host system, so
// `time` means nothing without hostOs.
std::int64_t ArjMember::Mtime() const {
    return UnixTimes() ? std::int64_t(time) : FromDosTime(time);
}

// Only the first character after leading slashes counts: "/.X" gives true, "A/.X" false, and an
// empty name or one of slashes alone false.
bool ArjLoopsOn(std::string_view name) {
    auto start = name.find_first_not_of("/\\");
    return start != std::string_view::npos && name[start] == '.';
}

// Moving the member out is fine, as the scan does not use it again after the callback.
bool ReadArjVolume(const fs::path& path, ArjVolume& out) {
    return ScanArjVolume(path, out, [&](ArjMember& m) { out.members.push_back(std::move(m)); });
}

// Returns true only on reaching the end marker. After damage `out.read` tells how many members
// were handed over before it; the count is not reset here, so `out` should be fresh.
bool ScanArjVolume(const fs::path& path, ArjVolume& out,
                   const std::function<void(ArjMember&)>& each) {
    out.path = path;
    if (!out.file.Open(path))
        return false;
    InWindow w(out.file);
    auto main = FindMain(out.file, w);
    if (!main)
        return false;
    out.mainAt = main->start;
    out.mainHeader = out.file.ReadAt(main->start, std::size_t(main->end - main->start));
    std::uint64_t at = main->end;
    while (true) {
        auto h = HeaderAt(w, at);
        if (!h)
            return false;
        if (h->basic.empty())
            return out.complete = true;
        const std::string& b = h->basic;
        // The fields read below end at byte 28, so 30 bytes cover them, and a fixed part of at
        // least 30 keeps the name from overlapping them.
        if (b.size() < 30 || std::uint8_t(b[0]) < 30)
            return false;
        ArjMember m;
        m.name = NameOf(b);
        m.version = std::uint8_t(b[1]);
        m.hostOs = std::uint8_t(b[3]);
        m.flags = std::uint8_t(b[4]);
        m.method = std::uint8_t(b[5]);
        m.fileType = std::uint8_t(b[6]);
        m.time = std::uint32_t(GetLe(b, 8, 4));
        m.packed = std::uint32_t(GetLe(b, 12, 4));
        m.size = std::uint32_t(GetLe(b, 16, 4));
        m.crc = std::uint32_t(GetLe(b, 20, 4));
        m.fileMode = std::uint16_t(GetLe(b, 26, 2));
        m.header = h->start;
        m.basicSize = b.size();
        m.data = h->end;
        // Packed data running past the end of the file counts as damage, and such a member is
        // neither counted nor handed over.
        if (m.data + m.packed > out.file.Size())
            return false;
        // Worked out before the callback, which may change the member or move from it.
        at = m.data + m.packed;
        ++out.read;
        each(m);
    }
}

std::vector<ArjVolume> ReadArjSet(const fs::path& archive, bool volumes) {
    return ScanArjSet(archive, volumes, nullptr);
}

std::vector<ArjVolume> ScanArjSet(const fs::path& archive, bool volumes,
                                  const std::function<void(const ArjVolume&, ArjMember&)>& each) {
    auto scan = [&](const fs::path& path, ArjVolume& v) {
        if (!each)
            return ReadArjVolume(path, v);
        return ScanArjVolume(path, v, [&](ArjMember& m) { each(v, m); });
    };
    std::vector<ArjVolume> set;
    ArjVolume first;
    // A damaged first volume is still returned if at least one member was read from it; an intact
    // archive without members is returned too.
    if (!scan(archive, first) && first.read == 0)
        return set;
    set.push_back(std::move(first));
    if (!set.back().complete || !volumes)
        return set;
    // The volumes beside it, found as DOS finds names.
    std::map<std::string, fs::path> beside;
    std::error_code ec;
    // If the directory can't be opened, the map stays empty and the set ends with the first
    // volume. Of names differing only in case, the first one listed is kept.
    for (auto& e : fs::directory_iterator(archive.parent_path(), ec))
        beside.emplace(Upper(e.path().filename().string()), e.path());
    // The first gap ends the set: with A01 and A03 but no A02, only A01 is added.
    for (std::size_t n = 1; n < 100; ++n) {
        auto part = beside.find(Upper(PartName(archive, n)));
        ArjVolume v;
        if (part == beside.end() || (!scan(part->second, v) && v.read == 0))
            break;
        set.push_back(std::move(v));
        if (!set.back().complete)
            break;
    }
    return set;
}

bool WriteArjCopy(
    const std::vector<ArjVolume>& set, const fs::path& dir,
    const std::function<std::optional<std::string>(const ArjMember&, std::size_t)>& rename) {
    // Small members go through one buffer, read through a window of the archive; a large
    // one is copied in the kernel.
    constexpr std::size_t kBuffer = 1 << 20;
    std::size_t index = 0;
    std::optional<std::string> chain;  // the name of a member that continues
    for (auto& v : set) {
        NewFile out;
        std::string buf = v.mainHeader;
        InWindow w(v.file);
        if (!out.Open(dir / v.path.filename()))
            return false;
        for (auto& m : v.members) {
            // A kept member that continues lends its name to its next part through `chain`, so all
            // parts agree and `rename` is not asked again for them.
            std::optional<std::string> name =
                m.ContinuedFromPrevious() && chain ? chain : rename(m, index);
            // Counted before a member is left out, so the index is the position in the whole set
            // as read.
            ++index;
            chain = m.ContinuesInNext() ? name : std::nullopt;
            if (!name)
                continue;
            std::string basic(w.At(m.header + 4, m.basicSize));
            if (basic.size() < m.basicSize)
                return false;
            std::size_t first = std::uint8_t(basic[0]);
            // The fixed part is carried over byte for byte except for the field at 24; the scan's
            // minimum of 30 bytes ensures that field exists.
            std::string header = basic.substr(0, first);
            // Where the file name starts after the new name's path.
            auto slash = name->rfind('/');
            std::string start;
            // "dir/a.txt" has its last slash at 3 and stores 4; a name without a path stores 0.
            PutLe(start, slash == std::string::npos ? 0 : slash + 1, 2);
            header.replace(24, 2, start);
            header += *name;
            header += '\0';
            header += '\0';  // no comment
            buf += "\x60\xEA";
            PutLe(buf, header.size(), 2);
            buf += header;
            // Taken after all edits, over the basic header alone, without signature and size.
            PutLe(buf, Crc32(header), 4);
            PutLe(buf, 0, 2);  // no extended headers
            // Up to 256 KiB the data joins the buffer. For more, the buffer, which ends with this
            // member's header, must be written before the kernel copy, or the data would land
            // ahead of its header.
            if (m.packed <= kBuffer / 4) {
                std::string_view data = w.At(m.data, m.packed);
                if (data.size() < m.packed)
                    return false;
                buf += data;
            } else if (!out.Write(buf) || !out.CopyFrom(v.file.Fd(), m.data, m.packed)) {
                return false;
            } else {
                buf.clear();
            }
            if (buf.size() >= kBuffer) {
                if (!out.Write(buf))
                    return false;
                buf.clear();
            }
        }
        // The length is given because the literal contains NULs, at which the string would
        // otherwise stop.
        buf += std::string("\x60\xEA\0\0", 4);
        // Volumes are committed one by one, so a false return may come after earlier ones are
        // already in place.
        if (!out.Write(buf) || !out.Commit(0600))
            return false;
    }
    return true;
}

namespace {

// Puts a changed basic header back with its CRC.
bool Rewrite(int fd, std::uint64_t headerAt, const std::string& basic) {
    std::string bytes = basic;
    PutLe(bytes, Crc32(basic), 4);
    return pwrite(fd, bytes.data(), bytes.size(), off_t(headerAt + 4)) == ssize_t(bytes.size());
}

// Converts the field without changing the header's length. A zero time stays zero, and a field
// beyond the header is skipped.
void DosTimeAt(std::string& basic, std::size_t at) {
    if (at + 4 > basic.size())
        return;
    std::uint32_t unix = std::uint32_t(GetLe(basic, at, 4));
    if (unix == 0)
        return;
    std::string field;
    PutLe(field, ToDosTime(unix), 4);
    basic.replace(at, 4, field);
}

}  // namespace

namespace {

bool MarkMainMadeByDos(int fd, const ArjVolume& v) {
    // mainHeader starts with the signature and size, hence the 4 added to each offset. A header
    // not marked as Unix needs nothing and counts as success, so a second run does not convert
    // times twice.
    if (v.mainHeader.size() <= 4 + 16 || std::uint8_t(v.mainHeader[4 + 3]) != ArjMember::kUnix)
        return true;
    std::size_t size = GetLe(v.mainHeader, 2, 2);
    std::string basic = v.mainHeader.substr(4, size);
    basic[3] = 0;
    DosTimeAt(basic, 8);   // created
    DosTimeAt(basic, 12);  // modified
    return Rewrite(fd, v.mainAt, basic);
}

bool MarkMemberMadeByDos(int fd, const ArjVolume& v, const ArjMember& m, std::uint8_t dosAttr) {
    std::string basic = v.file.ReadAt(m.header + 4, m.basicSize);
    std::size_t first = std::uint8_t(basic[0]);
    // With the host changed, the times must be in DOS form too, since Mtime chooses its reading by
    // this byte.
    basic[3] = 0;
    DosTimeAt(basic, 8);
    std::string attr;
    PutLe(attr, dosAttr, 2);
    basic.replace(26, 2, attr);
    // The field takes bytes 34 to 37. With a fixed part of 30 those bytes already belong to the
    // name, and converting them would garble it.
    if (first >= 38)
        DosTimeAt(basic, 34);  // accessed
    if (first >= 42)
        DosTimeAt(basic, 38);  // created
    return Rewrite(fd, m.header, basic);
}

}  // namespace

bool MarkArjSetMadeByDos(const std::filesystem::path& archive, bool volumes,
                         const std::function<bool(const ArjMember&)>& ours,
                         const std::function<std::uint8_t(const ArjMember&)>& dosAttr,
                         bool mainToo) {
    // Each header is read once, in order, and rewritten behind the reading.
    bool ok = true;
    int fd = -1;
    fs::path open;
    auto set = ScanArjSet(archive, volumes, [&](const ArjVolume& v, ArjMember& m) {
        // A new path means the scan has moved to the next volume, so one descriptor at a time is
        // enough; the last is closed after the scan. If opening fails, that volume's members are
        // passed over and the result is false.
        if (v.path != open) {
            if (fd >= 0)
                ok &= close(fd) == 0;
            open = v.path;
            fd = ::open(v.path.c_str(), O_WRONLY | O_CLOEXEC);
            ok &= fd >= 0;
        }
        if (fd >= 0 && m.hostOs == ArjMember::kUnix && ours(m))
            ok &= MarkMemberMadeByDos(fd, v, m, dosAttr(m));
    });
    if (fd >= 0)
        ok &= close(fd) == 0;
    if (set.empty())
        return false;
    // Done after the scan, from the main headers it kept in `set`.
    if (mainToo) {
        for (auto& v : set) {
            int main = ::open(v.path.c_str(), O_WRONLY | O_CLOEXEC);
            if (main < 0)
                return false;
            ok &= MarkMainMadeByDos(main, v);
            ok &= close(main) == 0;
        }
    }
    return ok;
}

}  // namespace standin
