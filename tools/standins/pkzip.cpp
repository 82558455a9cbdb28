// PKZIP stand-in: adds, moves, freshens and updates files in a ZIP archive through Info-ZIP
// zip; recursion with stored paths, spanned archives (1440 KB parts) and PKTMP honoured.
// Members are stored under their DOS names in code page 850, marked as made by DOS.
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "args.h"
#include "code_page.h"
#include "console.h"
#include "file_select.h"
#include "host_tool.h"
#include "replace_file.h"
#include "span.h"
#include "staging.h"
#include "text_lines.h"
#include "world.h"
#include "zip_directory.h"

using namespace standin;
namespace fs = std::filesystem;

namespace {

// zip's temporary files go where PKTMP points, when that lies on the archive's file system:
// zip puts its new archive in place by a rename only there; elsewhere it would copy it over
// the old one, which a full disk could leave half written.
std::optional<fs::path> TempDirFor(const World& world, const fs::path& archive) {
    std::string pktmp = world.Var("PKTMP");
    if (pktmp.empty())
        return std::nullopt;
    auto tmp = world.fs.HostPath(pktmp);
    std::error_code ec;
    struct stat tmpStat {
    }, dirStat{};
    if (tmp && fs::is_directory(*tmp, ec) && stat(tmp->c_str(), &tmpStat) == 0 &&
        stat(fs::absolute(archive).parent_path().c_str(), &dirStat) == 0 &&
        tmpStat.st_dev == dirStat.st_dev)
        return tmp;
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    StartStandin();
    Say("PKZIP stand-in (test and demo equipment)\r\n");
    auto world = World::Load("PKZIP");
    if (!world)
        return 1;
    bool move = false, freshen = false, update = false, span = false, recurse = false,
         paths = false;
    std::string archiveName;
    std::vector<std::string> fileSpecs;
    for (auto& w : SplitArgs(CommandTail(argc, argv))) {
        if (!IsSwitch(w)) {
            (archiveName.empty() ? archiveName : fileSpecs.emplace_back()) = w;
            continue;
        }
        for (char c : w.substr(1)) {
            switch (c) {
                case 'a':
                case 'A':
                    break;
                case 'm':
                case 'M':
                    move = true;
                    break;
                case 'f':
                case 'F':
                    freshen = true;
                    break;
                case 'u':
                case 'U':
                    update = true;
                    break;
                case '&':
                    span = true;
                    break;
                case 'r':
                case 'R':
                    recurse = true;
                    break;
                case 'p':
                case 'P':
                    paths = true;
                    break;
                default:
                    Say("Unknown option %c ignored\r\n", c);
            }
        }
    }
    if (archiveName.empty()) {
        Say("Usage: PKZIP [-a|-m|-f|-u] [-&] [-r] [-p] zipfile [files...]\r\n");
        return 1;
    }
    auto archive = ResolveArchive(world->fs, archiveName, ".ZIP");
    if (!archive) {
        Say("Invalid archive name: %s\r\n", archiveName.c_str());
        return 1;
    }
    if (fileSpecs.empty())
        fileSpecs.push_back("*.*");
    auto items = CollectFiles(world->fs, fileSpecs, recurse, paths, {archive->host});
    std::error_code ec;
    bool exists = fs::exists(archive->host, ec);
    mode_t mode = ModeOf(archive->host, PlainFileMode());
    Say("%s ZIP: %s\r\n", exists ? "Updating" : "Creating", archive->dos.c_str());
    if (items.empty()) {
        Say("Nothing to do!\r\n");
        return 12;
    }

    StagingTree staging;
    if (!staging.Build(archive->host.parent_path(), items)) {
        Say("PKZIP: cannot make a scratch directory beside %s\r\n", archive->dos.c_str());
        return 1;
    }
    // The names as they stand in the tree, no Unix attributes or times beside DOS's own.
    std::vector<std::string> zipArgs = {"zip", "-D", "-nw", "-X"};
    if (freshen)
        zipArgs.push_back("-f");
    else if (update)
        zipArgs.push_back("-u");
    if (auto tmp = TempDirFor(*world, archive->host)) {
        zipArgs.push_back("-b");
        zipArgs.push_back(tmp->string());
    }
    // A spanned archive is worked on whole in a temporary file, then cut into parts again.
    std::unique_ptr<TempDir> spanDir;
    fs::path zipFile = fs::absolute(archive->host);
    if (span) {
        spanDir = std::make_unique<TempDir>(archive->host.parent_path());
        zipFile = spanDir->Path() / "WHOLE.ZIP";
        if (exists) {
            if (!spanDir->Ok() || !JoinSpanned(archive->host, zipFile)) {
                Say("PKZIP: cannot read the spanned archive %s\r\n", archive->dos.c_str());
                return 1;
            }
        }
    }
    zipArgs.push_back(zipFile.string());
    zipArgs.push_back("-@");

    std::uint64_t work =
        staging.Bytes() + (fs::exists(zipFile, ec) ? fs::file_size(zipFile, ec) : 0);
    ToolCall call{
        zipArgs, staging.Root(), staging.List(), true, {{"ZIPOPT", ""}, {"LC_ALL", "C"}}, work, {},
        true};
    auto result = RunTool(call);
    if (result.timedOut)
        Say("  %s\r\n", ToolFailure("zip", result).c_str());
    PrintLines(&world->fs, result.output, "  ");
    int rc = result.exitCode == 12 && freshen ? 0 : result.exitCode;  // 12: nothing was newer
    if (rc != 0) {
        Say("PKZIP: zip failed (exit code %d)\r\n", rc);
        return rc;
    }
    if (result.exitCode == 0) {
        auto ours = [&](const std::string& name) { return staging.ItemOf(name) != nullptr; };
        auto attr = [&](const std::string& name) -> std::uint8_t {
            auto* item = staging.ItemOf(name);
            return item && item->readOnly ? 0x21 : 0x20;
        };
        if (!MarkMadeByDos(zipFile, ours, attr))
            Say("PKZIP: cannot mark the members of %s as DOS members\r\n", archive->dos.c_str());
        // zip's temporary file under PKTMP is only for its owner.
        if (!span)
            chmod(zipFile.c_str(), mode);
    }
    if (span && fs::exists(zipFile, ec)) {
        std::size_t parts = WriteSpanned(archive->host, zipFile);
        if (parts == 0) {
            Say("PKZIP: cannot write the parts of %s\r\n", archive->dos.c_str());
            return 1;
        }
        Say("  %zu part(s) of at most 1440 KB\r\n", parts);
    }
    if (move) {
        for (auto& item : items) {
            if (staging.ItemOf(StoredName(item.stored)) == &item && fs::remove(item.host, ec))
                Say("  Deleting: %s\r\n", item.stored.c_str());
        }
    }
    return 0;
}
