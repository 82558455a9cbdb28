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
    // The end codes of the DOS tasks the run started, in the order they ended.
    std::vector<std::string> TaskEnds() const {
        std::vector<std::string> codes;
        for (std::size_t p = transcript_.find("\ntask "); p != std::string::npos;
             p = transcript_.find("\ntask ", p + 1)) {
            const std::size_t end = transcript_.find('\n', p + 1);
            const std::string line = transcript_.substr(p, end - p);
            codes.push_back(line.substr(line.rfind(' ') + 1));
        }
        return codes;
    }
    // Every DOS task the run started ended with 0.
    void ExpectTasksEndedWell(std::size_t tasks) const {
        EXPECT_EQ(TaskEnds(), std::vector<std::string>(tasks, "0")) << transcript_;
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
                   "select 101 100%.TXT TABELLE.XLS\nok\n" + Target("D:\\ZIP") + "wait\n"),
        0)
        << transcript_;
    // Three listings, three extractions; the last leaves out the name the DOS world cannot
    // show and fails for it.
    EXPECT_EQ(TaskEnds(), (std::vector<std::string>{"0", "0", "0", "0", "0", "1"})) << transcript_;
    EXPECT_EQ(D("ARJ/BRIEF.TXT"), "Brief\r\n");
    EXPECT_EQ(D("ARJ/NOTIZ.TXT"), "Notiz\r\n");
    EXPECT_FALSE(fs::exists(root_ / "D" / "ARJ" / "TABELLE.XLS"));
    EXPECT_EQ(D("LZH/TABELLE.XLS"), "1;2\r\n");
    EXPECT_FALSE(fs::exists(root_ / "D" / "LZH" / "BRIEF.TXT"));
    EXPECT_FALSE(fs::exists(root_ / "D" / "ZIP" / "100%.TXT"));
    EXPECT_EQ(D("ZIP/TABELLE.XLS"), "1;2\r\n");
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
    std::string dietImage, lzImage;
    for (int i = 0; i < 300; ++i) {
        dietImage += "Dieses Programm laeuft unter DOS. " + std::to_string(i);
        lzImage += "Ein anderes Programm, mit LZEXE gepackt. " + std::to_string(i % 7);
    }
    const std::string dietOriginal = kofra_test::DosExe(dietImage);
    const std::string lzOriginal = kofra_test::DosExe(lzImage);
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
    // Every listed name but GUT.TXT is left out with a line of its own. (The archiver lists
    // names ending in a backslash as directories, not as members.)
    std::size_t listed = 0;
    for (std::size_t p = members.find(" \""); p != std::string::npos;
         p = members.find(" \"", p + 1))
        ++listed;
    ASSERT_GE(listed, 5u) << members;
    std::size_t leftOut = 0;
    for (std::size_t p = transcript_.find(" wird übergangen: "); p != std::string::npos;
         p = transcript_.find(" wird übergangen: ", p + 1))
        ++leftOut;
    EXPECT_EQ(leftOut, listed - 1) << transcript_;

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

// An LZH archive of another writer with directory entries and a link: only its file is
// offered, and picked it comes out.
TEST_F(UnpackEndToEnd, AnLzhArchiveOffersItsFilesButNotItsDirectoriesOrLinks) {
    const fs::path foreign = fs::path(KOFRA_FOREIGN_DIR) / "lzh";
    const std::string dirs = Slurp(foreign / "lha_osk_201" / "h2_subdir.lzh");
    const std::string link = Slurp(foreign / "lha_unix114i" / "h1_symlink.lzh");
    // One archive of both: the first one's members without its end mark, then the second.
    ASSERT_FALSE(dirs.empty() || link.empty());
    Put("C/ARCH/T.LZH", dirs.substr(0, dirs.size() - 1) + link);
    fs::create_directories(root_ / "D" / "ZIEL");
    ASSERT_EQ(RunProgram(Choose("104", "T.LZH") + "click 101\nok\ncancel\n"), 0) << transcript_;
    const std::string members = MemberArguments(transcript_);
    EXPECT_EQ(members, " \"subdir\\\\subdir2\\\\hello.txt\"") << transcript_;
    ASSERT_EQ(RunProgram(Choose("104", "T.LZH") + "click 101\nok\nselect 101" + members + "\nok\n" +
                         Target("D:\\ZIEL") + "wait\n"),
              0)
        << transcript_;
    ExpectTasksEndedWell(2);
    EXPECT_EQ(D("ZIEL/hello.txt"), "hello world\n");
}

