// ZIP2EXE stand-in: NAME.ZIP in the current directory becomes the self-extracting NAME.EXE,
// a DOS program of our own (sfx.h) with the archive behind it, whose offsets Info-ZIP's
// zip -A makes count from the start of the file, so that unzip reads it as well.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "args.h"
#include "console.h"
#include "host_tool.h"
#include "in_file.h"
#include "placement.h"
#include "replace_file.h"
#include "sfx.h"
#include "world.h"
#include "zip_extract.h"

using namespace standin;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
    StartStandin();
    Say("ZIP2EXE stand-in (test and demo equipment)\r\n");
    auto world = World::Load("ZIP2EXE");
    if (!world)
        return 1;
    std::string name;
    for (auto& w : SplitArgs(CommandTail(argc, argv)))
        if (!IsSwitch(w) && name.empty())
            name = w;
    if (name.empty()) {
        Say("Usage: ZIP2EXE zipfile\r\n");
        return 1;
    }
    auto zip = ResolveArchive(world->fs, name, ".ZIP");
    std::error_code ec;
    if (!zip || !fs::is_regular_file(zip->host, ec)) {
        Say("File not found: %s\r\n", name.c_str());
        return 1;
    }
    std::string exeDos = WithExtension(zip->dos, ".EXE");
    auto exe = world->fs.HostPath(exeDos);
    if (!exe) {
        Say("ZIP2EXE: invalid name\r\n");
        return 1;
    }
    // Made in a scratch file first: an existing NAME.EXE is replaced only when all went well.
    TempDir temp(exe->parent_path());
    fs::path work = temp.Path() / "SFX.EXE";
    InFile zipFile(zip->host);
    if (!temp.Ok() || !zipFile.IsOpen() || !MakeSelfExtractor(work, zip->host, SfxFormat::kZip)) {
        Say("ZIP2EXE: cannot write %s\r\n", exeDos.c_str());
        return 1;
    }
    auto r = RunTool({{"zip", "-A", work.string()}, {}, {}, true, {}, zipFile.Size(), {}});
    InFile made(work);
    NewFile file;
    if (r.exitCode != 0 || !made.IsOpen() || !file.Open(*exe) ||
        !file.CopyFrom(made.Fd(), 0, made.Size()) || !file.Commit(PlainFileMode())) {
        Say("ZIP2EXE: cannot make %s\r\n", exeDos.c_str());
        return 1;
    }
    Say("Self-extracting file %s created\r\n", exeDos.c_str());
    return 0;
}
