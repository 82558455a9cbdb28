/*
 * Looks for the interpreter and the drive template at places relative to the executable and takes
 * the first that exists.
 */
#include "platform/entry/layout.h"

#include <initializer_list>
#include <system_error>

#ifndef KOFRA_LIBEXEC_FROM_BIN
#define KOFRA_LIBEXEC_FROM_BIN "../libexec/kofragui"
#endif
#ifndef KOFRA_DATA_FROM_BIN
#define KOFRA_DATA_FROM_BIN "../share/kofragui"
#endif

namespace entry {

namespace fs = std::filesystem;

namespace {

fs::path FirstExisting(std::initializer_list<fs::path> candidates) {
    // With the error code, a place that cannot be examined counts as absent instead of throwing.
    std::error_code ec;
    for (const fs::path& p : candidates)
        if (fs::exists(p, ec))
            return p.lexically_normal();
    // The first candidate is the installed place, so messages name that path.
    return candidates.begin()->lexically_normal();
}

}  // namespace

Layout FindLayout(const fs::path& exeDir) {
    Layout l;
    l.interpreter =
        FirstExisting({exeDir / KOFRA_LIBEXEC_FROM_BIN / "kofracom", exeDir / "kofracom"});
    l.driveTemplate = FirstExisting({exeDir / KOFRA_DATA_FROM_BIN / "drive-c",
                                     exeDir / ".." / "share" / "kofragui" / "drive-c"});
    return l;
}

}  // namespace entry
