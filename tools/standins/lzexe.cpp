// LZEXE stand-in.
#include "exe_tool.h"

// Passes the command line to the shared EXE tool as LZEXE.
int main(int argc, char** argv) {
    return standin::RunExeTool(standin::ExePacker::kLzexe, false, "LZEXE", argc, argv);
}
