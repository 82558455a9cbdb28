// UNCRUSH stand-in: has the companion (PKUNZIP, ARJ or LHA by the archive's extension),
// found along the DOS PATH, extract the CRUSH container, then restores the files matching
// the masks into the target directory with their paths.
#include <cstdio>
#include <filesystem>

#include "args.h"
#include "console.h"
#include "crush_format.h"
#include "file_select.h"
#include "host_tool.h"
#include "placement.h"
#include "record_tool.h"
#include "world.h"

using namespace standin;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
    StartStandin();
    Say("UNCRUSH stand-in (test and demo equipment)\r\n");
    auto world = World::Load("UNCRUSH");
    if (!world)
        return 1;
    std::string archiveName, target;
    std::vector<std::string> fileSpecs;
    for (auto& w : SplitArgs(CommandTail(argc, argv))) {
        if (IsSwitch(w))
            Say("Switch %s ignored\r\n", w.c_str());
        else if (archiveName.empty())
            archiveName = w;
        else if (target.empty() && LooksLikeDirectory(w))
            target = w;
        else
            fileSpecs.push_back(w);
    }
    if (archiveName.empty()) {
        Say("Usage: UNCRUSH archive [d:\\target\\] [files...]\r\n");
        return 1;
    }
    std::string name = Upper(DosName(archiveName));
    // A name without a dot counts as .ZIP. The same extension is the default for ResolveArchive
    // below, so the companion chosen here fits the file that is looked for.
    std::string ext = name.find('.') == std::string::npos ? ".ZIP" : name.substr(name.find('.'));
    std::string companion, head;
    if (ext == ".ARJ") {
        companion = "ARJ.EXE";
        head = " x ";
    } else if (ext == ".LZH") {
        companion = "LHA.EXE";
        head = " e -x ";
    } else {
        companion = "PKUNZIP.EXE";
        head = " -d ";
    }
    std::string path = world->Var("PATH");
    auto companionDos = FindOnDosPath(world->fs, path, companion);
    // A companion that was not found and one without a host path both end as nullopt, so one test
    // covers both.
    auto companionHost = companionDos ? world->fs.HostPath(*companionDos) : std::nullopt;
    if (!companionHost) {
        Say("UNCRUSH: %s not found along the search path (PATH=%s)\r\n", companion.c_str(),
            path.c_str());
        return 1;
    }
    auto archive = ResolveArchive(world->fs, archiveName, ext);
    std::error_code ec;
    if (!archive || !fs::is_regular_file(archive->host, ec)) {
        Say("Archive not found: %s\r\n", archiveName.c_str());
        return 1;
    }
    std::string targetDos = target.empty() ? world->fs.GetDir() : target;
    auto targetHost = world->fs.HostPath(targetDos);
    if (!targetHost) {
        Say("Invalid target directory: %s\r\n", targetDos.c_str());
        return 1;
    }
    fs::create_directories(*targetHost, ec);
    // The companion extracts into a scratch directory of the DOS world.
    std::string scratchDos = JoinDos(*world->fs.FullPath(targetDos), "UNCRUSH.$$$");
    auto scratchHost = world->fs.HostPath(scratchDos);
    if (!scratchHost || !world->fs.MkDir(scratchDos)) {
        Say("UNCRUSH: cannot make %s\r\n", scratchDos.c_str());
        return 1;
    }
    std::string tail = head + archive->dos + " " + scratchDos + "\\ *" + kCrushExt;
    ToolCall call{
        {companionHost->string()}, fs::current_path(), {}, false, {{"KOFRA_CMDLINE", tail}}, 0, {}};
    // The companion gets its arguments twice: as split words here and as the unsplit tail in
    // KOFRA_CMDLINE.
    for (auto& w : SplitArgs(tail))
        call.argv.push_back(w);
    call.workBytes = fs::file_size(archive->host, ec);
    Say("Calling %s%s\r\n", companionDos->c_str(), tail.c_str());
    auto r = RunTool(call);
    // A timeout is reported but does not end the run: containers already extracted are still
    // restored.
    if (r.timedOut)
        Say("UNCRUSH: %s\r\n", ToolFailure(companion, r).c_str());

    int containers = 0;
    bool damaged = false;
    std::vector<fs::path> found;
    // The list is complete before any file is restored, since the scratch directory lies inside
    // the target. is_regular_file follows links, so the symlink test is needed to keep links out.
    for (auto it = fs::recursive_directory_iterator(*scratchHost, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_regular_file(ec) && !it->is_symlink(ec) &&
            Upper(it->path().extension().string()) == kCrushExt)
            found.push_back(it->path());
    Extractor out(&world->fs, *targetHost, true, "Restoring");
    for (auto& container : found) {
        InFile in(container);
        // This `r` hides the companion's result, whose exit code the message after the loop still
        // needs.
        auto r = ExtractRecordMembers(CrushFormat(), in, fileSpecs, out, true);
        if (!r.readable) {
            damaged = true;
            if (!r.damage.empty())
                Say("UNCRUSH: %s\r\n", r.damage.c_str());
        }
        if (r.members > 0)
            ++containers;
    }
    int placed = out.Placed();
    // Done before the result is judged, so that both exits below leave no scratch directory
    // behind.
    fs::remove_all(*scratchHost, ec);
    // Only containers that yielded members count, so a single damaged one without members ends
    // here with 1, not 2.
    if (containers == 0) {
        Say("UNCRUSH: %s holds no crushed files (companion exit code %d)\r\n", archive->dos.c_str(),
            r.exitCode);
        return 1;
    }
    if (damaged)
        Say("UNCRUSH: damaged container\r\n");
    Say("     %d file(s) restored\r\n", placed);
    // Exit code 2 means that something was damaged or failed, though other files may have been
    // restored.
    return damaged || out.Failed() > 0 ? 2 : 0;
}