TEST_F(UnpackEndToEnd, AnArjArchiveOfTwelveHundredMembersIsListedAndPickedWhole) {
    std::string names;
    for (int i = 1; i <= 1200; ++i) {
        const std::string number = std::to_string(i);
        const std::string name = "F" + std::string(5 - number.size(), '0') + number + ".TXT";
        Put("C/SRC/" + name, "Datei " + number + "\r\n");
    }
    ASSERT_EQ(Standin("ARJ", {"a", "C:\\ARCH\\BIG.ARJ", "*.TXT"}, "SRC"), 0);
    fs::create_directories(root_ / "D" / "ZIEL");
    ASSERT_EQ(RunProgram(Choose("102", "BIG.ARJ") + "click 101\nok\n" +
                         "select 101 \" F00001.TXT\" \" F00999.TXT\" \" F01000.TXT\" \" "
                         "F01200.TXT\"\nok\n" +
                         Target("D:\\ZIEL") + "wait\n"),
              0)
        << transcript_;
    ExpectTasksEndedWell(2);
    // Every member is offered under its name alone, the thousandth and later ones too.
    const std::string members = MemberArguments(transcript_);
    std::size_t offered = 0;
    for (std::size_t p = members.find(" \" F"); p != std::string::npos;
         p = members.find(" \" F", p + 1))
        ++offered;
    EXPECT_EQ(offered, 1200u);
    EXPECT_EQ(members.find(')'), std::string::npos);
    for (const char* name : {"F00001.TXT", "F00999.TXT", "F01000.TXT", "F01200.TXT"})
        EXPECT_EQ(D(std::string("ZIEL/") + name),
                  "Datei " + std::to_string(std::stoi(std::string(name).substr(1, 5))) + "\r\n");
    std::size_t extracted = 0;
    for (const auto& e : fs::directory_iterator(root_ / "D" / "ZIEL"))
        extracted += e.is_regular_file();
    EXPECT_EQ(extracted, 4u);
}

// A listing that fails: the message names the archive and the code the listing task ended
// with, the picker offers nothing, and no extraction batch follows.
class FailedListing : public UnpackEndToEnd {
  protected:
    // Puts a small host program of the test's own in place of a stand-in.
    void ReplaceProgram(const std::string& name, const std::string& script) {
        const fs::path program = root_ / "C" / "PACKER" / name;
        fs::remove(program);
        Put("C/PACKER/" + name, script);
        fs::permissions(program, fs::perms::owner_all | fs::perms::group_read |
                                     fs::perms::group_exec | fs::perms::others_read |
                                     fs::perms::others_exec);
    }
    // Unpacks `archive` (of C:\ARCH) with the picker and confirms the list as it comes.
    void PickFrom(const std::string& radio, const std::string& archive) {
        fs::create_directories(root_ / "D" / "ZIEL");
        ASSERT_EQ(RunProgram(Choose(radio, archive) + "click 101\nok\nok\n"), 0) << transcript_;
    }
    // The end code of the one DOS task of the run.
    std::string ListingTaskCode() const {
        const std::string ended = "\ntask 1 ended ";
        const std::size_t p = transcript_.find(ended);
        if (p == std::string::npos) {
            ADD_FAILURE() << "no end of the listing task:\n" << transcript_;
            return {};
        }
        const std::size_t from = p + ended.size();
        return transcript_.substr(from, transcript_.find('\n', from) - from);
    }
    std::string TaskLog() const { return Slurp(root_ / "transcript.txt.tasks" / "task1.log"); }
    void ExpectReported(const std::string& archive, const std::string& why) const {
        EXPECT_NE(transcript_.find("msg \"Das Archiv \\\"" + archive +
                                   "\\\" ließ sich nicht auflisten " + why + "\""),
                  std::string::npos)
            << transcript_;
        EXPECT_NE(transcript_.find("state DATEIEN_AUS_ARCHIV_WAEHLEN {\"checked\":[],\"texts\":{},"
                                   "\"lists\":{\"101\":{\"items\":[],"),
                  std::string::npos)
            << transcript_;
        EXPECT_EQ(transcript_.find("messagebox "), std::string::npos) << transcript_;
        // The listing batch alone was started; the target is as it was.
        std::size_t execs = 0;
        for (std::size_t p = transcript_.find("\nexec "); p != std::string::npos;
             p = transcript_.find("\nexec ", p + 1))
            ++execs;
        EXPECT_EQ(execs, 1u) << transcript_;
        EXPECT_TRUE(fs::is_empty(root_ / "D" / "ZIEL"));
    }
};

