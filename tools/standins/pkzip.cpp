// PKZIP stand-in: adds, moves, freshens and updates files in a ZIP archive through Info-ZIP
// zip; recursion with stored paths, spanned archives (1440 KB parts) and PKTMP honoured.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>

#include "args.h"
#include "file_select.h"
#include "host_tool.h"
#include "span.h"
#include "world.h"

using namespace standin;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
    StartStandin();
    std::printf("PKZIP stand-in (test and demo equipment)\r\n");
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
                    std::printf("Unknown option %c ignored\r\n", c);
            }
        }
    }
    if (archiveName.empty()) {
        std::printf("Usage: PKZIP [-a|-m|-f|-u] [-&] [-r] [-p] zipfile [files...]\r\n");
        return 1;
    }
    auto archive = ResolveArchive(world->fs, archiveName, ".ZIP");
    if (!archive) {
        std::printf("Invalid archive name: %s\r\n", archiveName.c_str());
        return 1;
    }
    if (fileSpecs.empty())
        fileSpecs.push_back("*.*");
    auto items = CollectFiles(world->fs, fileSpecs, recurse, paths, {archive->host});
    std::error_code ec;
    bool exists = fs::exists(archive->host, ec);
    std::printf("%s ZIP: %s\r\n", exists ? "Updating" : "Creating", archive->dos.c_str());
    if (items.empty()) {
        std::printf("Nothing to do!\r\n");
        return 12;
    }

    // Temporary files of zip go where PKTMP points.
    std::vector<std::string> base = {"zip", "-D", "-nw"};
    if (!paths)
        base.push_back("-j");
    if (freshen)
        base.push_back("-f");
    else if (update)
        base.push_back("-u");
    // zip puts its new archive in place by a rename only on the same file system; elsewhere
    // it would copy it over the old one, which a full disk could leave half written.
    std::string pktmp = world->Var("PKTMP");
    if (!pktmp.empty()) {
        auto tmp = world->fs.HostPath(pktmp);
        struct stat tmpStat {
        }, dirStat{};
        if (tmp && fs::is_directory(*tmp, ec) && stat(tmp->c_str(), &tmpStat) == 0 &&
            stat(fs::absolute(archive->host).parent_path().c_str(), &dirStat) == 0 &&
            tmpStat.st_dev == dirStat.st_dev) {
            base.push_back("-b");
            base.push_back(tmp->string());
        }
    }
    // A spanned archive is worked on whole in a temporary file, then cut into parts again.
    std::unique_ptr<TempDir> spanDir;
    fs::path zipFile = fs::absolute(archive->host);
    if (span) {
        spanDir = std::make_unique<TempDir>(archive->host.parent_path());
        zipFile = spanDir->Path() / "WHOLE.ZIP";
        if (exists) {
            auto whole = JoinSpanned(archive->host);
            if (!whole || !WriteHostFile(zipFile, *whole)) {
                std::printf("PKZIP: cannot read the spanned archive\r\n");
                return 1;
            }
        }
    }
    base.push_back(zipFile.string());
    base.push_back("-@");

    // One zip run per source directory, so that stored paths are relative to it.
    std::map<fs::path, std::string> lists;
    for (auto& item : items)
        lists[item.base] += (paths ? item.relative : item.host).string() + "\n";
    int rc = 0;
    for (auto& [dir, list] : lists) {
        std::uint64_t work = fs::exists(zipFile, ec) ? fs::file_size(zipFile, ec) : 0;
        for (auto& item : items)
            work += item.size;
        ToolCall call{base, dir, list, true, {{"ZIPOPT", ""}}, work, {}};
        auto result = RunTool(call);
        if (result.timedOut)
            std::printf("  %s\r\n", ToolFailure("zip", result).c_str());
        std::string out = HostToAnsi(result.output);
        for (char& c : out)
            if (c == '/')
                c = '\\';
        std::size_t pos = 0;
        while (pos < out.size()) {
            auto nl = out.find('\n', pos);
            std::string line = out.substr(pos, nl == std::string::npos ? nl : nl - pos);
            pos = nl == std::string::npos ? out.size() : nl + 1;
            if (!line.empty())
                std::printf("  %s\r\n", line.c_str());
        }
        if (result.exitCode == 12 && freshen)
            continue;  // nothing was newer
        if (result.exitCode != 0)
            rc = result.exitCode;
    }
    if (rc != 0) {
        std::printf("PKZIP: zip failed (exit code %d)\r\n", rc);
        return rc;
    }
    if (span) {
        auto whole = ReadHostFile(zipFile);
        if (!whole || !WriteSpanned(archive->host, *whole)) {
            std::printf("PKZIP: cannot write the parts of %s\r\n", archive->dos.c_str());
            return 1;
        }
        std::printf("  %zu part(s) of at most 1440 KB\r\n", whole->size() / kDisketteBytes + 1);
    }
    if (move) {
        for (auto& item : items) {
            if (fs::remove(item.host, ec))
                std::printf("  Deleting: %s\r\n", item.stored.c_str());
        }
    }
    return 0;
}
