// ARJ stand-in on Debian's arj: add, move, freshen, update, volumes of 1440 KB, recursion
// with stored paths, listing, extraction with and without paths, and self-extracting files
// (this program with the archive appended; Debian's arj has no self-extractor modules).
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <map>

#include "args.h"
#include "file_select.h"
#include "host_tool.h"
#include "sfx.h"
#include "text_lines.h"
#include "world.h"

using namespace standin;
namespace fs = std::filesystem;

namespace {

// Extracts an ARJ archive with its paths into `staging`.
bool ExtractAll(const fs::path& archive, const fs::path& staging, bool volumes) {
    std::vector<std::string> argv = {"arj", "x", "-y", "-i"};
    if (volumes)
        argv.push_back("-v");
    argv.push_back(archive.filename().string());
    argv.push_back(staging.string() + "/");
    auto r = RunTool({argv, archive.parent_path(), {}, true, {}});
    if (r.exitCode != 0) {
        PrintLines(r.output, "  ");
        return false;
    }
    return true;
}

int SelfExtract(const std::string& payload) {
    std::printf("ARJ self-extracting archive (stand-in)\r\n");
    fs::path here = fs::current_path();
    TempDir temp(here);
    if (!temp.Ok() || !WriteHostFile(temp.Path() / "SFX.ARJ", payload)) {
        std::printf("Cannot write a temporary file\r\n");
        return 1;
    }
    fs::create_directory(temp.Path() / "out");
    if (!ExtractAll(temp.Path() / "SFX.ARJ", temp.Path() / "out", false))
        return 1;
    PlaceExtracted(temp.Path() / "out", here, {}, true, "Extracting");
    return 0;
}

int Pack(World& world, char command, const std::string& archiveName,
         std::vector<std::string> fileSpecs, bool recurse, bool volumes) {
    auto archive = ResolveArchive(world.fs, archiveName, ".ARJ");
    if (!archive) {
        std::printf("Invalid archive name: %s\r\n", archiveName.c_str());
        return 1;
    }
    if (fileSpecs.empty())
        fileSpecs.push_back("*.*");
    auto items = CollectFiles(world.fs, fileSpecs, recurse, recurse, {archive->host});
    if (items.empty()) {
        std::printf("No files found\r\n");
        return 1;
    }
    std::error_code ec;
    std::printf("%s archive: %s\r\n", fs::exists(archive->host, ec) ? "Updating" : "Creating",
                archive->dos.c_str());
    TempDir temp(archive->host.parent_path());
    if (!temp.Ok()) {
        std::printf("Cannot make a temporary directory\r\n");
        return 1;
    }
    // One arj run per source directory, names from a list file.
    std::map<fs::path, std::string> lists;
    for (auto& item : items)
        lists[item.base] += item.relative.string() + "\n";
    int rc = 0, n = 0;
    for (auto& [dir, list] : lists) {
        fs::path listFile = temp.Path() / ("LIST" + std::to_string(n++));
        WriteHostFile(listFile, list);
        const char* tool = command == 'F' ? "f" : command == 'U' ? "u" : "a";
        std::vector<std::string> argv = {"arj", tool, "-y", "-i"};
        if (!recurse)
            argv.push_back("-e");
        if (volumes)
            argv.push_back("-v1440k");
        argv.push_back(fs::absolute(archive->host).string());
        argv.push_back("!" + listFile.string());
        auto r = RunTool({argv, dir, {}, true, {}});
        for (auto& line : Lines(r.output)) {
            if (line.rfind("Adding", 0) == 0 || line.rfind("Replacing", 0) == 0 ||
                line.rfind("Freshening", 0) == 0 || line.rfind("Updating", 0) == 0 ||
                r.exitCode != 0)
                std::printf("  %s\r\n", HostToAnsi(line).c_str());
        }
        if (r.exitCode != 0 && !(command == 'F' && r.exitCode == 1))
            rc = r.exitCode;
    }
    if (rc != 0) {
        std::printf("ARJ: arj failed (exit code %d)\r\n", rc);
        return rc;
    }
    if (command == 'M') {
        for (auto& item : items)
            if (fs::remove(item.host, ec))
                std::printf("  Deleting %s\r\n", item.stored.c_str());
    }
    return 0;
}

int List(World& world, const std::string& archiveName, bool volumes) {
    auto archive = ResolveArchive(world.fs, archiveName, ".ARJ");
    std::error_code ec;
    if (!archive || !fs::is_regular_file(archive->host, ec)) {
        std::printf("Can't find %s\r\n", archiveName.c_str());
        return 1;
    }
    std::vector<std::string> argv = {"arj", "v", "-y"};
    if (volumes)
        argv.push_back("-v");
    argv.push_back(archive->host.filename().string());
    auto r = RunTool({argv, archive->host.parent_path(), {}, true, {}});
    // Member lines ("001) NAME") show DOS paths.
    for (auto& line : Lines(r.output)) {
        std::string text = HostToAnsi(line);
        if (text.size() > 5 && text[3] == ')' && std::isdigit(static_cast<unsigned char>(text[0])))
            std::replace(text.begin(), text.end(), '/', '\\');
        std::printf("%s\r\n", text.c_str());
    }
    return r.exitCode;
}

int Extract(World& world, const std::string& archiveName, const std::string& target,
            const std::vector<std::string>& fileSpecs, bool withPaths, bool volumes) {
    auto archive = ResolveArchive(world.fs, archiveName, ".ARJ");
    std::error_code ec;
    if (!archive || !fs::is_regular_file(archive->host, ec)) {
        std::printf("Can't find %s\r\n", archiveName.c_str());
        return 1;
    }
    std::printf("Processing archive: %s\r\n", archive->dos.c_str());
    auto targetHost = world.fs.HostPath(target.empty() ? world.fs.GetDir() : target);
    if (!targetHost) {
        std::printf("Invalid target directory: %s\r\n", target.c_str());
        return 1;
    }
    fs::create_directories(*targetHost, ec);
    TempDir staging(*targetHost);
    if (!staging.Ok() || !ExtractAll(archive->host, staging.Path(), volumes))
        return 1;
    int placed = PlaceExtracted(staging.Path(), *targetHost, fileSpecs, withPaths, "Extracting");
    std::printf("     %d file(s)\r\n", placed);
    return placed == 0 ? 1 : 0;
}

int MakeSfx(World& world, const std::string& archiveName) {
    auto archive = ResolveArchive(world.fs, archiveName, ".ARJ");
    std::error_code ec;
    if (!archive || !fs::is_regular_file(archive->host, ec)) {
        std::printf("Can't find %s\r\n", archiveName.c_str());
        return 1;
    }
    return MakeSelfExtractingArchive(world.fs, *archive);
}

}  // namespace

