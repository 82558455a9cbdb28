/*
 * Builds a directory tree of its own for each world, with one folder per drive letter, and deletes
 * it again on destruction. The list of letters and folders is the single source for the host
 * paths, the file system's drive map and the command-line options, so all three agree.
 */
#include "support/temp_world.h"

#include <stdlib.h>

#include <stdexcept>

namespace kofra_test {

namespace fs = std::filesystem;

TempWorld::TempWorld(const std::string& tag, DriveFolders drives) : drives_(std::move(drives)) {
    // mkdtemp replaces the six X in place, so afterwards tmpl holds the name of the directory it
    // created.
    std::string tmpl = (fs::temp_directory_path() / (tag + "XXXXXX")).string();
    if (!::mkdtemp(tmpl.data()))
        throw std::runtime_error("mkdtemp " + tmpl);
    root_ = tmpl;
    for (const auto& [letter, folder] : drives_)
        fs::create_directories(root_ / folder);
}

TempWorld::~TempWorld() {
    // A test may have taken away the right to write; give it back so that all goes.
    std::error_code ec;
    // A directory is visited before the iterator descends into it, so the rights are back in time
    // for its entries to be listed. Symbolic links are passed over because changing permissions
    // would follow them to their target.
    for (auto it = fs::recursive_directory_iterator(root_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec))
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
}

fs::path TempWorld::Drive(char letter) const {
    for (const auto& [l, folder] : drives_)
        if (l == letter)
            return root_ / folder;
    // A letter without a drive gives an empty path; the comparison is case-sensitive.
    return {};
}

dos::DriveMap TempWorld::Drives() const {
    dos::DriveMap map;
    for (const auto& [letter, folder] : drives_)
        map.emplace(letter, root_ / folder);
    return map;
}

std::vector<std::string> TempWorld::DriveArgs() const {
    std::vector<std::string> args;
    for (const auto& [letter, folder] : drives_) {
        args.push_back("--drive");
        // A drive C on folder "c" becomes the two arguments --drive and C=<root>/c.
        args.push_back(std::string(1, letter) + "=" + (root_ / folder).string());
    }
    return args;
}

void TempWorld::InstallStandins(const fs::path& standinDir, const std::vector<std::string>& names,
                                const fs::path& hostDir) {
    fs::create_directories(hostDir);
    for (const auto& name : names)
        fs::copy_file(standinDir / (name + ".EXE"), hostDir / (name + ".EXE"),
                      fs::copy_options::overwrite_existing);
}

void TempWorld::InstallAllStandins(const fs::path& standinDir, const fs::path& hostDir) {
    fs::create_directories(hostDir);
    for (const auto& entry : fs::directory_iterator(standinDir))
        fs::copy_file(entry.path(), hostDir / entry.path().filename(),
                      fs::copy_options::overwrite_existing);
}

}  // namespace kofra_test
