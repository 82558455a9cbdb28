// A long-named archive through its short name, end to end: the built program lists and
// picks it as DOS names it, and its DOS tasks unpack it with the stand-ins on the host file.
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "support/byte_files.h"
#include "support/program_run.h"
#include "support/temp_world.h"

namespace {

namespace fs = std::filesystem;

class ShortNameEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        world_.emplace("kofra_dosnames_e2e_", kofra_test::DriveFolders{{'C', "C"}, {'D', "D"}});
        root_ = world_->Root();
        fs::create_directories(root_ / "C" / "KOFRA");
        fs::create_directories(root_ / "C" / "Archive 2024");
        fs::create_directories(root_ / "D" / "ZIEL");
        kofra_test::TempWorld::InstallAllStandins(KOFRA_STANDIN_DIR, root_ / "C" / "PACKER");
        kofra_test::WriteBytes(root_ / "SRC" / "BRIEF.TXT", "Brief\r\n");
        kofra_test::WriteBytes(root_ / "SRC" / "NOTIZ.TXT", "Notiz\r\n");
        kofra_test::SpawnOptions quiet;
        quiet.Cwd = root_ / "SRC";
        quiet.Stdout = "/dev/null";
        ASSERT_EQ(
            kofra_test::Spawn({"/usr/bin/zip", "-q",
                               (root_ / "C" / "Archive 2024" / "MEINE_DATEN_2024.ZIP").string(),
                               "BRIEF.TXT", "NOTIZ.TXT"},
                              quiet),
            0);
    }
    void TearDown() override { world_.reset(); }

    int RunProgram(const std::string& script) {
        const auto run = kofra_test::RunWithTasks(KOFRA_GUI, script, *world_);
        transcript_ = run.Transcript;
        return run.ExitCode;
    }
    std::string D(const std::string& relative) const {
        return kofra_test::ReadBytes(root_ / "D" / relative);
    }

    std::optional<kofra_test::TempWorld> world_;
    fs::path root_;
    std::string transcript_;
};

// The archive dialog offers MEINE_~1.ZIP in C:\ARCHIV~1; unpacked whole, and by a picked
// member from its listing, into D:\ZIEL.
TEST_F(ShortNameEndToEnd, ALongNamedZipIsUnpackedThroughItsShortName) {
    const std::string choose =
        "menu 111\nclick 101\nok\ntype 100 C:\\ARCHIV~1\nok\nok\nselect 101 MEINE_~1.ZIP\nok\n";
    const std::string target = "type 100 D:\\ZIEL\nok\nok\n";
    ASSERT_EQ(RunProgram(choose + "click 103\nok\n" + target + "wait\n"), 0) << transcript_;
    EXPECT_NE(transcript_.find("CD C:\\\\ARCHIV~1"), std::string::npos) << transcript_;
    EXPECT_NE(transcript_.find(" MEINE_~1.ZIP D:\\\\ZIEL\\\\"), std::string::npos) << transcript_;
    EXPECT_NE(transcript_.find("task 1 ended 0"), std::string::npos) << transcript_;
    EXPECT_EQ(D("ZIEL/BRIEF.TXT"), "Brief\r\n");
    EXPECT_EQ(D("ZIEL/NOTIZ.TXT"), "Notiz\r\n");

    fs::remove_all(root_ / "D" / "ZIEL");
    fs::create_directories(root_ / "D" / "ZIEL");
    ASSERT_EQ(RunProgram(choose + "click 101\nok\nselect 101 NOTIZ.TXT\nok\n" + target + "wait\n"),
              0)
        << transcript_;
    EXPECT_EQ(D("ZIEL/NOTIZ.TXT"), "Notiz\r\n");
    EXPECT_FALSE(fs::exists(root_ / "D" / "ZIEL" / "BRIEF.TXT"));
    // The archive itself is still there under its long name.
    EXPECT_TRUE(fs::exists(root_ / "C" / "Archive 2024" / "MEINE_DATEN_2024.ZIP"));
}

}  // namespace
