// UNLZEXE stand-in.
#include "exe_tool.h"

// RunExeTool does the whole run; its result becomes the exit code.
int main(int argc, char** argv) {
    return standin::RunExeTool(standin::ExePacker::kLzexe, true, "UNLZEXE", argc, argv);
}
