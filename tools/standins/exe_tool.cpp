#include "exe_tool.h"
#include "console.h"

#include <cstdio>

#include "args.h"
#include "file_select.h"
#include "host_tool.h"
#include "world.h"

namespace standin {

int RunExeTool(ExePacker packer, bool restore, const char* program, int argc, char** argv) {
    StartStandin();
    Say("%s stand-in (test and demo equipment)\r\n", program);
    auto world = World::Load(program);
    if (!world)
        return 1;
    std::vector<std::string> fileSpecs;
    for (auto& w : SplitArgs(CommandTail(argc, argv))) {
        if (!IsSwitch(w)) {
            fileSpecs.push_back(packer == ExePacker::kLzexe && !HasExtension(w) ? w + ".EXE" : w);
        } else if (packer == ExePacker::kDiet && Upper(w).rfind("-R", 0) == 0) {
            restore = true;
        } else if (packer == ExePacker::kDiet && Upper(w) == "-G") {
        } else {
            Say("Switch %s ignored\r\n", w.c_str());
        }
    }
    if (fileSpecs.empty()) {
        Say("Usage: %s %sfile...\r\n", program, packer == ExePacker::kDiet ? "[-G|-RA] " : "");
        return 1;
    }
    auto items = CollectFiles(world->fs, fileSpecs, false, false, {});
    if (items.empty()) {
        Say("File not found\r\n");
        return 1;
    }
    bool ok = true;
    for (auto& item : items)
        ok &= restore ? RestoreFile(packer, item.Dos(), item.Host())
                      : CompressFile(packer, item.Dos(), item.Host());
    return ok ? 0 : 1;
}

}  // namespace standin
