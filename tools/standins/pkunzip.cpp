// PKUNZIP stand-in: lists member names into a file (-@FILE), extracts with (-d) or without
// (-e) stored paths through Info-ZIP unzip; spanned archives are joined first.
#include <cstdio>
#include <filesystem>

#include "args.h"
#include "file_select.h"
#include "host_tool.h"
#include "span.h"
#include "world.h"

using namespace standin;
namespace fs = std::filesystem;

namespace {

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        auto nl = text.find('\n', pos);
        std::string line = text.substr(pos, nl == std::string::npos ? nl : nl - pos);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        out.push_back(line);
        pos = nl == std::string::npos ? text.size() : nl + 1;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    auto world = World::Load("PKUNZIP");
    if (!world)
        return 1;
    bool paths = false, view = false;
    std::optional<std::string> listFile;
    std::string archiveName, target;
    std::vector<std::string> fileSpecs;
    for (auto& w : SplitArgs(CommandTail(argc, argv))) {
        if (IsSwitch(w)) {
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
    if (std::string pktmp = world->Var("PKTMP"); !pktmp.empty()) {
        auto tmp = world->fs.HostPath(pktmp);
        if (tmp && fs::is_directory(*tmp, ec))
            tmpParent = *tmp;
    }
    std::string names;
    bool found = archive && fs::is_regular_file(archive->host, ec);
    fs::path zipFile = found ? archive->host : fs::path();
    std::unique_ptr<TempDir> joinDir;
    if (found && !SpanParts(zipFile).empty()) {
        joinDir = std::make_unique<TempDir>(tmpParent.value_or(zipFile.parent_path()));
        fs::path joined = joinDir->Path() / "JOINED.ZIP";
        auto whole = JoinSpanned(zipFile);
        if (whole && WriteHostFile(joined, *whole))
            zipFile = joined;
    }

    if (listFile) {
        // One member name per line and nothing else; the file is made even when empty.
        if (found) {
            auto r = RunTool({{"unzip", "-Z1", zipFile.string()}, {}, {}, true, {}});
            if (r.exitCode == 0)
                names = r.output;
        }
        auto out = world->fs.Open(*listFile, dos::OpenMode::kCreate);
        if (!out) {
            std::printf("Cannot create %s\r\n", listFile->c_str());
            return 1;
        }
        for (auto& line : Lines(names)) {
            if (line.empty() || line.back() == '/')
                continue;
            std::string name = HostToAnsi(line);
            for (char& c : name)
                if (c == '/')
                    c = '\\';
            out->WriteLine(name);
        }
        out->Close();
        return found ? 0 : 9;
    }
    if (!found) {
        std::printf("Zip file not found: %s\r\n", archiveName.c_str());
        return 9;
    }
    std::printf("Searching ZIP: %s\r\n", archive->dos.c_str());
    if (view) {
        auto r = RunTool({{"unzip", "-v", zipFile.string()}, {}, {}, true, {}});
        for (auto& line : Lines(r.output))
            std::printf("%s\r\n", HostToAnsi(line).c_str());
        return r.exitCode;
    }
    std::string targetDos = target.empty() ? world->fs.GetDir() : target;
    auto targetHost = world->fs.HostPath(targetDos);
    if (!targetHost) {
        std::printf("Invalid target directory: %s\r\n", targetDos.c_str());
        return 1;
    }
    fs::create_directories(*targetHost, ec);
    TempDir staging(tmpParent.value_or(*targetHost));
    if (!staging.Ok()) {
        std::printf("Cannot make a temporary directory\r\n");
        return 1;
    }
    auto r = RunTool({{"unzip", "-qq", "-o", zipFile.string(), "-d", staging.Path().string()},
                      {},
                      {},
                      true,
                      {}});
    if (r.exitCode != 0 && r.exitCode != 1) {
        for (auto& line : Lines(r.output))
            std::printf("  %s\r\n", HostToAnsi(line).c_str());
        std::printf("PKUNZIP: unzip failed (exit code %d)\r\n", r.exitCode);
        return r.exitCode;
    }
    int placed = PlaceExtracted(staging.Path(), *targetHost, fileSpecs, paths, "Inflating:");
    if (placed == 0)
        std::printf("No file(s) found\r\n");
    return placed == 0 ? 11 : 0;
}
