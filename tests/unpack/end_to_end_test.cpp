// "&Entpacken" end to end: the built program, driven headlessly, runs its listing and
// extraction batches in DOS tasks with the stand-ins, and the unpacked files are checked
// on disk.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/byte_files.h"
#include "support/program_run.h"
#include "support/temp_world.h"

namespace unpacktest {
namespace {

namespace fs = std::filesystem;

class UnpackEndToEnd : public ::testing::Test {
  protected:
    void SetUp() override {
        world_.emplace("kofra_h10_e2e_", kofra_test::DriveFolders{{'C', "C"}, {'D', "D"}});
        root_ = world_->Root();
        fs::create_directories(root_ / "C" / "KOFRA");
        fs::create_directories(root_ / "C" / "ARCH");
        // Every stand-in in C:\PACKER, where the program's disk search finds them.
        kofra_test::TempWorld::InstallAllStandins(KOFRA_STANDIN_DIR, root_ / "C" / "PACKER");
    }
    void TearDown() override { world_.reset(); }

    void Put(const std::string& relative, const std::string& content) {
        kofra_test::WriteBytes(root_ / relative, content);
    }
    static std::string Slurp(const fs::path& p) { return kofra_test::ReadBytes(p); }

    // Runs `program` with `args` and `env` added to this process's environment, in host
    // directory `cwd`; answers the exit code. What the tools print is of no interest here.
    static int Spawn(const std::vector<std::string>& args,
                     const std::map<std::string, std::string>& env, const fs::path& cwd) {
        kofra_test::SpawnOptions options;
        options.Cwd = cwd;
        options.Stdout = "/dev/null";
        options.Env = env;
        return kofra_test::Spawn(args, options);
    }

    // Makes an input with a stand-in, as a DOS task would start it in `dosDir` of C:.
    int Standin(const std::string& name, const std::vector<std::string>& args,
                const std::string& dosDir) {
        std::vector<std::string> argv = {(root_ / "C" / "PACKER" / (name + ".EXE")).string()};
        argv.insert(argv.end(), args.begin(), args.end());
        return Spawn(argv,
                     {{"KOFRA_DRIVE_C", (root_ / "C").string()},
                      {"KOFRA_DRIVE_D", (root_ / "D").string()},
                      {"KOFRA_CWD", "C:\\" + dosDir},
                      {"KOFRA_CWD_C", "C:\\" + dosDir},
                      {"KOFRA_ENV_PATH", "C:\\PACKER"}},
                     root_ / "C" / dosDir);
    }

    // Runs the program headlessly on the script with WinExec starting the DOS tasks.
    int RunProgram(const std::string& script) {
        const auto run = kofra_test::RunWithTasks(KOFRA_GUI, script, *world_);
        transcript_ = run.Transcript;
        return run.ExitCode;
    }
    // The script that picks `program` (radio) and the archive `archive` of C:\ARCH.
    static std::string Choose(const std::string& radio, const std::string& archive,
                              const std::string& dir = "C:\\ARCH") {
        return "menu 111\nclick " + radio + "\nok\ntype 100 " + dir + "\nok\nok\nselect 101 " +
               archive + "\nok\n";
    }
    // HOLENACHENTPACKPFAD moved into `dir` and confirmed.
    static std::string Target(const std::string& dir) { return "type 100 " + dir + "\nok\nok\n"; }
    // Every DOS task the run started ended with 0.
    void ExpectTasksEndedWell(std::size_t tasks) const {
        std::size_t ended = 0;
        for (std::size_t p = transcript_.find("\ntask "); p != std::string::npos;
             p = transcript_.find("\ntask ", p + 1)) {
            ++ended;
            const std::size_t end = transcript_.find('\n', p + 1);
            EXPECT_TRUE(transcript_.substr(p, end - p).ends_with(" ended 0")) << transcript_;
        }
        EXPECT_EQ(ended, tasks) << transcript_;
    }
    std::string D(const std::string& relative) const { return Slurp(root_ / "D" / relative); }