int main(int argc, char** argv) {
    if (auto payload = OwnPayload())
        return SelfExtract(*payload);
    std::printf("ARJ stand-in (test and demo equipment)\r\n");
    auto world = World::Load("ARJ");
    if (!world)
        return 1;
    char command = 0;
    bool recurse = false, volumes = false, sfx = false;
    std::string archiveName, target;
    std::vector<std::string> fileSpecs;
    for (auto& w : SplitArgs(CommandTail(argc, argv))) {
        if (IsSwitch(w)) {
            std::string s = Upper(w.substr(1));
            if (s == "R")
                recurse = true;
            else if (s[0] == 'V')
                volumes = true;
            else if (s == "JE" || s.rfind("JE", 0) == 0)
                sfx = true;
            else if (s != "Y")
                std::printf("Switch %s ignored\r\n", w.c_str());
        } else if (!command) {
            command = Upper(w)[0];
        } else if (archiveName.empty()) {
            archiveName = w;
        } else if (target.empty() && LooksLikeDirectory(w)) {
            target = w;
        } else {
            fileSpecs.push_back(w);
        }
    }
    if (!command || archiveName.empty()) {
        std::printf(
            "Usage: ARJ <command> [-switches] archive [base_dir\\] [files...]\r\n"
            "Commands: a m f u (pack), e x (extract), v l (list), y -je (self-extracting)\r\n");
        return 1;
    }
    switch (command) {
        case 'A':
        case 'M':
        case 'F':
        case 'U': {
            int rc = Pack(*world, command, archiveName, fileSpecs, recurse, volumes);
            return rc == 0 && sfx ? MakeSfx(*world, archiveName) : rc;
        }
        case 'V':
        case 'L':
            return List(*world, archiveName, volumes);
        case 'E':
        case 'X':
            return Extract(*world, archiveName, target, fileSpecs, command == 'X', volumes);
        case 'Y':
            if (sfx)
                return MakeSfx(*world, archiveName);
            std::printf("Command Y needs -je here\r\n");
            return 1;
        default:
            std::printf("Unknown command %c\r\n", command);
            return 1;
    }
}
