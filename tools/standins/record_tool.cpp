#include "record_tool.h"

#include "console.h"
#include "file_select.h"
#include "host_tool.h"
#include "replace_file.h"
#include "sfx.h"

namespace standin {

namespace fs = std::filesystem;

int ExtractRecordMembers(const RecordFormat& format, OutsideReader outside, const InFile& archive,
                         const std::vector<Member>& members,
                         const std::vector<std::string>& fileSpecs, Extractor& out,
                         const fs::path& scratch) {
    int failedBefore = out.Failed();
    std::vector<Wanted> pending;
    for (auto& m : members) {
        if (format.Directory(m) || !SpecMatches(fileSpecs, ShownName(m.name)))
            continue;
        auto dest = out.Destination(m.name);
        if (!dest)
            continue;
        if (!format.DecodesItself(m)) {
            if (outside)
                pending.push_back({&m, *dest});
            else
                out.Fail(m.name, "damaged or of a method not known here");
            continue;
        }
        auto existed = [&] {
            std::error_code ec;
            return fs::exists(fs::symlink_status(*dest, ec));
        };
        NewFile file;
        std::string why;
        if (!file.OpenFresh(*dest)) {
            out.Fail(m.name, out.WriteError(*dest, file.Error(), existed()));
        } else if (!format.Decode(archive, m, file, why)) {
            out.Fail(m.name, file.IsOpen() ? why : out.WriteError(*dest, why, existed()));
        } else if (!file.Commit(PlainFileMode(), m.mtime)) {
            out.Fail(m.name, out.WriteError(*dest, file.Error(), existed()));
        } else {
            out.Done(m.name, *dest);
        }
    }
    if (!pending.empty())
        outside(archive, pending, out, scratch);
    return out.Failed() - failedBefore;
}

int PackRecords(World& world, const RecordTool& tool, UpdateMode mode, bool move,
                const std::string& archiveName, std::vector<std::string> fileSpecs, bool recurse,
                bool storePaths) {
    auto archive = ResolveArchive(world.fs, archiveName, tool.ext);
    if (!archive) {
        Say("Invalid archive name: %s\r\n", archiveName.c_str());
        return 1;
    }
    if (fileSpecs.empty())
        fileSpecs.push_back("*.*");
    auto items = CollectFiles(world.fs, fileSpecs, recurse, storePaths, {archive->host});
    std::error_code ec;
    Say("%s archive %s\r\n", fs::exists(archive->host, ec) ? "Updating" : "Creating",
        archive->dos.c_str());
    if (items.empty()) {
        Say("No files found\r\n");
        return 1;
    }
    auto result = UpdateArchive(*tool.format, archive->host, items, mode);
    if (!result.ok) {
        Say("%s: %s: %s\r\n", tool.program, archive->dos.c_str(), result.error.c_str());
        return 2;
    }
    for (auto i : result.packed)
        Say("  %s %s\r\n", move ? "Moving  " : "Packing ", items[i].stored.c_str());
    for (auto& [i, why] : result.skipped)
        Say("  Not packed: %s: %s\r\n", items[i].Dos().c_str(), why.c_str());
    if (result.packed.empty() && result.skipped.empty())
        Say("  No file was newer\r\n");
    if (move) {
        for (auto i : result.packed)
            fs::remove(items[i].Host(), ec);
    }
    return result.skipped.empty() ? 0 : 1;
}

int ListRecords(World& world, const RecordTool& tool, const std::string& archiveName) {
    auto archive = ResolveArchive(world.fs, archiveName, tool.ext);
    std::string shown = archive ? archive->dos : archiveName;
    InFile in;
    if (!archive || !in.Open(archive->host)) {
        SayErr("%s: cannot find archive %s\r\n", tool.program, shown.c_str());
        return 1;
    }
    std::vector<Member> members;
    bool readable = ReadMembers(*tool.format, in, members);
    if (!readable && members.empty()) {
        SayErr("%s: %s is not an archive of this kind or is damaged\r\n", tool.program,
               shown.c_str());
        return 1;
    }
    // A name never breaks the listing's lines.
    for (auto& m : members)
        m.name = ShownName(m.name);
    tool.printListing(archive->dos, members);
    if (!readable) {
        SayErr("%s: %s is damaged after its last good member\r\n", tool.program, shown.c_str());
        return 1;
    }
    return 0;
}

int ExtractRecords(World& world, const RecordTool& tool, const std::string& archiveName,
                   const std::string& target, const std::vector<std::string>& fileSpecs,
                   bool withPaths) {
    auto archive = ResolveArchive(world.fs, archiveName, tool.ext);
    InFile in;
    if (!archive || !in.Open(archive->host)) {
        Say("Archive not found: %s\r\n", archive ? archive->dos.c_str() : archiveName.c_str());
        return 1;
    }
    Say("Extracting from %s\r\n", archive->dos.c_str());
    auto targetHost = world.fs.HostPath(target.empty() ? world.fs.GetDir() : target);
    if (!targetHost) {
        Say("Invalid target directory: %s\r\n", target.c_str());
        return 1;
    }
    std::vector<Member> members;
    bool readable = ReadMembers(*tool.format, in, members);
    if (!readable && members.empty()) {
        Say("%s: %s is not an archive of this kind or is damaged\r\n", tool.program,
            archive->dos.c_str());
        return 1;
    }
    Extractor out(&world.fs, *targetHost, withPaths, "Extracting");
    int failed =
        ExtractRecordMembers(*tool.format, tool.outside, in, members, fileSpecs, out, *targetHost);
    if (!readable)
        Say("%s: %s is damaged after its last good member\r\n", tool.program, archive->dos.c_str());
    if (out.Placed() == 0 && failed == 0)
        Say("No file(s) found\r\n");
    return readable && failed == 0 && out.Placed() > 0 ? 0 : 1;
}

int MakeRecordSfx(World& world, const RecordTool& tool, const std::string& archiveName) {
    auto archive = ResolveArchive(world.fs, archiveName, tool.ext);
    std::error_code ec;
    if (!archive || !fs::is_regular_file(archive->host, ec)) {
        Say("Archive not found: %s\r\n", archive ? archive->dos.c_str() : archiveName.c_str());
        return 1;
    }
    return MakeSelfExtractingArchive(world.fs, *archive);
}

int SelfExtractRecords(const RecordTool& tool, const Payload& payload) {
    Say("%s self-extracting archive (stand-in)\r\n", tool.program);
    fs::path here = fs::current_path();
    TempDir temp(here);
    fs::path copy = temp.Path() / "SFX";
    InFile in;
    if (!temp.Ok() || !WritePayload(payload, copy) || !in.Open(copy)) {
        Say("Cannot write a temporary file\r\n");
        return 1;
    }
    std::vector<Member> members;
    bool readable = tool.format->Parse(in, members);
    Extractor out(nullptr, here, true, "Extracting");
    int failed = ExtractRecordMembers(*tool.format, tool.outside, in, members, {}, out, here);
    if (!readable)
        Say("%s: the archive is damaged\r\n", tool.program);
    return readable && failed == 0 ? 0 : 1;
}

}  // namespace standin