TEST_F(FailedListing, ADamagedArchiveIsNamedWithTheArchiversCode) {
    const std::string garbage(600, 'x');
    Put("C/ARCH/KAPUTT.ZIP", garbage);
    Put("C/ARCH/KAPUTT.ARJ", garbage);
    Put("C/ARCH/KAPUTT.LZH", garbage);
    for (const auto& [radio, archive] :
         std::vector<std::pair<std::string, std::string>>{{"101", "KAPUTT.ZIP"},
                                                          {"102", "KAPUTT.ARJ"},
                                                          {"103", "KAPUTT.LZH"},
                                                          {"104", "KAPUTT.LZH"}}) {
        SCOPED_TRACE(radio + " " + archive);
        PickFrom(radio, archive);
        const std::string code = ListingTaskCode();
        ASSERT_FALSE(code.empty()) << transcript_;
        EXPECT_NE(code, "0");
        ExpectReported(archive, "(Fehlercode " + code + ").");
        // The DOS window has the stand-in's word on it, naming the archive as DOS names it.
        const std::string log = TaskLog();
        EXPECT_NE(log.find("C:\\ARCH\\" + archive), std::string::npos) << log;
        EXPECT_NE(log.find("damaged"), std::string::npos) << log;
        EXPECT_EQ(log.find(root_.string()), std::string::npos) << log;
    }
}

