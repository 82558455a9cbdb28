#include "record_tool.h"

#include <cstdio>

#include "file_select.h"
#include "host_tool.h"
#include "sfx.h"

namespace standin {

namespace fs = std::filesystem;

int ExtractRecordMembers(const RecordFormat& format, OutsideReader outside,
                         const std::vector<Member>& members,
                         const std::vector<std::string>& fileSpecs, Extractor& out,
                         const fs::path& scratch) {
    int failedBefore = out.Failed();
    struct Pending {
        const Member* member;
        fs::path dest;
    };
    std::vector<Pending> pending;
    for (auto& m : members) {
        if (format.Directory(m) || !SpecMatches(fileSpecs, m.name))
            continue;
        auto dest = out.Destination(m.name);
        if (!dest)
            continue;
        if (auto content = format.Content(m)) {
            out.Write(m.name, *dest, *content, m.mtime);
        } else if (outside) {
            pending.push_back({&m, *dest});
        } else {
            out.Fail(m.name, "damaged");
        }
    }
    if (!pending.empty()) {
        TempDir temp(scratch);
        std::vector<const Member*> wanted;
        for (auto& p : pending)
            wanted.push_back(p.member);
        auto decoded = temp.Ok() ? outside(wanted, temp.Path())
                                 : std::vector<std::optional<fs::path>>(wanted.size());
        for (std::size_t i = 0; i < pending.size(); ++i) {
            if (i < decoded.size() && decoded[i])
                out.Place(pending[i].member->name, pending[i].dest, *decoded[i],
                          pending[i].member->mtime);
            else
                out.Fail(pending[i].member->name, "damaged or of a method not known here");
        }
    }
    return out.Failed() - failedBefore;
}

int PackRecords(World& world, const RecordTool& tool, UpdateMode mode, bool move,
                const std::string& archiveName, std::vector<std::string> fileSpecs, bool recurse,
                bool storePaths) {
    auto archive = ResolveArchive(world.fs, archiveName, tool.ext);
    if (!archive) {
        std::printf("Invalid archive name: %s\r\n", archiveName.c_str());
        return 1;
    }
    if (fileSpecs.empty())
        fileSpecs.push_back("*.*");
    auto items = CollectFiles(world.fs, fileSpecs, recurse, storePaths, {archive->host});
    std::error_code ec;
    std::printf("%s archive %s\r\n", fs::exists(archive->host, ec) ? "Updating" : "Creating",
                archive->dos.c_str());
    if (items.empty()) {
        std::printf("No files found\r\n");
        return 1;
    }
    auto result = UpdateArchive(*tool.format, archive->host, items, mode);
    if (!result.ok) {
        std::printf("%s: %s: %s\r\n", tool.program, archive->dos.c_str(), result.error.c_str());
        return 2;
    }
    for (auto i : result.packed)
        std::printf("  %s %s\r\n", move ? "Moving  " : "Packing ", items[i].stored.c_str());
    if (result.packed.empty())
        std::printf("  No file was newer\r\n");
    if (move) {
        for (auto i : result.packed)
            fs::remove(items[i].host, ec);
    }
    return 0;
}

int ListRecords(World& world, const RecordTool& tool, const std::string& archiveName) {
    auto archive = ResolveArchive(world.fs, archiveName, tool.ext);
    std::vector<Member> members;
    if (!archive || !ReadMembers(*tool.format, archive->host, members)) {
        std::fprintf(stderr, "%s: cannot read archive %s\n", tool.program, archiveName.c_str());
        return 1;
    }
    // A name never breaks the listing's lines.
    for (auto& m : members)
        m.name = Shown(m.name);
    tool.printListing(archive->dos, members);
    return 0;
}

int ExtractRecords(World& world, const RecordTool& tool, const std::string& archiveName,
                   const std::string& target, const std::vector<std::string>& fileSpecs,
                   bool withPaths) {
    auto archive = ResolveArchive(world.fs, archiveName, tool.ext);
    std::error_code ec;
    if (!archive || !fs::is_regular_file(archive->host, ec)) {
        std::printf("Archive not found: %s\r\n", archiveName.c_str());
        return 1;
    }
    std::printf("Extracting from %s\r\n", archive->dos.c_str());
    auto targetHost = world.fs.HostPath(target.empty() ? world.fs.GetDir() : target);
    if (!targetHost) {
        std::printf("Invalid target directory: %s\r\n", target.c_str());
        return 1;
    }
    std::vector<Member> members;
    bool readable = ReadMembers(*tool.format, archive->host, members);
    if (!readable && members.empty()) {
        std::printf("%s: %s is not an archive of this kind or is damaged\r\n", tool.program,
                    archive->dos.c_str());
        return 1;
    }
    Extractor out(&world.fs, *targetHost, withPaths, "Extracting");
    int failed =
        ExtractRecordMembers(*tool.format, tool.outside, members, fileSpecs, out, *targetHost);
    if (!readable)
        std::printf("%s: the archive is damaged after its last good member\r\n", tool.program);
    if (out.Placed() == 0 && failed == 0)
        std::printf("No file(s) found\r\n");
    return readable && failed == 0 && out.Placed() > 0 ? 0 : 1;
}

int MakeRecordSfx(World& world, const RecordTool& tool, const std::string& archiveName) {
    auto archive = ResolveArchive(world.fs, archiveName, tool.ext);
    std::error_code ec;
    if (!archive || !fs::is_regular_file(archive->host, ec)) {
        std::printf("Archive not found: %s\r\n", archiveName.c_str());
        return 1;
    }
    return MakeSelfExtractingArchive(world.fs, *archive);
}

int SelfExtractRecords(const RecordTool& tool, const std::string& payload) {
    std::printf("%s self-extracting archive (stand-in)\r\n", tool.program);
    fs::path here = fs::current_path();
    std::vector<Member> members;
    bool readable = tool.format->Parse(payload, members);
    Extractor out(nullptr, here, true, "Extracting");
    int failed = ExtractRecordMembers(*tool.format, tool.outside, members, {}, out, here);
    if (!readable)
        std::printf("%s: the archive is damaged\r\n", tool.program);
    return readable && failed == 0 ? 0 : 1;
}

}  // namespace standin