    std::optional<kofra_test::TempWorld> world_;
    fs::path root_;
    std::string transcript_;
};

TEST_F(UnpackEndToEnd, AWholeZipArchiveGoesIntoTheTargetWithItsDirectories) {
    Put("C/SRC/A.TXT", "eins\r\n");
    Put("C/SRC/SUB/B.TXT", "zwei\r\n");
    ASSERT_EQ(Spawn({"/usr/bin/zip", "-qr", (root_ / "C/ARCH/W.ZIP").string(), "A.TXT", "SUB"}, {},
                    root_ / "C" / "SRC"),
              0);
    fs::create_directories(root_ / "D" / "ZIEL");
    ASSERT_EQ(
        RunProgram(Choose("101", "W.ZIP") + "click 103\nok\n" + Target("D:\\ZIEL") + "wait\n"), 0)
        << transcript_;
    ExpectTasksEndedWell(1);
    EXPECT_EQ(D("ZIEL/A.TXT"), "eins\r\n");
    EXPECT_EQ(D("ZIEL/SUB/B.TXT"), "zwei\r\n");
}

TEST_F(UnpackEndToEnd, PickedMembersOfArjLzhAndZipArchivesAreExtractedAlone) {
    Put("C/SRC/BRIEF.TXT", "Brief\r\n");
    Put("C/SRC/TABELLE.XLS", "1;2\r\n");
    Put("C/SRC/NOTIZ.TXT", "Notiz\r\n");
    Put("C/SRC/100%.TXT", "Prozent\r\n");
    ASSERT_EQ(Spawn({"/usr/bin/arj", "a", "-y", (root_ / "C/ARCH/P.ARJ").string(), "BRIEF.TXT",
                     "TABELLE.XLS", "NOTIZ.TXT"},
                    {}, root_ / "C" / "SRC"),
              0);
    ASSERT_EQ(
        Standin("LHA", {"a", "C:\\ARCH\\T.LZH", "BRIEF.TXT", "TABELLE.XLS", "NOTIZ.TXT"}, "SRC"),
        0);
    ASSERT_EQ(
        Spawn({"/usr/bin/zip", "-q", (root_ / "C/ARCH/Z.ZIP").string(), "100%.TXT", "TABELLE.XLS"},
              {}, root_ / "C" / "SRC"),
        0);
    for (const char* dir : {"ARJ", "LZH", "ZIP"})
        fs::create_directories(root_ / "D" / dir);
    ASSERT_EQ(
        RunProgram(Choose("102", "P.ARJ") + "click 101\nok\n" +
                   "select 101 \" BRIEF.TXT\" \" NOTIZ.TXT\"\nok\n" + Target("D:\\ARJ") + "wait\n" +
                   Choose("104", "T.LZH") + "click 101\nok\n" + "select 101 TABELLE.XLS\nok\n" +
                   Target("D:\\LZH") + "wait\n" + Choose("101", "Z.ZIP") + "click 101\nok\n" +
                   "select 101 100%.TXT\nok\n" + Target("D:\\ZIP") + "wait\n"),
        0)
        << transcript_;
    // Three listings, three extractions.
    ExpectTasksEndedWell(6);
    EXPECT_EQ(D("ARJ/BRIEF.TXT"), "Brief\r\n");
    EXPECT_EQ(D("ARJ/NOTIZ.TXT"), "Notiz\r\n");
    EXPECT_FALSE(fs::exists(root_ / "D" / "ARJ" / "TABELLE.XLS"));
    EXPECT_EQ(D("LZH/TABELLE.XLS"), "1;2\r\n");
    EXPECT_FALSE(fs::exists(root_ / "D" / "LZH" / "BRIEF.TXT"));
    EXPECT_EQ(D("ZIP/100%.TXT"), "Prozent\r\n");
    EXPECT_FALSE(fs::exists(root_ / "D" / "ZIP" / "TABELLE.XLS"));
}

TEST_F(UnpackEndToEnd, AMaskTakesOnlyTheMatchingMembersOfAnSqzArchive) {
    Put("C/SRC/A.TXT", "a\r\n");
    Put("C/SRC/B.TXT", "b\r\n");
    Put("C/SRC/C.DOC", "c\r\n");
    ASSERT_EQ(Standin("SQZ", {"A", "C:\\ARCH\\S.SQZ", "*.*"}, "SRC"), 0);
    fs::create_directories(root_ / "D" / "ZIEL");
    ASSERT_EQ(RunProgram(Choose("105", "S.SQZ") + "click 102\nok\ntype 100 *.TXT\nok\n" +
                         Target("D:\\ZIEL") + "wait\n"),
              0)
        << transcript_;
    ExpectTasksEndedWell(1);
    EXPECT_EQ(D("ZIEL/A.TXT"), "a\r\n");
    EXPECT_EQ(D("ZIEL/B.TXT"), "b\r\n");
    EXPECT_FALSE(fs::exists(root_ / "D" / "ZIEL" / "C.DOC"));
}

TEST_F(UnpackEndToEnd, UncrushFindsItsCompanionThroughTheBatchesPath) {
    Put("C/SRC/EINS.TXT", "eins\r\n");
    Put("C/SRC/ZWEI.TXT", "zwei\r\n");
    ASSERT_EQ(Standin("CRUSH", {"C:\\ARCH\\KR", "EINS.TXT", "ZWEI.TXT"}, "SRC"), 0);
    ASSERT_TRUE(fs::exists(root_ / "C" / "ARCH" / "KR.ZIP"));
    fs::create_directories(root_ / "D" / "ZIEL");
    // CRUSH's companion is PKZIP by default, so UNCRUSH uses PKUNZIP.
    ASSERT_EQ(RunProgram("menu 111\nclick 106\nok\n"
                         "ok\n"  // WELCHER_ENTPACKER_FUER_CRUSH keeps PKUNZIP
                         "type 100 C:\\ARCH\nok\nok\nselect 101 KR.ZIP\nok\n"
                         "click 102\nok\n" +
                         Target("D:\\ZIEL") + "wait\n"),
              0)
        << transcript_;
    ExpectTasksEndedWell(1);
    EXPECT_NE(transcript_.find("SET PATH=C:\\\\PACKER\\\\"), std::string::npos) << transcript_;
    EXPECT_EQ(D("ZIEL/EINS.TXT"), "eins\r\n");
    EXPECT_EQ(D("ZIEL/ZWEI.TXT"), "zwei\r\n");
}

TEST_F(UnpackEndToEnd, DietAndLzexeFilesAreRestoredByteForByte) {
    std::string dietOriginal = "MZ";
    std::string lzOriginal = "MZ";
    for (int i = 0; i < 300; ++i) {
        dietOriginal += "Dieses Programm laeuft unter DOS. " + std::to_string(i);
        lzOriginal += "Ein anderes Programm, mit LZEXE gepackt. " + std::to_string(i % 7);
    }
    Put("C/EXE/PROG.EXE", dietOriginal);
    Put("C/EXE/TOOL.EXE", dietOriginal + "zwei");
    Put("C/LZ/LZPROG.EXE", lzOriginal);
    ASSERT_EQ(Standin("DIET", {"-G", "PROG.EXE", "TOOL.EXE"}, "EXE"), 0);
    ASSERT_EQ(Standin("LZEXE", {"LZPROG.EXE"}, "LZ"), 0);
    ASSERT_NE(Slurp(root_ / "C" / "EXE" / "PROG.EXE"), dietOriginal);
    ASSERT_NE(Slurp(root_ / "C" / "LZ" / "LZPROG.EXE"), lzOriginal);
    ASSERT_EQ(RunProgram(Choose("107", "PROG.EXE TOOL.EXE", "C:\\EXE") + "wait\n" +
                         Choose("108", "LZPROG.EXE", "C:\\LZ") + "wait\n"),
              0)
        << transcript_;
    ExpectTasksEndedWell(2);
    EXPECT_EQ(Slurp(root_ / "C" / "EXE" / "PROG.EXE"), dietOriginal);
    EXPECT_EQ(Slurp(root_ / "C" / "EXE" / "TOOL.EXE"), dietOriginal + "zwei");
    EXPECT_EQ(Slurp(root_ / "C" / "LZ" / "LZPROG.EXE"), lzOriginal);
}

// The entries of list box 101 in the first state line of DATEIEN_AUS_ARCHIV_WAEHLEN, as
// script arguments in quotes.
std::string MemberArguments(const std::string& transcript) {
    const std::string state = "state DATEIEN_AUS_ARCHIV_WAEHLEN ";
    std::size_t p = transcript.find(state);
    p = p == std::string::npos ? p : transcript.find("\"items\":[", p);
    if (p == std::string::npos)
        return {};
    std::string out;
    p += 9;
    while (p < transcript.size() && transcript[p] == '"') {
        std::string item;  // kept escaped: the script reads \\ and \" as the transcript writes them
        for (++p; p < transcript.size() && transcript[p] != '"'; ++p) {
            item += transcript[p];
            if (transcript[p] == '\\')
                item += transcript[++p];
        }
        out += " \"" + item + "\"";
        p += 2;  // the closing quote and the comma (or the bracket)
    }
    return out;
}

TEST_F(UnpackEndToEnd, HostileMemberNamesOfAZipAreListedButNothingLandsOutsideTheTarget) {
    Put("C/DATEN/BRIEF.TXT", "Brief\r\n");
    // Members that would be read as switches, targets or a second line (made with
    // Python's zipfile, each holding "von " and its name).
    fs::copy_file(fs::path(KOFRA_UNPACK_FIXTURES) / "hostile_members.zip",
                  root_ / "C" / "ARCH" / "H.ZIP");
    fs::create_directories(root_ / "D" / "ZIEL");
    // The first run only looks at the listing, the second picks every entry of it.
    ASSERT_EQ(RunProgram(Choose("101", "H.ZIP") + "click 101\nok\ncancel\n"), 0) << transcript_;
    const std::string members = MemberArguments(transcript_);
    ASSERT_NE(members.find("GUT.TXT"), std::string::npos) << transcript_;
    ASSERT_EQ(RunProgram(Choose("101", "H.ZIP") + "click 101\nok\nselect 101" + members + "\nok\n" +
                         Target("D:\\ZIEL") + "wait\n"),
              0)
        << transcript_;
    ExpectTasksEndedWell(2);
    EXPECT_NE(transcript_.find("msg \"Befehlszeile \\\"C:\\\\PACKER\\\\PKUNZIP.EXE  -e  H.ZIP  "
                               "GUT.TXT  D:\\\\ZIEL\\\\\\\" vorbereitet\""),
              std::string::npos)
        << transcript_;
    std::size_t leftOut = 0;
    for (std::size_t p = transcript_.find(" wird übergangen: "); p != std::string::npos;
         p = transcript_.find(" wird übergangen: ", p + 1))
        ++leftOut;
    EXPECT_EQ(leftOut, 8u) << transcript_;

    // The user's files are as they were, and only the target gained a file.
    EXPECT_EQ(Slurp(root_ / "C" / "DATEN" / "BRIEF.TXT"), "Brief\r\n");
    EXPECT_EQ(D("ZIEL/GUT.TXT"), "von GUT.TXT");
    for (const char* drive : {"C", "D"}) {
        for (const auto& e : fs::recursive_directory_iterator(root_ / drive)) {
            if (!e.is_regular_file())
                continue;
            const std::string f = fs::relative(e.path(), root_).string();
            EXPECT_TRUE(f.starts_with("C/PACKER/") || f.starts_with("C/KOFRA/") ||
                        f == "C/ARCH/H.ZIP" || f == "C/DATEN/BRIEF.TXT" || f == "D/ZIEL/GUT.TXT")
                << f;
        }
    }
    for (const auto& e : fs::directory_iterator(root_ / "C" / "KOFRA")) {
        const std::string name = e.path().filename().string();
        EXPECT_TRUE(name.starts_with("KOFRAGUI.") || name.starts_with("WDA_SIND.") ||
                    name.starts_with("{TEMP}") || name.starts_with("PROTOKOL."))
            << name;
    }
}

}  // namespace
}  // namespace unpacktest
