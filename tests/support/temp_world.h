// A temporary directory holding one host folder for each DOS drive, removed with all it
// holds when the world ends.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos/dos.h"

namespace kofra_test {

// A drive letter and the name of its host folder below the world's root.
using DriveFolders = std::vector<std::pair<char, std::string>>;

class TempWorld {
  public:
    // Makes "<temp>/<tag>XXXXXX" and the drives' folders; throws when it cannot.
    explicit TempWorld(const std::string& tag = "kofra_", DriveFolders drives = {{'C', "c"}});
    ~TempWorld();
    TempWorld(const TempWorld&) = delete;
    TempWorld& operator=(const TempWorld&) = delete;

    const std::filesystem::path& Root() const { return root_; }
    // The host folder of drive `letter`.
    std::filesystem::path Drive(char letter) const;
    dos::DriveMap Drives() const;
    // "--drive X=<folder>" for each drive, as the built programs take them.
    std::vector<std::string> DriveArgs() const;

    // Copies the stand-ins named (DOS names without ".EXE") from `standinDir` into `hostDir`.
    static void InstallStandins(const std::filesystem::path& standinDir,
                                const std::vector<std::string>& names,
                                const std::filesystem::path& hostDir);
    // Copies every file of `standinDir` into `hostDir`.
    static void InstallAllStandins(const std::filesystem::path& standinDir,
                                   const std::filesystem::path& hostDir);

  private:
    std::filesystem::path root_;
    DriveFolders drives_;
};

}  // namespace kofra_test
