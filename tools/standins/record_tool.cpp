#include "record_tool.h"

#include <cstdio>

#include "file_select.h"
#include "host_tool.h"
#include "sfx.h"

namespace standin {

namespace fs = std::filesystem;

bool ExtractOwnMembers(const RecordFormat& format, const fs::path& archive,
                       const fs::path& staging) {
    std::vector<Member> members;
    if (!ReadMembers(format, archive, members))
        return false;
    return WriteMembers(format, members, staging);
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
    fs::create_directories(*targetHost, ec);
    TempDir staging(*targetHost);
    if (!staging.Ok())
        return 1;
    bool complete = tool.extractAll(*tool.format, archive->host, staging.Path());
    int placed = PlaceExtracted(staging.Path(), *targetHost, fileSpecs, withPaths, "Extracting");
    if (!complete)
        std::printf("%s: the archive is damaged\r\n", tool.program);
    return complete && placed > 0 ? 0 : 1;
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
    TempDir temp(here);
    fs::path file = temp.Path() / (std::string("SFX") + tool.ext);
    if (!temp.Ok() || !WriteHostFile(file, payload)) {
        std::printf("Cannot write a temporary file\r\n");
        return 1;
    }
    fs::create_directory(temp.Path() / "out");
    bool complete = tool.extractAll(*tool.format, file, temp.Path() / "out");
    PlaceExtracted(temp.Path() / "out", here, {}, true, "Extracting");
    return complete ? 0 : 1;
}

}  // namespace standin
