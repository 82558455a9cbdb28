// "&Packen" end to end: the built program, driven headlessly, runs its batches in DOS
// tasks with the stand-in archivers, and the archives are checked on disk.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dos_pack.h"
#include "support/byte_files.h"
#include "support/program_run.h"
#include "support/temp_world.h"

namespace packtest {
namespace {

namespace fs = std::filesystem;

class EndToEndTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Created here rather than in a constructor, which is why world_ is optional; each test
        // gets its own pair of drives.
        world_.emplace("kofra_h8b_e2e_", kofra_test::DriveFolders{{'C', "C"}, {'D', "D"}});
        root_ = world_->Root();
        fs::create_directories(root_ / "C" / "KOFRA");
        fs::create_directories(root_ / "D" / "ARCHIV");
    }
    void TearDown() override { world_.reset(); }

    // The choice of programs shapes the dialog chain: with DIET present an extra dialog asks for
    // the kind of files, so adding it to a test would shift that script's answers by one dialog.
    void Install(const std::vector<std::string>& programs) {
        kofra_test::TempWorld::InstallStandins(KOFRA_STANDIN_DIR, programs, root_ / "C" / "PACKER");
    }
    // The path is a host path below the root, beginning with the drive's folder: "C/DATEN/A.TXT"
    // is C:\DATEN\A.TXT for the program.
    void Put(const std::string& relative, const std::string& content) {
        kofra_test::WriteBytes(root_ / relative, content);
    }
    static std::string Slurp(const fs::path& p) { return kofra_test::ReadBytes(p); }
    // Runs the program on the script; answers its exit code. The transcript is kept.
    int RunProgram(const std::string& script) {
        const auto run = kofra_test::RunWithTasks(KOFRA_GUI, script, *world_);
        // Replaces the transcript of an earlier run, so a test with two runs searches only the
        // second afterwards.
        transcript_ = run.Transcript;
        return run.ExitCode;
    }
    // Output of a host command on a path of the temporary world.
    static std::string Capture(const std::string& command) { return kofra_test::Capture(command); }
    // The blank before and the line end after keep an exit code such as 10 from matching. One task
    // that ended with 0 is enough.
    bool TaskEndedWell() const { return transcript_.find(" ended 0\n") != std::string::npos; }

    std::optional<kofra_test::TempWorld> world_;
    fs::path root_;
    std::string transcript_;
};

TEST_F(EndToEndTest, PickedFilesMadeSelfExtractingLeaveTheExeAndNoZip) {
    Install({"PKZIP", "ZIP2EXE"});
    Put("C/DATEN/BRIEF.TXT", "Sehr geehrte Damen und Herren\r\n");
    Put("C/DATEN/TABELLE.XLS", "1;2;3\r\n");
    // Each ok closes a dialog, except the first one after a typed folder, which only moves there.
    // The last click, 102 in the PKZIP options, asks for the self-extracting file.
    ASSERT_EQ(RunProgram("menu 110\n"
                         "type 100 C:\\DATEN\nok\nok\n"
                         "click 101\nok\n"
                         "select 101 BRIEF.TXT TABELLE.XLS\nok\n"
                         "click 101\nok\n"
                         "type 100 D:\\ARCHIV\nok\nok\n"
                         "type 100 SICHER\nok\n"
                         "click 102\nok\n"
                         "wait\n"),
              0)
        << transcript_;
    EXPECT_TRUE(TaskEndedWell()) << transcript_;
    const fs::path exe = root_ / "D" / "ARCHIV" / "SICHER.EXE";
    ASSERT_TRUE(fs::exists(exe)) << transcript_;
    // The ZIP is only a step on the way to the EXE, and the batch deletes it once ZIP2EXE has run.
    EXPECT_FALSE(fs::exists(root_ / "D" / "ARCHIV" / "SICHER.ZIP"));
    // unzip can read a self-extracting EXE because it looks for the archive's directory from the
    // end of the file. Its error output is dropped so that it cannot mix with the names.
    const std::string listing = Capture("unzip -Z1 '" + exe.string() + "' 2>/dev/null");
    EXPECT_NE(listing.find("BRIEF.TXT"), std::string::npos) << listing;
    EXPECT_NE(listing.find("TABELLE.XLS"), std::string::npos) << listing;
}

