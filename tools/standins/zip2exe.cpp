// ZIP2EXE stand-in: NAME.ZIP in the current directory becomes the self-extracting NAME.EXE,
// Info-ZIP's unzipsfx with the archive appended.
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>

#include "args.h"
#include "host_tool.h"
#include "world.h"

using namespace standin;
namespace fs = std::filesystem;

int main(int argc, char** argv) {
    std::printf("ZIP2EXE stand-in (test and demo equipment)\r\n");
    auto world = World::Load("ZIP2EXE");
    if (!world)
        return 1;
    std::string name;
    for (auto& w : SplitArgs(CommandTail(argc, argv)))
        if (!IsSwitch(w) && name.empty())
            name = w;
    if (name.empty()) {
        std::printf("Usage: ZIP2EXE zipfile\r\n");
        return 1;
    }
    auto zip = ResolveArchive(world->fs, name, ".ZIP");
    std::error_code ec;
    if (!zip || !fs::is_regular_file(zip->host, ec)) {
        std::printf("File not found: %s\r\n", name.c_str());
        return 1;
    }
    std::string exeDos = WithExtension(zip->dos, ".EXE");
    auto exe = world->fs.HostPath(exeDos);
    auto stub = FindHostTool("unzipsfx");
    if (!exe || !stub) {
        std::printf("ZIP2EXE: %s\r\n", stub ? "invalid name" : "unzipsfx is not installed");
        return 1;
    }
    auto stubBytes = ReadHostFile(*stub);
    auto zipBytes = ReadHostFile(zip->host);
    if (!stubBytes || !zipBytes || !WriteHostFile(*exe, *stubBytes + *zipBytes)) {
        std::printf("ZIP2EXE: cannot write %s\r\n", exeDos.c_str());
        return 1;
    }
    chmod(exe->c_str(), 0755);
    // Offsets inside the archive must count from the start of the new file.
    auto r = RunTool({{"zip", "-A", exe->string()}, {}, {}, true, {}});
    if (r.exitCode != 0) {
        std::printf("ZIP2EXE: cannot adjust %s\r\n", exeDos.c_str());
        return 1;
    }
    std::printf("Self-extracting file %s created\r\n", exeDos.c_str());
    return 0;
}
