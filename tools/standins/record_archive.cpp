#include "record_archive.h"

#include <system_error>

#include "args.h"
#include "codec.h"
#include "host_tool.h"
#include "replace_file.h"
#include "world.h"

namespace standin {

namespace fs = std::filesystem;

// ---- own container -------------------------------------------------------------------

bool OwnFormat::Parse(std::string_view a, std::vector<Member>& out) const {
    if (a.size() < magic_.size() || a.substr(0, magic_.size()) != magic_)
        return false;
    std::size_t at = magic_.size();
    while (at < a.size()) {
        std::size_t start = at;
        if (a[at] == 0)
            return true;
        if (a[at] != 1 || at + 3 > a.size())
            return false;
        std::size_t nameLen = GetLe(a, at + 1, 2);
        at += 3;
        if (at + nameLen + 30 > a.size())
            return false;
        Member m;
        m.name = std::string(a.substr(at, nameLen));
        at += nameLen;
        m.mtime = std::int64_t(GetLe(a, at, 8));
        m.attr = std::uint8_t(a[at + 8]);
        m.method = a[at + 9] == 8 ? "deflate" : "stored";
        m.crc = std::uint32_t(GetLe(a, at + 10, 4));
        m.size = GetLe(a, at + 14, 8);
        m.packed = GetLe(a, at + 22, 8);
        at += 30;
        if (m.packed > a.size() - at)
            return false;
        at += m.packed;
        m.raw = std::string(a.substr(start, at - start));
        out.push_back(std::move(m));
    }
    return false;  // no end mark
}

Member OwnFormat::Encode(const std::string& name, const std::string& content,
                         std::int64_t mtime) const {
    Member m;
    m.name = name;
    m.mtime = mtime;
    m.size = content.size();
    m.crc = Crc32(content);
    std::string packed = Deflate(content);
    bool deflated = !packed.empty() && packed.size() < content.size();
    if (!deflated)
        packed = content;
    m.method = deflated ? "deflate" : "stored";
    m.packed = packed.size();
    std::string& r = m.raw;
    r += char(1);
    PutLe(r, name.size(), 2);
    r += name;
    PutLe(r, std::uint64_t(mtime), 8);
    r += char(m.attr);
    r += char(deflated ? 8 : 0);
    PutLe(r, m.crc, 4);
    PutLe(r, m.size, 8);
    PutLe(r, m.packed, 8);
    r += packed;
    return m;
}

std::optional<std::string> OwnFormat::Content(const Member& m) const {
    std::string_view data = std::string_view(m.raw).substr(m.raw.size() - m.packed);
    std::optional<std::string> content;
    if (m.method == "deflate")
        content = Inflate(data, m.size);
    else
        content = std::string(data);
    if (!content || content->size() != m.size || Crc32(*content) != m.crc)
        return std::nullopt;
    return content;
}

// ---- LZH -----------------------------------------------------------------------------

namespace {

std::string LzhPath(std::string_view raw) {
    std::string out;
    for (char c : raw)
        out += (c == '/' || c == char(0xFF)) ? '\\' : c;
    return out;
}

// Walks the extended headers of levels 1 and 2, starting at `at` with the first size.
void ReadExtended(std::string_view a, std::size_t at, std::size_t firstSize, int sizeBytes,
                  std::string& dir, std::string& name, std::size_t& total) {
    std::size_t size = firstSize;
    total = 0;
    while (size != 0 && at + size <= a.size() && size >= std::size_t(1 + sizeBytes)) {
        unsigned char type = static_cast<unsigned char>(a[at]);
        std::string_view data = a.substr(at + 1, size - 1 - std::size_t(sizeBytes));
        if (type == 0x01)
            name = std::string(data);
        else if (type == 0x02)
            dir = LzhPath(data);
        total += size;
        std::size_t next = GetLe(a, at + size - std::size_t(sizeBytes), sizeBytes);
        at += size;
        size = next;
    }
}

}  // namespace

bool LzhFormat::Parse(std::string_view a, std::vector<Member>& out) const {
    std::size_t at = 0;
    while (at < a.size()) {
        if (a[at] == 0)
            return true;
        if (at + 22 > a.size())
            return false;
        int level = static_cast<unsigned char>(a[at + 20]);
        std::string method(a.substr(at + 2, 5));
        if (method.size() != 5 || method[0] != '-' || method[4] != '-')
            return false;
        Member m;
        m.method = method;
        m.packed = GetLe(a, at + 7, 4);
        m.size = GetLe(a, at + 11, 4);
        std::size_t recordLen = 0;
        if (level == 0 || level == 1) {
            std::size_t hsize = static_cast<unsigned char>(a[at]);
            std::size_t nameLen = static_cast<unsigned char>(a[at + 21]);
            if (at + hsize + 2 > a.size() || 22 + nameLen + 2 > hsize + 2)
                return false;
            m.mtime = FromDosTime(std::uint32_t(GetLe(a, at + 15, 4)));
            m.attr = std::uint8_t(a[at + 19]);
            m.name = LzhPath(a.substr(at + 22, nameLen));
            m.crc = std::uint32_t(GetLe(a, at + 22 + nameLen, 2));
            recordLen = hsize + 2 + m.packed;
            if (level == 1) {
                std::string dir, name;
                std::size_t ext = 0;
                std::size_t first = GetLe(a, at + hsize, 2);
                ReadExtended(a, at + hsize + 2, first, 2, dir, name, ext);
                if (!name.empty())
                    m.name = LzhPath(name);
                if (!dir.empty())
                    m.name = dir + (dir.back() == '\\' ? "" : "\\") + m.name;
                m.packed -= std::min<std::uint64_t>(m.packed, ext);
            }
        } else if (level == 2) {
            std::size_t total = GetLe(a, at, 2);
            if (at + total > a.size() || total < 26)
                return false;
            m.mtime = std::int64_t(GetLe(a, at + 15, 4));
            m.crc = std::uint32_t(GetLe(a, at + 21, 2));
            std::string dir, name;
            std::size_t ext = 0;
            ReadExtended(a, at + 26, GetLe(a, at + 24, 2), 2, dir, name, ext);
            m.name = (dir.empty() ? "" : dir + (dir.back() == '\\' ? "" : "\\")) + LzhPath(name);
            recordLen = total + m.packed;
        } else {
            return false;
        }
        if (at + recordLen > a.size())
            return false;
        m.raw = std::string(a.substr(at, recordLen));
        at += recordLen;
        out.push_back(std::move(m));
    }
    return !out.empty() || a.empty();
}

Member LzhFormat::Encode(const std::string& name, const std::string& content,
                         std::int64_t mtime) const {
    Member m;
    m.name = name;
    m.size = m.packed = content.size();
    m.method = "-lh0-";
    m.mtime = FromDosTime(ToDosTime(mtime));
    m.crc = Crc16(content);
    std::string stored = name.size() > 200 ? name.substr(0, 200) : name;
    std::string h;
    h += "-lh0-";
    PutLe(h, content.size(), 4);
    PutLe(h, content.size(), 4);
    PutLe(h, ToDosTime(mtime), 4);
    h += char(0x20);
    h += char(1);  // level 1: the OS byte below keeps names in their case
    h += char(stored.size());
    h += stored;
    PutLe(h, m.crc, 2);
    h += 'U';
    PutLe(h, 0, 2);  // no extended headers
    unsigned sum = 0;
    for (unsigned char c : h)
        sum += c;
    m.raw += char(h.size());
    m.raw += char(sum & 0xFF);
    m.raw += h;
    m.raw += content;
    return m;
}

std::optional<std::string> LzhFormat::Content(const Member& m) const {
    if (m.method != "-lh0-" && m.method != "-lz4-")
        return std::nullopt;
    std::string data = m.raw.substr(m.raw.size() - m.packed);
    if (data.size() != m.size || Crc16(data) != (m.crc & 0xFFFF))
        return std::nullopt;
    return data;
}

bool LzhFormat::Newer(std::int64_t fileTime, const Member& member) const {
    return ToDosTime(fileTime) > ToDosTime(member.mtime);
}

// ---- updating ------------------------------------------------------------------------

bool ReadMembers(const RecordFormat& format, const fs::path& archive,
                 std::vector<Member>& members) {
    auto bytes = ReadHostFile(archive);
    if (!bytes)
        return false;
    std::string_view body(*bytes);
    std::string start = format.Start();
    if (body.substr(0, start.size()) != start)
        return false;
    return format.Parse(body, members);
}

UpdateResult UpdateArchive(const RecordFormat& format, const fs::path& archive,
                           const std::vector<PackItem>& items, UpdateMode mode) {
    UpdateResult result;
    std::vector<Member> members;
    std::error_code ec;
    bool existed = fs::exists(archive, ec);
    if (existed && !ReadMembers(format, archive, members)) {
        result.error = "not an archive of this kind or damaged";
        return result;
    }
    for (std::size_t i = 0; i < items.size(); ++i) {
        const PackItem& item = items[i];
        Member* existing = nullptr;
        for (auto& m : members)
            if (Upper(m.name) == Upper(item.stored))
                existing = &m;
        if (existing && mode != UpdateMode::kAdd && !format.Newer(item.mtime, *existing))
            continue;
        if (!existing && mode == UpdateMode::kFreshen)
            continue;
        auto content = ReadHostFile(item.host);
        if (!content)
            continue;
        Member m = format.Encode(item.stored, *content, item.mtime);
        if (existing)
            *existing = std::move(m);
        else
            members.push_back(std::move(m));
        result.packed.push_back(i);
    }
    std::string out = format.Start();
    for (auto& m : members)
        out += m.raw;
    out += format.End();
    std::string error;
    if (!ReplaceHostFile(archive, out, ModeOf(archive, PlainFileMode()), 0, &error)) {
        result.error =
            "cannot write the archive (" + error + ")" + (existed ? ", the old one is kept" : "");
        result.packed.clear();
        return result;
    }
    result.ok = true;
    return result;
}

}  // namespace standin
