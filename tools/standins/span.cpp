/*
 * Cuts an archive file into diskette-sized parts and joins such parts into one file again.
 * PartName gives the numbered names, and the archive's own name belongs to the part with the final
 * bytes. SpanParts finds existing numbered parts for both directions: JoinSpanned reads them,
 * WriteSpanned uses them to clear leftovers. Both write through NewFile and commit only after all
 * copying has succeeded.
 */
#include "span.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "args.h"
#include "host_tool.h"
#include "in_file.h"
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
    // Stops at the first gap in the numbers: with .Z01 and .Z03 present, only .Z01 is returned.
    for (std::size_t n = 1; n < 100; ++n) {
        auto part = FindPart(archive, n);
        if (!part)
            break;
        parts.push_back(*part);
    }
    return parts;
}

bool JoinSpanned(const fs::path& archive, const fs::path& whole) {
    NewFile out;
    if (!out.Open(whole))
        return false;
    auto parts = SpanParts(archive);
    parts.push_back(archive);
    for (auto& part : parts) {
        InFile in(part);
        if (!in.IsOpen() || !out.CopyFrom(in.Fd(), 0, in.Size()))
            return false;
    }
    return out.Commit(0600);
}

std::size_t WriteSpanned(const fs::path& archive, const fs::path& whole) {
    InFile in(whole);
    if (!in.IsOpen())
        return 0;
    // Every part is written in full before any takes the place of an old one.
    std::vector<std::unique_ptr<NewFile>> parts;
    std::vector<fs::path> names;
    std::uint64_t at = 0, size = in.Size();
    // The loop runs at least once, so an empty file still gives one empty part under the archive's
    // name. A file of 3,000,000 bytes gives .Z01 and .Z02 of 1,474,560 bytes each and a last part
    // of 50,880.
    do {
        std::uint64_t n = std::min<std::uint64_t>(kDisketteBytes, size - at);
        // With <= a file of exactly one diskette stays a single part, with no empty one after it.
        bool last = size - at <= kDisketteBytes;
        fs::path name =
            last ? archive : archive.parent_path() / PartName(archive, parts.size() + 1);
        auto part = std::make_unique<NewFile>();
        if (!part->Open(name) || !part->CopyFrom(in.Fd(), at, n))
            return 0;
        parts.push_back(std::move(part));
        names.push_back(name);
        at += n;
    } while (at < size);
    // The mode has to be read before the commits, which replace the archive.
    mode_t mode = ModeOf(archive, PlainFileMode());
    std::error_code ec;
    // Listed before the commits, while a name search can meet only the old files. A part whose
    // name differs just in case from the new one is then still found and removed below.
    auto old = SpanParts(archive);
    for (auto& part : parts)
        if (!part->Commit(mode))
            return 0;
    // Parts of an older, longer archive go.
    for (auto& o : old)
        if (std::find(names.begin(), names.end(), o) == names.end())
            fs::remove(o, ec);
    return parts.size();
}

}  // namespace standin
