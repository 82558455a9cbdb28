// "&Konvertieren" end to end: the built program, driven headlessly, runs its conversion
// batches in DOS tasks with the stand-in archivers and ZAPTREE, and the new archives are
// checked on disk with the host tools.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/byte_files.h"
#include "support/program_run.h"
#include "support/temp_world.h"

namespace converttest {
namespace {

namespace fs = std::filesystem;

// Each test lays out source files on the host, packs them with a host tool, drives the program
// once through RunProgram and then checks both the disk and the transcript. Find reads the
// transcript that RunProgram stores, so it has nothing to search before that call.
class EndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        world_.emplace("kofra_h11_e2e_", kofra_test::DriveFolders{{'C', "C"}, {'D', "D"}});
        root_ = world_->Root();
        // The directories come first because copy_file does not create the parent of its target.
        fs::create_directories(root_ / "C" / "KOFRA");
        fs::create_directories(root_ / "D" / "ARCH");
        fs::copy_file(KOFRA_ZAPTREE, root_ / "C" / "KOFRA" / "ZAPTREE.EXE");
        kofra_test::TempWorld::InstallStandins(
            KOFRA_STANDIN_DIR, {"PKZIP", "PKUNZIP", "ZIP2EXE", "ARJ"}, root_ / "C" / "PACKER");
    }
    void TearDown() override { world_.reset(); }

    void Put(const fs::path& p, const std::string& content) { kofra_test::WriteBytes(p, content); }
    static std::string Slurp(const fs::path& p) { return kofra_test::ReadBytes(p); }
    // Runs a host program with an argument vector in `dir`; answers its exit code.
    static int Spawn(const std::vector<std::string>& args, const fs::path& dir,
                     const fs::path& output = "/dev/null") {
        kofra_test::SpawnOptions options;
        options.Cwd = dir;
        options.Stdout = output;
        // Callers give bare tool names such as unzip or arj, so the search path is needed to find
        // them.
        options.SearchPath = true;
        return kofra_test::Spawn(args, options);
    }
    // The member names of a ZIP file (a self-extracting one too), sorted.
    std::vector<std::string> ZipMembers(const fs::path& zip) {
        // The listing goes beside the drive folders C and D, not into them, so it never turns up
        // among the files of a DOS drive.
        const fs::path out = root_ / "members.txt";
        // The exit code is not looked at; a listing that fails shows only as a mismatch in the
        // caller's comparison.
        Spawn({"unzip", "-Z1", zip.string()}, root_, out);
        std::vector<std::string> names;
        std::ifstream in(out);
        // A name ending in a slash is a directory entry and is dropped: SUB/ and SUB/B.TXT give
        // just SUB/B.TXT.
        for (std::string line; std::getline(in, line);)
            if (!line.empty() && line.back() != '/')
                names.push_back(line);
        std::sort(names.begin(), names.end());
        return names;
    }
    // Makes an ARJ archive in D:\ARCH of the files below `source`, with their paths.
    void MakeArj(const std::string& name, const fs::path& source) {
        // Running inside the source directory keeps the stored paths relative to it. A failed
        // ASSERT leaves only this helper, so the calling test still goes on.
        ASSERT_EQ(
            Spawn({"arj", "a", "-r", "-y", (root_ / "D" / "ARCH" / name).string(), "*.*"}, source),
            0);
    }
    int RunProgram(const std::string& script) {
        const auto run = kofra_test::RunWithTasks(KOFRA_GUI, script, *world_);
        // Each run replaces the transcript of the one before.
        transcript_ = run.Transcript;
        return run.ExitCode;
    }
    bool ScratchDirExists() const {
        for (const auto& e : fs::directory_iterator(root_ / "C")) {
            std::string n = e.path().filename().string();
            // Capitals make the comparison independent of the case the directory has on the host.
            // The cast is needed because toupper is undefined for negative char values.
            for (char& c : n)
                c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (n == "TEMP{KF}")
                return true;
        }
        return false;
    }
    std::size_t Find(const std::string& text, std::size_t from = 0) const {
        return transcript_.find(text, from);
    }

    // Optional because the world is built in SetUp, not with the fixture; it holds a value only
    // until TearDown.
    std::optional<kofra_test::TempWorld> world_;
    fs::path root_;
    std::string transcript_;
};

