#include "span.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "args.h"
#include "host_tool.h"
#include "replace_file.h"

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
    // Every part is written in full before any takes the place of an old one.
    std::vector<std::unique_ptr<NewFile>> parts;
    std::vector<fs::path> names;
    std::size_t at = 0;
    do {
        std::size_t n = std::min(kDisketteBytes, bytes.size() - at);
        bool last = bytes.size() - at <= kDisketteBytes;
        fs::path name =
            last ? archive : archive.parent_path() / PartName(archive, parts.size() + 1);
        auto part = std::make_unique<NewFile>();
        if (!part->Open(name) || !part->Write(std::string_view(bytes).substr(at, n)))
            return false;
        parts.push_back(std::move(part));
        names.push_back(name);
        at += n;
    } while (at < bytes.size());
    mode_t mode = ModeOf(archive, PlainFileMode());
    std::error_code ec;
    auto old = SpanParts(archive);
    for (auto& part : parts)
        if (!part->Commit(mode))
            return false;
    // Parts of an older, longer archive go.
    for (auto& o : old)
        if (std::find(names.begin(), names.end(), o) == names.end())
            fs::remove(o, ec);
    return true;
}

}  // namespace standin
