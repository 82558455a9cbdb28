// The command lines of DIET, LZEXE and UNLZEXE.
#pragma once

#include "exe_pack.h"

namespace standin {

// DIET: "-G" (or none) compresses, "-R"/"-RA" restores the named files. LZEXE and UNLZEXE
// take the file's name (".EXE" added when it has no extension).
int RunExeTool(ExePacker packer, bool restore, const char* program, int argc, char** argv);

}  // namespace standin