TEST_F(EndToEndTest, TwoArjArchivesBecomeZipArchivesOneAfterTheOther) {
    const fs::path eins = root_ / "src" / "EINS";
    Put(eins / "A.TXT", "erste Datei\r\n");
    Put(eins / "SUB" / "B.TXT", "zweite Datei, im Unterverzeichnis\r\n");
    const fs::path zwei = root_ / "src" / "ZWEI";
    Put(zwei / "C.TXT", "dritte\r\n");
    Put(zwei / "D.DAT", std::string(5000, 'd'));
    MakeArj("EINS.ARJ", eins);
    MakeArj("ZWEI.ARJ", zwei);

    ASSERT_EQ(RunProgram("menu 112\n"
                         "click 102\nok\n"  // from ARJ
                         "click 101\nok\n"  // into another format
                         "click 101\nok\n"  // ZIP
                         "type 100 D:\\ARCH\nok\nok\n"
                         "select 101 EINS.ARJ ZWEI.ARJ\nok\n"
                         "wait\n"),
              0)
        << transcript_;

    // The slash in SUB/B.TXT proves that the subdirectory survives unpacking and repacking.
    EXPECT_EQ(ZipMembers(root_ / "D" / "ARCH" / "EINS.ZIP"),
              (std::vector<std::string>{"A.TXT", "SUB/B.TXT"}))
        << transcript_;
    EXPECT_EQ(ZipMembers(root_ / "D" / "ARCH" / "ZWEI.ZIP"),
              (std::vector<std::string>{"C.TXT", "D.DAT"}));
    // Converting adds the new archive and leaves the source archive in place.
    EXPECT_TRUE(fs::exists(root_ / "D" / "ARCH" / "EINS.ARJ"));
    EXPECT_FALSE(ScratchDirExists());

    // The second batch was started only after the first task had ended.
    const std::size_t firstExec = Find("exec ");
    const std::size_t firstEnded = Find("task 1 ended 0");
    const std::size_t waiting = Find("Warte auf das Ende der Konvertierung von ZWEI.ARJ ...");
    // Starting one past the first match finds the next one. If there was no first match, npos + 1
    // wraps to 0 and the search again gives npos.
    const std::size_t secondExec = Find("exec ", firstExec + 1);
    // npos is the largest size_t, so a missing text on the right of EXPECT_LT would pass
    // unnoticed; both right-hand offsets are therefore asserted first. A missing waiting message
    // is on the left and fails by itself.
    ASSERT_NE(secondExec, std::string::npos) << transcript_;
    ASSERT_NE(firstEnded, std::string::npos) << transcript_;
    EXPECT_LT(firstEnded, secondExec) << transcript_;
    EXPECT_LT(waiting, firstEnded) << transcript_;
    EXPECT_NE(Find("task 2 ended 0"), std::string::npos) << transcript_;
}

TEST_F(EndToEndTest, ZipArchiveBecomesSelfExtracting) {
    const fs::path data = root_ / "src" / "DATEN";
    Put(data / "BRIEF.TXT", "Sehr geehrte Damen und Herren\r\n");
    Put(data / "LISTE.TXT", "1;2;3\r\n");
    // Bare file names, given from within their directory, put the members at the top level of the
    // archive.
    ASSERT_EQ(
        Spawn({"zip", "-q", (root_ / "D" / "ARCH" / "POST.ZIP").string(), "BRIEF.TXT", "LISTE.TXT"},
              data),
        0);

    ASSERT_EQ(RunProgram("menu 112\n"
                         "click 101\nok\n"  // from ZIP
                         "click 102\nok\n"  // self-extracting
                         "type 100 D:\\ARCH\nok\nok\n"
                         "select 101 POST.ZIP\nok\n"
                         "wait\n"),
              0)
        << transcript_;
    const fs::path exe = root_ / "D" / "ARCH" / "POST.EXE";
    ASSERT_TRUE(fs::exists(exe)) << transcript_;
    // unzip can list the program file because a ZIP directory is located from the end of the file,
    // whatever precedes it.
    EXPECT_EQ(ZipMembers(exe), (std::vector<std::string>{"BRIEF.TXT", "LISTE.TXT"}));
    EXPECT_NE(Find("task 1 ended 0"), std::string::npos) << transcript_;
}

// What a conversion broken off left in C:\TEMP{KF} never gets into another archive.
TEST_F(EndToEndTest, AScratchDirLeftOverStopsTheConversionAndStays) {
    Put(root_ / "src" / "EINS" / "A.TXT", "erste Datei\r\n");
    MakeArj("EINS.ARJ", root_ / "src" / "EINS");
    Put(root_ / "C" / "TEMP{KF}" / "FREMD.TXT", "aus einem anderen Archiv");

    // Refusing the conversion is no program failure: the exit code is still 0.
    ASSERT_EQ(RunProgram("menu 112\n"
                         "click 102\nok\n"  // from ARJ
                         "click 101\nok\n"  // into another format
                         "click 101\nok\n"  // ZIP
                         "type 100 D:\\ARCH\nok\nok\n"
                         "select 101 EINS.ARJ\nok\n"
                         "wait\n"),
              0)
        << transcript_;
    EXPECT_FALSE(fs::exists(root_ / "D" / "ARCH" / "EINS.ZIP"));
    EXPECT_EQ(Find("exec "), std::string::npos);
    // The message shows that the run got as far as the scratch directory check; the absent archive
    // and batch alone would also fit a script that stopped earlier.
    EXPECT_NE(Find("besteht bereits, wohl von einer abgebrochenen Konvertierung."),
              std::string::npos);
    // Comparing the content shows that the leftover file was neither removed nor overwritten.
    EXPECT_EQ(Slurp(root_ / "C" / "TEMP{KF}" / "FREMD.TXT"), "aus einem anderen Archiv");
}

}  // namespace
}  // namespace converttest
