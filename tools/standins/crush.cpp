// CRUSH stand-in: packs the named files into one container of its own and has the companion
// archiver (PKZIP, ARJ with -j, LHA with -l), found along the DOS PATH, store it in the
// archive. -m deletes the packed files, -r recurses with stored paths.
#include <cstdio>
#include <filesystem>

#include "args.h"
#include "console.h"
#include "crush_format.h"
#include "file_select.h"
#include "host_tool.h"
#include "world.h"

using namespace standin;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
    StartStandin();
    Say("CRUSH stand-in (test and demo equipment)\r\n");
    auto world = World::Load("CRUSH");
    if (!world)
        return 1;
    bool move = false, recurse = false;
    std::string companion = "PKZIP.EXE", addSwitch = "-A";
    std::string archiveName;
    std::vector<std::string> fileSpecs;
    for (auto& w : SplitArgs(CommandTail(argc, argv))) {
        if (!IsSwitch(w)) {
            (archiveName.empty() ? archiveName : fileSpecs.emplace_back()) = w;
            continue;
        }
        for (char c : Upper(w.substr(1))) {
            if (c == 'M') {
                move = true;
            } else if (c == 'R') {
                recurse = true;
            } else if (c == 'J') {
                companion = "ARJ.EXE";
                addSwitch = "A";
            } else if (c == 'L') {
                companion = "LHA.EXE";
                addSwitch = "A";
            } else {
                Say("Switch -%c ignored\r\n", c);
            }
        }
    }
    if (archiveName.empty()) {
        Say("Usage: CRUSH [-m] [-j|-l] [-r] archive files...\r\n");
        return 1;
    }
    std::string path = world->Var("PATH");
    auto companionDos = FindOnDosPath(world->fs, path, companion);
    auto companionHost = companionDos ? world->fs.HostPath(*companionDos) : std::nullopt;
    if (!companionHost) {
        Say("CRUSH: %s not found along the search path (PATH=%s)\r\n", companion.c_str(),
            path.c_str());
        return 1;
    }
    auto archiveDos = world->fs.FullPath(archiveName);
    std::string containerDos = archiveDos ? WithExtension(*archiveDos, kCrushExt) : "";
    auto containerHost = archiveDos ? world->fs.HostPath(containerDos) : std::nullopt;
    if (!containerHost) {
        Say("Invalid archive name: %s\r\n", archiveName.c_str());
        return 1;
    }
    if (fileSpecs.empty())
        fileSpecs.push_back("*.*");
    auto items = CollectFiles(world->fs, fileSpecs, recurse, recurse, {*containerHost});
    if (items.empty()) {
        Say("No files found\r\n");
        return 1;
    }
    std::error_code ec;
    fs::remove(*containerHost, ec);
    auto result = UpdateArchive(CrushFormat(), *containerHost, items, UpdateMode::kAdd);
    if (!result.ok) {
        Say("CRUSH: %s\r\n", result.error.c_str());
        return 1;
    }
    for (auto i : result.packed)
        Say("  Crushing %s\r\n", items[i].stored.c_str());

    // The companion runs as a DOS program of this task: same world, its own command tail.
    std::string tail = " " + addSwitch + " " + *archiveDos + " " + containerDos;
    ToolCall call{
        {companionHost->string()}, fs::current_path(), {}, false, {{"KOFRA_CMDLINE", tail}}, 0, {}};
    for (auto& w : SplitArgs(tail))
        call.argv.push_back(w);
    call.workBytes = fs::file_size(*containerHost, ec);
    Say("Calling %s%s\r\n", companionDos->c_str(), tail.c_str());
    auto r = RunTool(call);
    fs::remove(*containerHost, ec);
    if (r.timedOut || r.exitCode != 0) {
        Say("CRUSH: %s\r\n", ToolFailure(companion, r).c_str());
        return r.exitCode == 0 ? 1 : r.exitCode;
    }
    if (move) {
        for (auto i : result.packed)
            if (fs::remove(items[i].Host(), ec))
                Say("  Deleting %s\r\n", items[i].stored.c_str());
    }
    return 0;
}
