// ZAPTREE: deletes the current directory with all its files and subdirectories.
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "zaptree/console.h"
#include "zaptree/zaptree.h"

int main(int argc, char** argv) {
    try {
        std::vector<std::string> args(argv, argv + argc);
        zaptree::Console console = zaptree::Console::Standard();
        zaptree::Run(args, console, STDIN_FILENO,
                     [](const std::string& name) { return std::getenv(name.c_str()); });
    } catch (...) {
        // Out of memory at worst; the exit code stays 0 as in every other case.
    }
    return 0;
}
