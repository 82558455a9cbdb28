#include "span.h"

#include <cstdio>

#include "args.h"
#include "host_tool.h"

namespace standin {

namespace fs = std::filesystem;

namespace {

std::string PartName(const fs::path& archive, std::size_t n) {
    char ext[8];
    std::snprintf(ext, sizeof ext, ".Z%02zu", n);
    return archive.stem().string() + ext;
}

std::optional<fs::path> FindPart(const fs::path& archive, std::size_t n) {
    std::error_code ec;
    std::string wanted = Upper(PartName(archive, n));
    for (auto& e : fs::directory_iterator(archive.parent_path(), ec))
        if (Upper(e.path().filename().string()) == wanted)
            return e.path();
    return std::nullopt;
}

}  // namespace

std::vector<fs::path> SpanParts(const fs::path& archive) {
    std::vector<fs::path> parts;
    for (std::size_t n = 1; n < 100; ++n) {
        auto part = FindPart(archive, n);
        if (!part)
            break;
        parts.push_back(*part);
    }
    return parts;
}

std::optional<std::string> JoinSpanned(const fs::path& archive) {
    std::string bytes;
    for (auto& part : SpanParts(archive)) {
        auto b = ReadHostFile(part);
        if (!b)
            return std::nullopt;
        bytes += *b;
    }
    auto last = ReadHostFile(archive);
    if (!last)
        return std::nullopt;
    return bytes + *last;
}

bool WriteSpanned(const fs::path& archive, const std::string& bytes) {
    std::error_code ec;
    for (auto& old : SpanParts(archive))
        fs::remove(old, ec);
    std::size_t n = 0, at = 0;
    while (bytes.size() - at > kDisketteBytes) {
        ++n;
        if (!WriteHostFile(archive.parent_path() / PartName(archive, n),
                           bytes.substr(at, kDisketteBytes)))
            return false;
        at += kDisketteBytes;
    }
    return WriteHostFile(archive, bytes.substr(at));
}

}  // namespace standin