TEST_F(EndToEndTest, WholeTreeGoesIntoOneArjArchive) {
    Install({"ARJ"});
    // One file on each of three levels, so a recursion that stops too early loses a name.
    Put("C/BAUM/EINS.TXT", "eins\r\n");
    Put("C/BAUM/UNTER/ZWEI.TXT", "zwei\r\n");
    Put("C/BAUM/UNTER/TIEF/DREI.TXT", "drei\r\n");
    ASSERT_EQ(RunProgram("menu 110\n"
                         "type 100 C:\\BAUM\nok\nok\n"
                         "click 103\nok\n"  // directory with subdirectories
                         "click 101\nok\n"  // all files
                         "click 102\nok\n"  // ARJ
                         "type 100 D:\\ARCHIV\nok\nok\n"
                         "type 100 BAUM\nok\n"
                         "ok\n"
                         "wait\n"),
              0)
        << transcript_;
    const fs::path arj = root_ / "D" / "ARCHIV" / "BAUM.ARJ";
    ASSERT_TRUE(fs::exists(arj)) << transcript_;
    const std::string listing = Capture("arj l '" + arj.string() + "' 2>/dev/null");
    // Only the bare names are looked for, which leaves open how the listing shows their folders.
    for (const char* name : {"EINS.TXT", "ZWEI.TXT", "DREI.TXT"})
        EXPECT_NE(listing.find(name), std::string::npos) << name << "\n" << listing;
}

TEST_F(EndToEndTest, FreshenUpdatesOnlyWhatTheArchiveHolds) {
    Install({"PKZIP"});
    Put("C/DATEN/A.TXT", "alt\r\n");
    // The script is split around the file selection because that step and the final options differ
    // between the two runs, while the rest must stay the same to reach the same archive.
    const std::string pack =
        "menu 110\n"
        "type 100 C:\\DATEN\nok\nok\n"
        "click 101\nok\n";
    const std::string target =
        "click 101\nok\n"
        "type 100 D:\\ARCHIV\nok\nok\n"
        "type 100 FRISCH\nok\n";
    ASSERT_EQ(RunProgram(pack + "select 101 A.TXT\nok\n" + target + "ok\nwait\n"), 0)
        << transcript_;
    const fs::path zip = root_ / "D" / "ARCHIV" / "FRISCH.ZIP";
    ASSERT_TRUE(fs::exists(zip)) << transcript_;

    Put("C/DATEN/A.TXT", "neu\r\n");
    // ZIP stores times in steps of two seconds, so a file rewritten at once could look as old as
    // its archived copy and be passed over. Five minutes ahead makes it clearly newer.
    fs::last_write_time(root_ / "C" / "DATEN" / "A.TXT",
                        fs::file_time_type::clock::now() + std::chrono::minutes(5));
    // Selected along with A.TXT but not in the archive yet, so Freshen has to leave it out.
    Put("C/DATEN/B.TXT", "neu dazu\r\n");
    ASSERT_EQ(RunProgram(pack + "select 101 A.TXT B.TXT\nok\n" + target +
                         "click 103\nok\nwait\n"),  // Freshen
              0)
        << transcript_;
    // The switch is checked in the transcript, where a backslash is written twice.
    EXPECT_NE(transcript_.find(" -F D:\\\\ARCHIV\\\\FRISCH "), std::string::npos) << transcript_;
    EXPECT_EQ(Capture("unzip -p '" + zip.string() + "' A.TXT"), "neu\r\n");
    // Compared as a whole: a second name would mean that Freshen had added B.TXT.
    EXPECT_EQ(Capture("unzip -Z1 '" + zip.string() + "'"), "A.TXT\n");
}

