// A temporary DOS world for zaptree: drive C: on a temporary directory, the scratch directory
// C:\TEMP{KF} in it, and the environment a DOS task passes to its children.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "runner.h"

namespace zaptree_test {

inline const std::string kClear = "\x1b[H\x1b[2J";

// The warning as the console shows it (UTF-8), for a Target.
inline std::vector<std::string> Warning(const std::string& target) {
    return {"",
            "",
            "*********************** Achtung! ************************",
            "",
            "Dieses Programm löscht alle Dateien in dem  Verzeichnis",
            ">>> " + target + " <<<",
            "mitsamt allen Unterverzeichnissen und dem Verzeichnis selbst!",
            "Wollen Sie das wirklich? (j)a / (n)ein"};
}

// The lines after the warning, checking that the output begins with it.
inline std::vector<std::string> AfterWarning(const std::string& output, const std::string& target) {
    std::string text = output;
    if (text.rfind(kClear, 0) == 0)
        text.erase(0, kClear.size());
    std::vector<std::string> lines = Lines(text);
    std::vector<std::string> warning = Warning(target);
    EXPECT_GE(lines.size(), warning.size()) << output;
    if (lines.size() < warning.size())
        return {};
    EXPECT_EQ(std::vector<std::string>(lines.begin(), lines.begin() + warning.size()), warning);
    return std::vector<std::string>(lines.begin() + warning.size(), lines.end());
}

inline void WriteFile(const fs::path& path, const std::string& text = "data") {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary) << text;
}

inline bool Present(const fs::path& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

class DosWorld : public ::testing::Test {
  protected:
    void SetUp() override {
        drive = tree.Root() / "C";
        scratch = drive / "TEMP{KF}";
        fs::create_directories(scratch);
    }

    // Options for a run in a DOS directory (KOFRA_CWD) whose host directory is cwd.
    RunOptions In(const fs::path& cwd, const std::string& dosDir) const {
        RunOptions o;
        o.cwd = cwd;
        o.env = {{"KOFRA_DRIVE_C", drive.string()}, {"KOFRA_CWD", dosDir}};
        return o;
    }
    RunOptions InScratch() const { return In(scratch, "C:\\TEMP{KF}"); }

    TempTree tree;
    fs::path drive;
    fs::path scratch;
};

}  // namespace zaptree_test
