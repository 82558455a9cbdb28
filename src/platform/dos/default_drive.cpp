#include "platform/dos/default_drive.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <system_error>

namespace dos {

namespace fs = std::filesystem;

namespace {

bool IsUnder(const fs::path& root, const fs::path& p) {
    return std::mismatch(root.begin(), root.end(), p.begin(), p.end()).first == root.end();
}

// Copies a tree: directories, regular files with their permission bits, links that stay
// inside the tree as links. A link that leads out of the tree (an installed template names
// the programs in bin and libexec that way) becomes a copy of the file it names, since the
// DOS world does not follow links out of a drive; one that leads nowhere is left out.
bool CopyTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    if (ec)
        return false;
    const fs::path root = fs::canonical(from, ec);
    if (ec)
        return false;
    for (fs::recursive_directory_iterator it(from, ec), end; !ec && it != end; it.increment(ec)) {
        // Lexically: fs::relative would follow a link to where it points.
        fs::path target = to / it->path().lexically_relative(from);
        auto st = it->symlink_status(ec);
        if (fs::is_symlink(st)) {
            std::error_code linkEc;
            const fs::path real = fs::canonical(it->path(), linkEc);
            if (linkEc) {
                continue;
            } else if (IsUnder(root, real)) {
                fs::copy_symlink(it->path(), target, ec);
            } else if (fs::is_regular_file(real, ec)) {
                fs::copy_file(real, target, fs::copy_options::overwrite_existing, ec);
                if (!ec)
                    fs::permissions(target, fs::status(real, ec).permissions(), ec);
            }
        } else if (fs::is_directory(st)) {
            fs::create_directory(target, ec);
        } else if (fs::is_regular_file(st)) {
            fs::copy_file(it->path(), target, fs::copy_options::overwrite_existing, ec);
            if (!ec)
                fs::permissions(target, st.permissions(), ec);
        }
        if (ec)
            return false;
    }
    return !ec;
}

}  // namespace

std::optional<fs::path> DefaultDriveDir() {
    // XDG says a relative or empty value is to be ignored.
    const char* xdg = std::getenv("XDG_DATA_HOME");
    fs::path base;
    if (xdg && *xdg && fs::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        const char* home = std::getenv("HOME");
        if (!home || !*home)
            return std::nullopt;
        base = fs::path(home) / ".local" / "share";
    }
    return base / "kofragui" / "C";
}

std::optional<fs::path> EnsureDefaultDrive(const fs::path& templateDir) {
    auto drive = DefaultDriveDir();
    if (!drive)
        return std::nullopt;
    std::error_code ec;
    if (fs::is_directory(*drive, ec))
        return drive;
    if (!fs::is_directory(templateDir, ec))
        return std::nullopt;
    // Fill a scratch directory first, so that an interrupted copy leaves no half drive.
    fs::path scratch = drive->parent_path() / (".C.new." + std::to_string(::getpid()));
    fs::remove_all(scratch, ec);
    if (!CopyTree(templateDir, scratch)) {
        fs::remove_all(scratch, ec);
        return std::nullopt;
    }
    fs::rename(scratch, *drive, ec);
    if (ec) {
        fs::remove_all(scratch, ec);
        // Another start may have made the drive meanwhile.
        if (fs::is_directory(*drive, ec))
            return drive;
        return std::nullopt;
    }
    return drive;
}

}  // namespace dos
