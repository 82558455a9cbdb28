// Where the program's parts lie beside its executable: the DOS command interpreter and the
// template of the default drive. An installed tree keeps them in libexec/kofragui and
// share/kofragui; the build tree has the interpreter next to the program. Both are found
// from the executable's own directory, never through a path fixed at build time.
#pragma once

#include <filesystem>

namespace entry {

struct Layout {
    std::filesystem::path interpreter;    // kofracom
    std::filesystem::path driveTemplate;  // the default drive's template
};

// The layout for an executable in exeDir: for each part the first place where it exists,
// else its place in an installed tree.
Layout FindLayout(const std::filesystem::path& exeDir);

}  // namespace entry
