// PKUNZIP stand-in: lists member names into a file (-@FILE), extracts with (-d) or without
// (-e) stored paths through Info-ZIP unzip; spanned archives are joined first.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <set>

#include "args.h"
#include "codec.h"
#include "file_select.h"
#include "host_tool.h"
#include "placement.h"
#include "replace_file.h"
#include "span.h"
#include "text_lines.h"
#include "world.h"
#include "zip_extract.h"

using namespace standin;
namespace fs = std::filesystem;

namespace {

// A size that cannot be read counts as 0; the callers pass the result on as a plain number beside
// the unzip call and have no error path for it.
std::uint64_t FileBytes(const fs::path& path) {
    std::error_code ec;
    auto size = fs::file_size(path, ec);
    return ec ? 0 : size;
}

// The result is the program's exit code: 1 for a bad target or a failed member, 3 for an archive
// that cannot be read, 11 when nothing was selected, else 0.
int Extract(World& world, const fs::path& zipFile, const std::string& targetDos,
            const std::vector<std::string>& fileSpecs, bool paths) {
    auto targetHost = world.fs.HostPath(targetDos);
    if (!targetHost) {
        std::printf("Invalid target directory: %s\r\n", targetDos.c_str());
        return 1;
    }
    std::vector<ZipEntry> entries;
    auto members = ReadZipMembers(zipFile, entries, true);
    if (!members) {
        std::printf("PKUNZIP: the archive is damaged or not a ZIP file\r\n");
        return 3;
    }
    Extractor out(&world.fs, *targetHost, paths, "Inflating:");
    ExtractZipMembers({"unzip", "-p", "-qq", zipFile.string()}, FileBytes(zipFile), *members,
                      fileSpecs, out);
    // A refused member counts as failed, so both counters at 0 mean that no member got as far as
    // being placed or refused.
    if (out.Placed() == 0 && out.Failed() == 0) {
        std::printf("No file(s) found\r\n");
        return 11;
    }
    return out.Failed() > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    StartStandin();
    auto world = World::Load("PKUNZIP");
    if (!world)
        return 1;
    bool paths = false, view = false;
    std::optional<std::string> listFile;
    std::string archiveName, target;
    std::vector<std::string> fileSpecs;
    // The first plain word is the archive; a later one that looks like a directory becomes the
    // target once, and the rest are file specifiers. With a target already set, a second
    // directory-like word is a specifier too.
    for (auto& w : SplitArgs(CommandTail(argc, argv))) {
        if (IsSwitch(w)) {
            // The rest of the word is a file name and must not be read as option letters:
            // -@LIST.TXT gives LIST.TXT.
            if (w[1] == '@') {
                listFile = w.substr(2);
                continue;
            }
            for (char c : w.substr(1)) {
                switch (c) {
                    case 'd':
                    case 'D':
                        paths = true;
                        break;
                    // Accepted without effect: extraction drops stored paths unless d is given.
                    case 'e':
                    case 'E':
                    case 'o':
                    case 'O':
                    case 'x':
                    case 'X':
                        break;
                    case 'v':
                    case 'V':
                        view = true;
                        break;
                    default:
                        std::printf("Unknown option %c ignored\r\n", c);
                }
            }
        } else if (archiveName.empty()) {
            archiveName = w;
        } else if (target.empty() && LooksLikeDirectory(w)) {
            target = w;
        } else {
            fileSpecs.push_back(w);
        }
    }
    if (!listFile)
        std::printf("PKUNZIP stand-in (test and demo equipment)\r\n");
    if (archiveName.empty()) {
        std::printf("Usage: PKUNZIP [-e|-d] [-@listfile] zipfile [d:\\outpath\\] [files...]\r\n");
        return 1;
    }
    auto archive = ResolveArchive(world->fs, archiveName, ".ZIP");
    std::error_code ec;
    std::optional<fs::path> tmpParent;
    // PKTMP counts only when it names an existing directory; otherwise the joined archive is made
    // beside the parts.
    if (std::string pktmp = world->Var("PKTMP"); !pktmp.empty()) {
        auto tmp = world->fs.HostPath(pktmp);
        if (tmp && fs::is_directory(*tmp, ec))
            tmpParent = *tmp;
    }
    bool found = archive && fs::is_regular_file(archive->host, ec);
    fs::path zipFile = found ? archive->host : fs::path();
    std::unique_ptr<TempDir> joinDir;
    // zipFile moves to the joined copy only once that is written; if joining fails, it stays on
    // the file that was named. joinDir belongs to main's scope because zipFile may point into it
    // until the end.
    if (found && !SpanParts(zipFile).empty()) {
        joinDir = std::make_unique<TempDir>(tmpParent.value_or(zipFile.parent_path()));
        fs::path joined = joinDir->Path() / "JOINED.ZIP";
        auto whole = JoinSpanned(zipFile);
        if (whole && WriteHostFile(joined, *whole))
            zipFile = joined;
    }

    if (listFile) {
        // One member name per line and nothing else; the file is made even when empty.
        std::vector<ZipEntry> entries;
        // A missing archive is not refused yet: the list file is still made, empty, and the exit
        // code 9 tells the caller.
        auto members = found ? ReadZipMembers(zipFile, entries, true) : std::nullopt;
        auto out = world->fs.Open(*listFile, dos::OpenMode::kCreate);
        if (!out) {
            std::printf("Cannot create %s\r\n", listFile->c_str());
            return 1;
        }
        bool ok = true;
        if (members)
            for (auto& m : *members)
                if (!m.entry->IsDirectory())
                    ok = ok && out->WriteLine(m.name);
        // Close comes first in the test so that the file is closed even after a line failed.
        if (!out->Close() || !ok) {
            std::printf("Cannot write %s\r\n", listFile->c_str());
            return 1;
        }
        return members ? 0 : 9;
    }
    if (!found) {
        std::printf("Zip file not found: %s\r\n", archiveName.c_str());
        return 9;
    }
    std::printf("Searching ZIP: %s\r\n", archive->dos.c_str());
    if (view) {
        // An empty UNZIP variable keeps the user's own default options for unzip out of the
        // listing.
        auto r = RunTool({{"unzip", "-v", zipFile.string()},
                          {},
                          {},
                          true,
                          {{"UNZIP", ""}},
                          FileBytes(zipFile),
                          {}});
        for (auto& line : Lines(r.output))
            std::printf("%s\r\n", HostToAnsi(line).c_str());
        return r.exitCode;
    }
    // Without a target, members go to the current DOS directory.
    std::string targetDos = target.empty() ? world->fs.GetDir() : target;
    return Extract(*world, zipFile, targetDos, fileSpecs, paths);
}
