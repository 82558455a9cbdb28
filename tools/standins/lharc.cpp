// LHARC stand-in.
#include "lzh_tool.h"

// Runs the shared LZH tool with its LHA flag off.
int main(int argc, char** argv) {
    return standin::RunLzhTool(false, argc, argv);
}
