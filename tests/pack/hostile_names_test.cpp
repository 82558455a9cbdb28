// Picked file names, typed masks and archive names that an archiver would read as a
// switch, a drive, another directory or a second word are left out of every pack and EXE
// batch with a line that names them; with nothing left, no batch is written. A batch that
// cannot be written whole is not started.
#include <filesystem>
#include <string>
#include <vector>

#include "pack/exe_compression.h"
#include "pack/pack_batch_builders.h"
#include "pack_world.h"
#include "settings/program_table.h"
#include "support/file_size_limit.h"
#include "support/hostile_names.h"

namespace packtest {
namespace {

using kofra_test::kNoNameLeft;
using kofra_test::LeftOut;
using kofra_test::MixedNames;
using kofra_test::ShownHostileNames;

// Feeds the pack builders and the EXE compression with names that an archiver or DOS would not
// take as one plain file name, and checks that they are reported and kept out of the batch. SetUp
// stores source, target and archive name, so the builders can be called without going through the
// dialogs. Tests that loop over cases or run twice call ForgetRun in between, so that messages,
// transcript and batch are judged for one run alone. The last test limits the file size to see
// what becomes of a batch that cannot be written to its end.
class HostileNamesTest : public PackWorld {
  protected:
    void SetUp() override {
        PackWorld::SetUp();
        std::filesystem::create_directories(Host("C", "DATEN"));
        std::filesystem::create_directories(Host("D", "ARCHIV"));
        K().State.PackSourceDir = "C:\\DATEN";
        // Stored with its trailing backslash; the expected lines still have exactly one between
        // directory and archive name, as in D:\ARCHIV\SICHER.
        K().State.PackTargetDir = "D:\\ARCHIV\\";
        K().State.ArchiveName = "SICHER";
        for (const auto& [id, name] :
             std::vector<std::pair<kofra::ProgramId, std::string>>{{kofra::kPkzip, "PKZIP"},
                                                                   {kofra::kArj, "ARJ"},
                                                                   {kofra::kLharc, "LHARC"},
                                                                   {kofra::kLha, "LHA"},
                                                                   {kofra::kSqz, "SQZ"},
                                                                   {kofra::kCrush, "CRUSH"},
                                                                   {kofra::kDiet, "DIET"}})
            Program(id, "C:\\PACKER\\" + name + ".EXE");
    }
};

struct PackCase {
    std::uint16_t Choice;  // PackerChoice
    // The text up to the first space is used as the program path, so that path must not contain a
    // space. The space after the last name belongs to the expected line.
    std::string Line;      // the one command line of the plain names
};

// Covers the choices 0 to 4; CRUSH, choice 5, is the one that does not take a list of picked
// names.
const std::vector<PackCase> kPackCases = {
    {0, "C:\\PACKER\\PKZIP.EXE  -A D:\\ARCHIV\\SICHER BRIEF.TXT SUB\\A.TXT "},
    {1, "C:\\PACKER\\ARJ.EXE  A D:\\ARCHIV\\SICHER BRIEF.TXT SUB\\A.TXT "},
    {2, "C:\\PACKER\\LHARC.EXE  A D:\\ARCHIV\\SICHER BRIEF.TXT SUB\\A.TXT "},
    {3, "C:\\PACKER\\LHA.EXE  A D:\\ARCHIV\\SICHER BRIEF.TXT SUB\\A.TXT "},
    {4, "C:\\PACKER\\SQZ.EXE  A D:\\ARCHIV\\SICHER BRIEF.TXT SUB\\A.TXT "},
};

TEST_F(HostileNamesTest, EveryPackerGetsOnlyThePlainNames) {
    for (const auto& c : kPackCases) {
        SCOPED_TRACE(c.Choice);
        ForgetRun();
        Select(MixedNames("BRIEF.TXT", "SUB\\A.TXT"));
        kofra::PackBatchBuilder(K(), Main(), c.Choice, {}, false);
        const std::string program = c.Line.substr(0, c.Line.find(' '));
        // Compares with a list of one, so a second command line for the same program fails as well
        // as a wrong one.
        EXPECT_EQ(CommandLines(program), std::vector<std::string>{c.Line});
        EXPECT_EQ(LeftOut(messages_.Lines), ShownHostileNames());
        const auto protocol = ProtocolLines();
        // Leaves out the protocol's first line and compares the rest, where a packed name stands
        // on its own line after a space; a name that was dropped must not appear there.
        EXPECT_EQ(std::vector<std::string>(protocol.begin() + 1, protocol.end()),
                  (std::vector<std::string>{" BRIEF.TXT", " SUB\\A.TXT"}));
        EXPECT_EQ(Transcript("exec ").size(), 1u);
    }
}

TEST_F(HostileNamesTest, NothingLeftToPackWritesNoBatch) {
    kofra::PackOptionSet crush;
    // The second word set to 1 lets CRUSH work with PKZIP, which is in the program table, so only
    // the names can be the cause when no batch appears.
    crush.Words = {0, 1, 0, 0};  // with PKZIP
    for (std::uint16_t choice = 0; choice <= 5; ++choice) {
        // Besides the list of odd names there are three masks: one that starts like a switch, one
        // with a drive and one made of two words. With six packers this makes 24 cases.
        for (const auto& names : std::vector<std::vector<std::string>>{
                 kofra_test::HostileNameTexts(), {"-M *.TXT"}, {"C:*.*"}, {"*.TXT *.DOC"}}) {
            SCOPED_TRACE(std::to_string(choice) + " " + names.front());
            ForgetRun();
            Select(names);
            kofra::PackBatchBuilder(K(), Main(), choice,
                                    choice == 5 ? crush : kofra::PackOptionSet{}, true);
            ExpectNoBatch(kNoNameLeft);
            EXPECT_FALSE(std::filesystem::exists(Host("C", "KOFRA/PROTOKOL.TXT")));
        }
    }
}

TEST_F(HostileNamesTest, AnArchiveNameThatIsNoPlainNameWritesNoBatch) {
    // In order: a second word, a switch, the parent directory, a drive, a directory and a
    // redirection sign.
    for (const std::string name : {"A -M", "-M", "..", "A:B", "SUB\\", "A>B"}) {
        // PKZIP and CRUSH stand for the two ways of packing, picked names and a mask.
        for (std::uint16_t choice : {0, 5}) {
            SCOPED_TRACE(name + " " + std::to_string(choice));
            ForgetRun();
            K().State.ArchiveName = name;
            // The file name is a plain one, so only the archive name can stop the batch.
            Select({"BRIEF.TXT"});
            kofra::PackOptionSet options;
            options.Words = {0, std::uint16_t(choice == 5 ? 1 : 0), 0, 0};
            kofra::PackBatchBuilder(K(), Main(), choice, options, false);
            ExpectNoBatch("Ohne verwendbaren Archivnamen wird keine Batchdatei geschrieben.");
            EXPECT_EQ(LeftOut(messages_.Lines), std::vector<std::string>{name});
        }
    }
    // A percent sign stays literal in the archive name and every directory.
    ForgetRun();
    // A batch file reads a percent sign as the start of a variable and takes two as one literal
    // sign, so 50% has to be written as 50%%. The source directory and the file name need the same
    // doubling.
    K().State.ArchiveName = "50%";
    K().State.PackSourceDir = "C:\\A%B";
    Select({"X%.TXT"});
    kofra::PkzipPackBatchBuilder(K(), Main(), {}, false);
    EXPECT_EQ(BatchLines(), (std::vector<std::string>{
                                "SET PKTMP=C:\\", "C:", "CD C:\\A%%B",
                                "C:\\PACKER\\PKZIP.EXE  -A D:\\ARCHIV\\50%% X%%.TXT ", "PAUSE"}));
}

TEST_F(HostileNamesTest, ExeFilesNamedLikeSwitchesAreLeftOut) {
    // The list and the commands use bare names, so the directory with the files must be the
    // current one.
    ASSERT_TRUE(K().Fs.ChDir("C:\\DATEN"));
    for (const char* name : {"-X.EXE", "@Y.EXE", "!Z.EXE", "A.EXE"})
        Put("C", std::string("DATEN/") + name, "MZ");
    kofra::ExeCompression(K(), Main("select 101 -X.EXE @Y.EXE !Z.EXE A.EXE\nok\n"));
    EXPECT_EQ(Batch(), "C:\\PACKER\\DIET.EXE -G  A.EXE\r\nPAUSE\r\n");
    EXPECT_EQ(LeftOut(messages_.Lines).size(), 3u);
    EXPECT_EQ(Protocol(), "Datei \"A.EXE\" mit DIET komprimiert\r\n");

    // Only such names: the batch before stays as it was and nothing starts.
    ForgetRun();
    // An earlier batch is planted so the test can tell a file left alone from one that was emptied
    // or replaced.
    Put("C", "KOFRA/{TEMP}TP.BAT", "ALT\r\n");
    kofra::ExeCompression(K(), Main("select 101 -X.EXE !Z.EXE\nok\n"));
    EXPECT_EQ(Batch(), "ALT\r\n");
    EXPECT_TRUE(Transcript("exec ").empty());
    EXPECT_EQ(messages_.Lines.back(), kNoNameLeft);
    // The selection is cleared even when none of its names was used.
    EXPECT_EQ(K().SelectionList.Count(), 0u);
}

TEST_F(HostileNamesTest, ABatchCutShortByAFullDiskIsNotStarted) {
    std::vector<std::string> names;
    for (int i = 0; i < 40; ++i)
        names.push_back("DATEI" + std::to_string(100 + i) + ".TXT");
    // The pack batch grows past the limit on its third command line, EXE compression on
    // its fourth line; the protocol names only what the batch took.
    const auto pack = kofra_test::WithFileSizeLimit(300, [&]() -> std::string {
        // Each check returns a text on the first rule that fails and an empty string if they all
        // hold, so the comparison after the call prints what went wrong. The three lines before
        // the first command take 32 bytes, which leaves 268 of the 300 for commands.
        Select(names);
        kofra::PkzipPackBatchBuilder(K(), Main(), {}, false);
        if (!Transcript("exec ").empty())
            return "started";
        // The part written before the limit must be removed again, or a later start could run an
        // incomplete batch.
        if (BatchExists())
            return "the half batch is left";
        const auto echoed =
            std::count_if(messages_.Lines.begin(), messages_.Lines.end(),
                          [](const std::string& l) { return l.starts_with("Befehlszeile "); });
        // The third command line, which did not fit, must not be announced as prepared.
        if (echoed != 5)  // SET PKTMP, the drive, CD and two command lines
            return "echoes: " + std::to_string(echoed);
        if (messages_.Lines.back().find("läßt sich nicht schreiben"_ansi) == std::string::npos)
            return "no report: " + messages_.Lines.back();
        return "";
    });
    EXPECT_EQ(pack, "");

    ForgetRun();
    ASSERT_TRUE(K().Fs.ChDir("C:\\DATEN"));
    std::string select = "select 101";
    // Eight files are more than the limit lets through, so the cut falls in the middle of the
    // list.
    for (int i = 0; i < 8; ++i) {
        const std::string exe = "PROGRAM" + std::to_string(i) + ".EXE";
        Put("C", "DATEN/" + exe, "MZ");
        select += " " + exe;
    }
    // A line such as the one for PROGRAM0.EXE takes 37 bytes with its line end. Three make 111,
    // and a fourth would reach 148, past the limit of 140.
    const auto exe = kofra_test::WithFileSizeLimit(140, [&]() -> std::string {
        kofra::ExeCompression(K(), Main(select + "\nok\n"));
        if (!Transcript("exec ").empty())
            return "started";
        if (BatchExists())
            return "the half batch is left";
        // Three protocol lines of 43 bytes come to 129 and stay under the same limit, so the count
        // reflects the batch and not a cut protocol.
        if (ProtocolLines().size() != 3)  // 36 bytes a batch line: three fit
            return "protocol: " + std::to_string(ProtocolLines().size());
        if (messages_.Lines.back().find("läßt sich nicht schreiben"_ansi) == std::string::npos)
            return "no report: " + messages_.Lines.back();
        return "";
    });
    EXPECT_EQ(exe, "");
}

}  // namespace
}  // namespace packtest
