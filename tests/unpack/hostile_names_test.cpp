// Names from an archive listing, typed masks and archive names that an archiver would read
// as a switch, a drive, another directory or a second word: listed, but left out of every
// extraction batch with a line that names them; with nothing left, no batch at all.
#include <string>
#include <vector>

#include "support/hostile_names.h"
#include "unpack/extract_builders.h"
#include "unpack/unpack_command.h"
#include "unpack_world.h"

namespace unpacktest {
namespace {

using kofra::ArchiveFormat;
using kofra_test::kNoNameLeft;
using kofra_test::LeftOut;
using kofra_test::MixedNames;
using kofra_test::ShownHostileNames;

// Each test sets up the names through a selection, the archive list or files on C:, runs one of
// the builders or the whole unpack command, then compares the batch lines written, the names
// reported as left out and, where it matters, the dialogs shown. Several cases run in a loop
// inside one test, so they share the fixture's world and call ForgetRun before each round.
class HostileNamesTest : public UnpackWorld {
  protected:
    // GoogleTest calls just the most derived SetUp, so the base version has to be called here by
    // hand.
    void SetUp() override {
        UnpackWorld::SetUp();
        ArchAndTarget();
    }
};

// Program is both handed to the extraction and used to look up its command lines afterwards. Line
// is compared as a whole, so its double and trailing spaces count.
struct PickedCase {
    ArchiveFormat Format;
    std::string Program;
    std::string Archive;
    std::string Line;  // the one command line of the plain names
};

const std::vector<PickedCase>& PickedCases() {
    static const std::vector<PickedCase> cases = {
        {ArchiveFormat::kZip, "C:\\PACKER\\PKUNZIP.EXE", "T.ZIP",
         "C:\\PACKER\\PKUNZIP.EXE  -e  T.ZIP  GUT.TXT SUB\\A.TXT  D:\\ZIEL\\"},
        {ArchiveFormat::kArj, "C:\\PACKER\\ARJ.EXE", "T.ARJ",
         "C:\\PACKER\\ARJ.EXE  e -v  C:\\ARCH\\T.ARJ  GUT.TXT SUB\\A.TXT "},
        {ArchiveFormat::kLharc, "C:\\PACKER\\LHARC.EXE", "T.LZH",
         "C:\\PACKER\\LHARC.EXE  e  C:\\ARCH\\T.LZH  GUT.TXT SUB\\A.TXT "},
        {ArchiveFormat::kLha, "C:\\PACKER\\LHA.EXE", "T.LZH",
         "C:\\PACKER\\LHA.EXE  e  C:\\ARCH\\T.LZH  GUT.TXT SUB\\A.TXT "},
        {ArchiveFormat::kSqz, "C:\\PACKER\\SQZ.EXE", "T.SQZ",
         "C:\\PACKER\\SQZ.EXE  e  C:\\ARCH\\T.SQZ  GUT.TXT SUB\\A.TXT "},
    };
    return cases;
}

TEST_F(HostileNamesTest, PickedMembersOfEveryFormatKeepOnlyThePlainNames) {
    for (const auto& c : PickedCases()) {
        SCOPED_TRACE(c.Program);
        // The checks below compare whole lists, so messages or lines left from the previous format
        // would make them fail.
        ForgetRun();
        Select(MixedNames("GUT.TXT", "SUB\\A.TXT"));
        auto& main = Main("ok");
        kofra::PickedExtraction(K(), main, c.Format, c.Archive, c.Program);
        EXPECT_EQ(CommandLines(c.Program), std::vector<std::string>{c.Line});
        EXPECT_EQ(LeftOut(messages_.Lines), ShownHostileNames());
        const auto protocol = ProtocolLines();
        // The first protocol line is not compared. The rest must be exactly the plain names, each
        // with a leading space, so a left-out name recorded there fails the test.
        EXPECT_EQ(std::vector<std::string>(protocol.begin() + 1, protocol.end()),
                  (std::vector<std::string>{" GUT.TXT", " SUB\\A.TXT"}));
    }
}

TEST_F(HostileNamesTest, PickedMembersThatAreAllHostileWriteNoBatchAndAskNoTarget) {
    for (const auto& c : PickedCases()) {
        SCOPED_TRACE(c.Program);
        ForgetRun();
        Select(kofra_test::HostileNameTexts());
        // The script holds no answers, which fits the check below that no dialog, not even the one
        // for the target, comes up.
        auto& main = Main("");
        kofra::PickedExtraction(K(), main, c.Format, c.Archive, c.Program);
        ExpectNoBatch(kNoNameLeft);
        EXPECT_TRUE(Dialogs().empty());
        EXPECT_EQ(LeftOut(messages_.Lines), ShownHostileNames());
    }
}

TEST_F(HostileNamesTest, PickedMembersWithWildcardsAreLeftOutButMasksKeepThem) {
    // An archiver lists an unprintable character of a member name as "?"; picked, such a
    // name would act as a mask and take members that were not picked.
    for (const auto& c : PickedCases()) {
        SCOPED_TRACE(c.Program);
        ForgetRun();
        Select({"A??FAKE.TXT", "GUT.TXT", "*.TXT"});
        auto& main = Main("ok");
        kofra::PickedExtraction(K(), main, c.Format, c.Archive, c.Program);
        // Stops here unless there is exactly one line, since the next statement indexes it.
        ASSERT_EQ(CommandLines(c.Program).size(), 1u);
        const std::string line = CommandLines(c.Program)[0];
        EXPECT_NE(line.find(" GUT.TXT"), std::string::npos) << line;
        EXPECT_EQ(line.find('?'), std::string::npos) << line;
        EXPECT_EQ(line.find('*'), std::string::npos) << line;
        EXPECT_EQ(LeftOut(messages_.Lines), (std::vector<std::string>{"A??FAKE.TXT", "*.TXT"}));
    }
    // CheckBatchName itself accepts wildcards, so the refusal above belongs to picking alone.
    // Moving it into CheckBatchName would also refuse typed masks such as *.TXT.
    EXPECT_EQ(kofra::CheckBatchName("*.TXT"), kofra::NameFault::kNone);
    EXPECT_EQ(kofra::CheckBatchName("A??FAKE.TXT"), kofra::NameFault::kNone);
}

TEST_F(HostileNamesTest, TypedMasksAndExeNamesFollowTheSameRule) {
    struct Route {
        std::string Program, Switch;
    } routes[] = {{"C:\\PACKER\\PKUNZIP.EXE", " -d "},
                  {"C:\\PACKER\\ARJ.EXE", " x -v "},
                  {"C:\\PACKER\\LHA.EXE", " e -x "},
                  {"C:\\PACKER\\SQZ.EXE", " x "},
                  {"C:\\PACKER\\UNCRUSH.EXE", " "}};
    for (const auto& r : routes) {
        // Each text is the sole selection of its round, so a single one wrongly accepted shows up
        // as a batch instead of being hidden among others.
        for (const auto& mask : kofra_test::HostileNameTexts()) {
            SCOPED_TRACE(r.Program + " " + mask);
            ForgetRun();
            Select({mask});
            auto& main = Main("");
            kofra::ExtractBatchBuilder(K(), main, r.Program, "T.ARC", r.Switch, "D:\\ZIEL", "", "",
                                       "", "");
            ExpectNoBatch(kNoNameLeft);
        }
    }

    // DIET's EXE files and UNLZEXE's: the plain ones stay.
    ForgetRun();
    Select({"-X.EXE", "A.EXE", "SUB\\", "B.EXE", "C:"});
    // The switch text takes the argument place that T.ARC has in the loop above, and the switch
    // argument stays empty. One of the spaces on either side of -RA in the expected line is its
    // own.
    kofra::ExtractBatchBuilder(K(), Main(""), "C:\\PACKER\\DIET.EXE", " -RA ", "", "", "", "", "",
                               "");
    EXPECT_EQ(CommandLines("C:\\PACKER\\DIET.EXE"),
              std::vector<std::string>{"C:\\PACKER\\DIET.EXE   -RA    A.EXE B.EXE "});
    // Left-out names are reported in the order they were selected, and A.EXE and B.EXE keep theirs
    // on the command line.
    EXPECT_EQ(LeftOut(messages_.Lines), (std::vector<std::string>{"-X.EXE", "SUB\\", "C:"}));

    // The first row leaves one plain name and so one line; the second leaves none, and its empty
    // list selects the check for no batch.
    for (const auto& [names, lines] :
         std::vector<std::pair<std::vector<std::string>, std::vector<std::string>>>{
             {{"-X.EXE", "A.EXE", "/Y.EXE"}, {"C:\\PACKER\\UNLZEXE.EXE A.EXE"}},
             {{"-X.EXE", "/Y.EXE"}, {}}}) {
        SCOPED_TRACE(names.size());
        ForgetRun();
        // This route takes its names from ArchiveList, which is filled from index 1, not from a
        // selection. It must be empty afterwards in both rows, even when no batch was written.
        for (std::size_t i = 0; i < names.size(); ++i)
            K().ArchiveList.Set(i + 1, names[i]);
        kofra::UnlzexeBatch(K(), Main(""));
        EXPECT_EQ(K().ArchiveList.Count(), 0u);
        if (lines.empty())
            ExpectNoBatch(kNoNameLeft);
        else
            EXPECT_EQ(CommandLines("C:\\PACKER\\UNLZEXE.EXE"), lines);
    }
}

TEST_F(HostileNamesTest, AnArchiveWhoseNameIsASwitchIsPassedOverAndTheOthersUnpacked) {
    Put("C", "ARCH/-D.ZIP");
    Put("C", "ARCH/A.ZIP");
    // The five ok lines answer the five dialogs listed at the end, in that order. -D.ZIP is picked
    // first, so the command has to carry on after passing it over.
    auto& main = Main("ok\nok\nselect 101 -D.ZIP A.ZIP\nok\nclick 103\nok\nok\n");
    kofra::UnpackCommand(K(), main);
    ASSERT_EQ(tasks_.Batches.size(), 1u);
    // PKUNZIP gets the bare archive name after the CD, so -D.ZIP would stand on its line with a
    // leading dash, just like the switch -d.
    EXPECT_EQ(tasks_.Batches[0],
              (std::vector<std::string>{"SET PKTMP=C:\\", "C:", "CD C:\\ARCH",
                                        "C:\\PACKER\\PKUNZIP.EXE  -d  A.ZIP D:\\ZIEL\\   *.*  ",
                                        "PAUSE"}));
    EXPECT_EQ(LeftOut(messages_.Lines), std::vector<std::string>{"-D.ZIP"});
    // One round of questions, for A.ZIP alone.
    EXPECT_EQ(Dialogs(),
              (std::vector<std::string>{"WELCHER_ENTPACKER_FUER_ALLE", "HOLEZUENTPACKPFAD",
                                        "ANDERE_ARCHIVE_WAEHLEN", "DATEIEN_MASKE_KOMPLETT",
                                        "HOLENACHENTPACKPFAD"}));
}

}  // namespace
}  // namespace unpacktest
