#include "arj_archive.h"

#include <cstdio>

#include "args.h"
#include "codec.h"
#include "host_tool.h"

namespace standin {

namespace fs = std::filesystem;

namespace {

constexpr std::size_t kMaxBasic = 2600;

struct Header {
    std::size_t start = 0, basic = 0, basicSize = 0, end = 0;  // end: after extended headers
};

// The header at `at`: signature, size, basic header with a good CRC, extended headers.
// basicSize 0 marks the end of the archive.
std::optional<Header> HeaderAt(std::string_view b, std::size_t at) {
    if (at + 4 > b.size() || std::uint8_t(b[at]) != 0x60 || std::uint8_t(b[at + 1]) != 0xEA)
        return std::nullopt;
    Header h;
    h.start = at;
    h.basicSize = GetLe(b, at + 2, 2);
    h.basic = at + 4;
    if (h.basicSize == 0) {
        h.end = at + 4;
        return h;
    }
    if (h.basicSize > kMaxBasic || h.basic + h.basicSize + 4 > b.size())
        return std::nullopt;
    if (Crc32(b.substr(h.basic, h.basicSize)) != GetLe(b, h.basic + h.basicSize, 4))
        return std::nullopt;
    std::size_t ext = h.basic + h.basicSize + 4;
    while (true) {
        if (ext + 2 > b.size())
            return std::nullopt;
        std::size_t size = GetLe(b, ext, 2);
        ext += 2;
        if (size == 0)
            break;
        ext += size + 4;
        if (ext > b.size())
            return std::nullopt;
    }
    h.end = ext;
    return h;
}

std::string NameOf(std::string_view b, const Header& h) {
    std::size_t first = std::uint8_t(b[h.basic]);
    std::size_t from = h.basic + first, to = h.basic + h.basicSize;
    if (from >= to)
        return {};
    std::string_view rest = b.substr(from, to - from);
    return std::string(rest.substr(0, rest.find('\0')));
}

std::string PartName(const fs::path& archive, std::size_t n) {
    char ext[8];
    std::snprintf(ext, sizeof ext, ".A%02zu", n);
    return archive.stem().string() + ext;
}

}  // namespace

bool ArjLoopsOn(std::string_view name) {
    auto start = name.find_first_not_of("/\\");
    return start != std::string_view::npos && name[start] == '.';
}

bool ReadArjVolume(const fs::path& path, ArjVolume& out) {
    auto bytes = ReadHostFile(path);
    if (!bytes)
        return false;
    out.path = path;
    out.bytes = std::move(*bytes);
    std::string_view b = out.bytes;
    // The main header comes first, perhaps after a self-extractor's code.
    std::optional<Header> main;
    for (std::size_t at = b.find("\x60\xEA"); at != std::string_view::npos;
         at = b.find("\x60\xEA", at + 1)) {
        main = HeaderAt(b, at);
        if (main && main->basicSize >= 30 && std::uint8_t(b[main->basic + 6]) == 2)
            break;
        main.reset();
    }
    if (!main)
        return false;
    out.mainHeader = main->start;
    out.mainEnd = main->end;
    std::size_t at = main->end;
    while (true) {
        auto h = HeaderAt(b, at);
        if (!h)
            return false;
        if (h->basicSize == 0)
            return out.complete = true;
        if (std::uint8_t(b[h->basic]) < 30)
            return false;
        ArjMember m;
        m.name = NameOf(b, *h);
        m.flags = std::uint8_t(b[h->basic + 4]);
        m.method = std::uint8_t(b[h->basic + 5]);
        m.fileType = std::uint8_t(b[h->basic + 6]);
        m.dosTime = std::uint32_t(GetLe(b, h->basic + 8, 4));
        m.packed = std::uint32_t(GetLe(b, h->basic + 12, 4));
        m.size = std::uint32_t(GetLe(b, h->basic + 16, 4));
        m.crc = std::uint32_t(GetLe(b, h->basic + 20, 4));
        m.header = h->start;
        m.data = h->end;
        if (m.data + m.packed > b.size())
            return false;
        at = m.data + m.packed;
        out.members.push_back(std::move(m));
    }
}

std::vector<ArjVolume> ReadArjSet(const fs::path& archive, bool volumes) {
    std::vector<ArjVolume> set;
    ArjVolume first;
    if (!ReadArjVolume(archive, first) && first.members.empty())
        return set;
    set.push_back(std::move(first));
    if (!set.back().complete)
        return set;
    for (std::size_t n = 1; volumes && n < 100; ++n) {
        std::error_code ec;
        std::string wanted = Upper(PartName(archive, n));
        std::optional<fs::path> part;
        for (auto& e : fs::directory_iterator(archive.parent_path(), ec))
            if (Upper(e.path().filename().string()) == wanted)
                part = e.path();
        ArjVolume v;
        if (!part || (!ReadArjVolume(*part, v) && v.members.empty()))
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
    std::size_t index = 0;
    std::optional<std::string> chain;  // the name of a member that continues
    for (auto& v : set) {
        std::string_view b = v.bytes;
        std::string out(b.substr(v.mainHeader, v.mainEnd - v.mainHeader));
        for (auto& m : v.members) {
            std::optional<std::string> name =
                m.ContinuedFromPrevious() && chain ? chain : rename(m, index);
            ++index;
            chain = m.ContinuesInNext() ? name : std::nullopt;
            if (!name)
                continue;
            std::size_t basic = m.header + 4;
            std::size_t first = std::uint8_t(b[basic]);
            std::string header(b.substr(basic, first));
            header += *name;
            header += '\0';
            header += '\0';  // no comment
            out += "\x60\xEA";
            PutLe(out, header.size(), 2);
            out += header;
            PutLe(out, Crc32(header), 4);
            PutLe(out, 0, 2);  // no extended headers
            out += b.substr(m.data, m.packed);
        }
        out += std::string("\x60\xEA\0\0", 4);
        if (!WriteHostFile(dir / v.path.filename(), out))
            return false;
    }
    return true;
}

}  // namespace standin