// "Archiv komplett entpacken" of a damaged archive: the DOS window says so in the
// stand-in's words, naming DOS paths. What lies before the damage comes out, nothing else: a
// ZIP needs its directory at the end, an ARJ or LZH cut short keeps its first member, a ZIP
// with one member's bytes spoilt gives up that member alone.
TEST_F(UnpackEndToEnd, ADamagedArchiveUnpackedWholeIsSaidSoInTheDosWindow) {
    Put("C/SRC/EINS.TXT", std::string(3000, 'e'));
    Put("C/SRC/ZWEI.TXT", std::string(3000, 'z'));
    ASSERT_EQ(Standin("PKZIP", {"-a", "C:\\ARCH\\GUT", "EINS.TXT", "ZWEI.TXT"}, "SRC"), 0);
    ASSERT_EQ(Standin("ARJ", {"a", "C:\\ARCH\\GUT", "*.TXT"}, "SRC"), 0);
    ASSERT_EQ(Standin("LHA", {"a", "C:\\ARCH\\GUT", "*.TXT"}, "SRC"), 0);
    for (const char* ext : {".ZIP", ".ARJ", ".LZH"}) {
        const std::string good = Slurp(root_ / "C" / "ARCH" / (std::string("GUT") + ext));
        Put(std::string("C/ARCH/HALB") + ext, good.substr(0, good.size() - 6));
        Put(std::string("C/ARCH/MUELL") + ext, "kein Archiv\r\n");
    }
    // The first member's deflated bytes spoilt; the central directory stays whole.
    std::string spoilt = Slurp(root_ / "C" / "ARCH" / "GUT.ZIP");
    spoilt[40] = char(spoilt[40] ^ 0x5A);
    Put("C/ARCH/FLECK.ZIP", spoilt);
    struct Case {
        const char* radio;
        const char* archive;
        const char* said;  // the stand-in's message, with the archive's DOS path
        std::size_t landed;
        const char* kept;  // the one file that lands, or nullptr for either
    };
    const Case cases[] = {
        {"101", "MUELL.ZIP", "C:\\ARCH\\MUELL.ZIP is damaged", 0, nullptr},
        {"101", "HALB.ZIP", "C:\\ARCH\\HALB.ZIP is damaged", 0, nullptr},
        {"101", "FLECK.ZIP", "Not extracted: EINS.TXT: damaged", 1, "ZWEI.TXT"},
        {"102", "MUELL.ARJ", "C:\\ARCH\\MUELL.ARJ is not an ARJ archive or is damaged", 0, nullptr},
        {"102", "HALB.ARJ", "damaged", 1, nullptr},
        {"104", "MUELL.LZH", "C:\\ARCH\\MUELL.LZH is not an archive of this kind or is damaged", 0,
         nullptr},
        {"103", "HALB.LZH", "damaged", 1, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.radio) + " " + c.archive);
        fs::remove_all(root_ / "D" / "ZIEL");
        fs::create_directories(root_ / "D" / "ZIEL");
        ASSERT_EQ(RunProgram(Choose(c.radio, c.archive) + "click 103\nok\n" + Target("D:\\ZIEL") +
                             "wait\n"),
                  0)
            << transcript_;
        const std::string log = Slurp(root_ / "transcript.txt.tasks" / "task1.log");
        EXPECT_NE(log.find(c.said), std::string::npos) << log;
        EXPECT_EQ(log.find(root_.string()), std::string::npos) << log;
        // None of the back-ends' own English complaints.
        for (const char* english : {"End-of-central-directory", "cannot find", "unzip:", "lhasa:"})
            EXPECT_EQ(log.find(english), std::string::npos) << english << "\n" << log;
        std::vector<std::string> landed;
        for (const auto& e : fs::recursive_directory_iterator(root_ / "D" / "ZIEL"))
            landed.push_back(e.path().filename().string());
        ASSERT_EQ(landed.size(), c.landed) << log;
        if (c.landed) {
            const std::string name = landed.front();
            EXPECT_TRUE(c.kept ? name == c.kept : name == "EINS.TXT" || name == "ZWEI.TXT");
            EXPECT_EQ(D("ZIEL/" + name), std::string(3000, name[0] == 'E' ? 'e' : 'z'));
        }
    }
}

TEST_F(FailedListing, APkunzipThatFailsOrWritesNoListIsReported) {
    Put("C/ARCH/KAPUTT.ZIP", std::string(600, 'x'));
    ReplaceProgram("PKUNZIP.EXE", "#!/bin/sh\nexit 9\n");
    PickFrom("101", "KAPUTT.ZIP");
    EXPECT_EQ(ListingTaskCode(), "9");
    ExpectReported("KAPUTT.ZIP", "(Fehlercode 9).");

    ReplaceProgram("PKUNZIP.EXE", "#!/bin/sh\nexit 0\n");
    PickFrom("101", "KAPUTT.ZIP");
    EXPECT_EQ(ListingTaskCode(), "0");
    ExpectReported("KAPUTT.ZIP", "(keine Datendatei).");
}

TEST_F(FailedListing, AnArjThatExitsNineAfterAGoodListingOffersNoNames) {
    Put("C/SRC/BRIEF.TXT", "Brief\r\n");
    ASSERT_EQ(Standin("ARJ", {"a", "C:\\ARCH\\GUT.ARJ", "BRIEF.TXT"}, "SRC"), 0);
    // The listing is there, but the archiver says it failed.
    ReplaceProgram("ARJ.EXE",
                   "#!/bin/sh\nprintf -- '------\\n001) BRIEF.TXT\\n------\\nEnde\\n'\nexit 9\n");
    PickFrom("102", "GUT.ARJ");
    EXPECT_EQ(ListingTaskCode(), "9");
    ExpectReported("GUT.ARJ", "(Fehlercode 9).");
}

}  // namespace
}  // namespace unpacktest