TEST_F(EndToEndTest, DietCompressesExeFilesInPlace) {
    Install({"DIET", "PKZIP"});
    std::string image;
    // Repeated text, so that there is something to compress.
    for (int i = 0; i < 200; ++i)
        image += "Dieses Programm laeuft unter DOS. ";
    const std::string prog = kofra_test::DosExe(image);
    const std::string tool = kofra_test::DosExe(std::string(4000, 'T'));
    Put("C/EXE/PROG.EXE", prog);
    Put("C/EXE/TOOL.EXE", tool);
    Put("C/EXE/LIESMICH.TXT", std::string(3000, 'L'));
    // The EXE branch ends with the file selection: no target folder and no archive name are asked
    // for, since the programs are replaced where they lie.
    ASSERT_EQ(RunProgram("menu 110\n"
                         "type 100 C:\\EXE\nok\nok\n"
                         "click 102\nok\n"  // only EXE files
                         "select 101 PROG.EXE TOOL.EXE\nok\n"
                         "wait\n"),
              0)
        << transcript_;
    const std::string packedProg = Slurp(root_ / "C" / "EXE" / "PROG.EXE");
    const std::string packedTool = Slurp(root_ / "C" / "EXE" / "TOOL.EXE");
    ASSERT_EQ(standin::PackerOf(packedProg), 1) << transcript_;
    ASSERT_EQ(standin::PackerOf(packedTool), 1);
    // Being smaller or marked as packed is not enough; unpacking must give back the original byte
    // for byte.
    EXPECT_EQ(standin::UnpackDosProgram(packedProg), prog);
    EXPECT_EQ(standin::UnpackDosProgram(packedTool), tool);
    // Lies in the same folder but was not selected, so it must not change.
    EXPECT_EQ(Slurp(root_ / "C" / "EXE" / "LIESMICH.TXT"), std::string(3000, 'L'));
}

TEST_F(EndToEndTest, AFileNamedLikeASwitchIsLeftOutAndMovesNothing) {
    Install({"PKZIP"});
    Put("C/DATEN/BRIEF.TXT", "Brief\r\n");
    // On a PKZIP command line this name would be read as the switch -M, which moves files into the
    // archive and so removes them from the disk.
    Put("C/DATEN/-M.TXT", "kein Schalter\r\n");
    ASSERT_EQ(RunProgram("menu 110\n"
                         "type 100 C:\\DATEN\nok\nok\n"
                         "click 101\nok\n"
                         "select 101 -M.TXT BRIEF.TXT\nok\n"
                         "click 101\nok\n"
                         "type 100 D:\\ARCHIV\nok\nok\n"
                         "type 100 SICHER\nok\n"
                         "ok\n"
                         "wait\n"),
              0)
        << transcript_;
    EXPECT_TRUE(TaskEndedWell()) << transcript_;
    EXPECT_NE(transcript_.find("msg \"Name beginnt wie ein Schalter und wird übergangen: -M.TXT\""),
              std::string::npos)
        << transcript_;
    // "Add" stayed "add": both files are where they were.
    EXPECT_EQ(Slurp(root_ / "C" / "DATEN" / "BRIEF.TXT"), "Brief\r\n");
    EXPECT_EQ(Slurp(root_ / "C" / "DATEN" / "-M.TXT"), "kein Schalter\r\n");
    const std::string listing =
        Capture("unzip -Z1 '" + (root_ / "D" / "ARCHIV" / "SICHER.ZIP").string() + "' 2>/dev/null");
    // The exact listing shows that the other selected file was still packed and that the skipped
    // one did not get in.
    EXPECT_EQ(listing, "BRIEF.TXT\n");
}

}  // namespace
}  // namespace packtest
