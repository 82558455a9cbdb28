// LHARC and LHA stand-ins: one program, two command sets.
#pragma once

namespace standin {

int RunLzhTool(bool isLha, int argc, char** argv);

}  // namespace standin
