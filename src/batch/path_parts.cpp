/*
 * Cuts a path into its directory and its base name at one shared split point, and tests for a file
 * by opening it.
 */
#include "batch/path_parts.h"

#include "settings/kofra.h"

namespace kofra {

namespace {

constexpr std::size_t kMaxDirectoryPart = 67;
constexpr std::size_t kMaxNamePart = 8;

// Length of the directory part: up to the last backslash, else the last colon.
std::size_t DirectoryLength(std::string_view path) {
    auto pos = path.rfind('\\');
    if (pos == std::string_view::npos)
        pos = path.rfind(':');
    return pos == std::string_view::npos ? 0 : pos + 1;
}

}  // namespace

std::string DirectoryPart(std::string_view path) {
    return std::string(path.substr(0, DirectoryLength(path)).substr(0, kMaxDirectoryPart));
}

std::string NamePart(std::string_view path) {
    std::string_view name = path.substr(DirectoryLength(path));
    // The first dot ends the name, so C:\A\B.C.TXT gives B.
    name = name.substr(0, name.find('.'));
    return std::string(name.substr(0, kMaxNamePart));
}

bool FileExists(Kofra& k, std::string_view name) {
    if (name.empty())
        return false;
    // A file that cannot be opened for writing too counts as missing.
    return k.Fs.Open(name, dos::OpenMode::kReadWrite) != nullptr;
}

}  // namespace kofra
