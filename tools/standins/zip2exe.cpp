// ZIP2EXE stand-in: NAME.ZIP in the current directory becomes the self-extracting NAME.EXE.
// Info-ZIP's unzipsfx with the archive appended decodes the members; it finds itself through
// argv[0], which a DOS task sets to the DOS path, so NAME.EXE is this program carrying that
// unzipsfx file, which it writes out and runs under its host path.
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

namespace {

// Runs the carried unzipsfx file, which writes the members to its standard output; they are
// put into the current directory by the rules of every extraction.
int SelfExtract(const Payload& payload) {
    fs::path here = fs::current_path();
    TempDir temp(here);
    fs::path sfx = temp.Path() / "UNZIPSFX";
    if (!temp.Ok() || !WritePayload(payload, sfx) || chmod(sfx.c_str(), 0700) != 0) {
        Say("Cannot write a temporary file\r\n");
        return 1;
    }
    std::vector<ZipEntry> entries;
    auto members = ReadZipMembers(sfx, entries);
    if (!members) {
        Say("The archive is damaged\r\n");
        return 1;
    }
    Extractor out(nullptr, here, true, "Extracted:");
    ExtractZipMembers({sfx.string(), "-p", "-qq"}, payload.size, *members, {}, out, nullptr);
    return out.Failed() > 0 ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    StartStandin();
    if (auto payload = OwnPayload())
        return SelfExtract(*payload);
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
    auto stub = FindHostTool("unzipsfx");
    if (!exe || !stub) {
        Say("ZIP2EXE: %s\r\n", stub ? "invalid name" : "unzipsfx is not installed");
        return 1;
    }
    // Made in a scratch file first: an existing NAME.EXE is replaced only when all went well.
    TempDir temp(exe->parent_path());
    fs::path work = temp.Path() / "SFX.EXE";
    InFile stubFile(*stub), zipFile(zip->host);
    NewFile joined;
    if (!temp.Ok() || !stubFile.IsOpen() || !zipFile.IsOpen() || !joined.Open(work) ||
        !joined.CopyFrom(stubFile.Fd(), 0, stubFile.Size()) ||
        !joined.CopyFrom(zipFile.Fd(), 0, zipFile.Size()) || !joined.Commit(0600)) {
        Say("ZIP2EXE: cannot write %s\r\n", exeDos.c_str());
        return 1;
    }
    // Offsets inside the archive must count from the start of the unzipsfx file.
    auto r = RunTool({{"zip", "-A", work.string()}, {}, {}, true, {}, zipFile.Size(), {}});
    if (r.exitCode != 0 || !MakeSelfExtractor(*exe, work)) {
        Say("ZIP2EXE: cannot make %s\r\n", exeDos.c_str());
        return 1;
    }
    Say("Self-extracting file %s created\r\n", exeDos.c_str());
    return 0;
}
