// The extraction builders: the bytes of the batch and the protocol for picked names, masks,
// whole archives, UNCRUSH, DIET and UNLZEXE, the line limits, and names from an archive
// that must not change what a batch line does.
#include <algorithm>
#include <string>
#include <vector>

#include "unpack/extract_builders.h"
#include "unpack_world.h"

namespace unpacktest {
namespace {

using kofra::ArchiveFormat;

// Calls the builders directly, without the dialog chain of the full command. A test fills the
// selection or archive list, runs a builder on a scripted main window and compares the batch, the
// protocol and the messages, mostly as exact strings, so that one space more or less already fails
// it.
class BuilderTest : public UnpackWorld {
  protected:
    // The base world has to stand before ArchAndTarget works on it. The expected lines below rely
    // on C:\ARCH as the source and D:\ZIEL as the target. One test calls this again by hand, so it
    // must also work after a TearDown.
    void SetUp() override {
        UnpackWorld::SetUp();
        ArchAndTarget();
    }
    // The picked extraction, confirming HOLENACHENTPACKPFAD in the stored target.
    void Picked(ArchiveFormat format, const std::string& archive, const std::string& program,
                const std::string& script = "ok") {
        // The script answers the target dialog. A test that calls PickedExtraction once more on
        // *main_ passes two answers here, because the later call goes on with the same script.
        auto& main = Main(script);
        kofra::PickedExtraction(K(), main, format, archive, program);
    }
};

TEST_F(BuilderTest, PickedZipNamesGoBeforeTheTargetWithTheProtocolHeaderOnce) {
    Select({"A.TXT", "B.TXT"});
    Picked(ArchiveFormat::kZip, "TEST.ZIP", "C:\\PACKER\\PKUNZIP.EXE");
    // PKUNZIP gets the target as its last argument, so the batch changes to the archive's
    // directory and names the archive without a path. The stored target D:\ZIEL has no final
    // backslash; the builder appends one, here and in the protocol.
    EXPECT_EQ(Batch(),
              "SET PKTMP=C:\\\r\n"
              "C:\r\n"
              "CD C:\\ARCH\r\n"
              "C:\\PACKER\\PKUNZIP.EXE  -e  TEST.ZIP  A.TXT B.TXT  D:\\ZIEL\\\r\n"
              "PAUSE\r\n");
    EXPECT_EQ(
        ProtocolLines(),
        (std::vector<std::string>{
            "Archiv \"TEST.ZIP\" mit PKUNZIP nach D:\\ZIEL\\ entpackt. Gewählte Dateien/Maske:"_ansi,
            " A.TXT", " B.TXT"}));
    std::vector<std::string> lines = BatchLines();
    lines.pop_back();  // PAUSE is not echoed
    EXPECT_EQ(Echoed(), lines);
    EXPECT_EQ(K().State.UnpackTargetDir.Str(), "D:\\ZIEL");
    EXPECT_EQ(K().Fs.GetDir(), "D:\\ZIEL");  // the target stays current
    EXPECT_EQ(Transcript("exec ").size(), 1u);
}

TEST_F(BuilderTest, PickedArjNamesKeepSingleSpacesAndNameTheArchiveByItsPath) {
    Select({" A.TXT", "  B.TXT  ", " D.TXT"});
    Picked(ArchiveFormat::kArj, "TEST.ARJ", "C:\\PACKER\\ARJ.EXE");
    // ARJ works the other way round: the batch changes to the target and gives the archive by its
    // full path. The padding between the three names shrinks to one space, while the two spaces
    // after the archive stay. Together with the leading space of " A.TXT" they make three before
    // the first name.
    EXPECT_EQ(BatchLines(),
              (std::vector<std::string>{
                  "CD D:\\ZIEL",
                  "C:\\PACKER\\ARJ.EXE  e -v  C:\\ARCH\\TEST.ARJ   A.TXT B.TXT D.TXT ", "PAUSE"}));
}

TEST_F(BuilderTest, PickedNamesOfEveryFormatStayWithinTheLimitInListOrder) {
    struct Case {
        ArchiveFormat Format;
        std::string Program;
        std::size_t Longest;
        std::size_t NextNameAdds;  // what the next name adds to a line's measure
    };
    // A name has 12 characters. The PKUNZIP row counts it bare, the other rows count 13, the name
    // with one space.
    const Case cases[] = {
        {ArchiveFormat::kZip, "C:\\PACKER\\PKUNZIP.EXE", 122, 12},
        {ArchiveFormat::kArj, "C:\\PACKER\\ARJ.EXE", 121, 13},
        {ArchiveFormat::kLharc, "C:\\PACKER\\LHARC.EXE", 121, 13},
        {ArchiveFormat::kLha, "C:\\PACKER\\LHA.EXE", 121, 13},
        {ArchiveFormat::kSqz, "C:\\PACKER\\SQZ.EXE", 121, 13},
    };
    std::vector<std::string> names;
    // Numbers from 1000 to 1039 keep every name at 12 characters, on which the substr below
    // relies. Forty names with their spaces come to 520 characters, which forces several line
    // breaks at about 120 characters a line.
    for (int i = 0; i < 40; ++i)
        names.push_back("NAME" + std::to_string(1000 + i) + ".TXT");  // 12 characters
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Program);
        // Each format starts in a fresh world, so that no batch, protocol or list entry of the
        // previous one counts for it. The fixture's own SetUp is undone first and its final
        // TearDown closes the last round, which keeps the calls paired.
        TearDown();
        SetUp();
        Select(names);
        Picked(c.Format, "TEST.ARC", c.Program);
        const auto lines = CommandLines(c.Program);
        ASSERT_GT(lines.size(), 3u);
        // Everything before the first name: program, switches and archive. Each continuation line
        // has to repeat it, since every line is a separate call of the archiver.
        const std::string head = lines[0].substr(0, lines[0].find("NAME"));
        std::vector<std::string> seen;
        for (const auto& line : lines) {
            EXPECT_LE(line.size(), c.Longest) << line;
            EXPECT_TRUE(line.starts_with(head)) << line;
            for (std::size_t p = line.find("NAME"); p != std::string::npos;
                 p = line.find("NAME", p + 1))
                seen.push_back(line.substr(p, 12));
        }
        // Comparing the collected names in order shows that none is lost, doubled or moved at a
        // line break. The loop after this leaves out the last line, which may be short because the
        // names have run out.
        EXPECT_EQ(seen, names);
        // A line ends only when the next name would not have fitted.
        for (std::size_t i = 0; i + 1 < lines.size(); ++i)
            EXPECT_GE(lines[i].size() + c.NextNameAdds, kofra::kPickedLineLimit) << lines[i];
    }
}

TEST_F(BuilderTest, ATargetThatEndsInABackslashGetsNoSecondOne) {
    // A root directory already ends in the separator. Appending one without looking would double
    // it, both in the command line and in the protocol.
    K().State.UnpackTargetDir = "D:\\";
    Select({"A.TXT"});
    Picked(ArchiveFormat::kZip, "TEST.ZIP", "C:\\PACKER\\PKUNZIP.EXE");
    EXPECT_EQ(CommandLines("C:\\PACKER")[0], "C:\\PACKER\\PKUNZIP.EXE  -e  TEST.ZIP  A.TXT  D:\\");
    EXPECT_NE(ProtocolLines()[0].find(" nach D:\\ entpackt."), std::string::npos);
}

TEST_F(BuilderTest, CancelledTargetWritesNoBatch) {
    Select({"A.TXT"});
    auto& main = Main("cancel");
    kofra::PickedExtraction(K(), main, ArchiveFormat::kArj, "TEST.ARJ", "C:\\PACKER\\ARJ.EXE");
    // Cancelling must leave no batch file behind, not merely refrain from starting one, and the
    // target stored earlier has to survive.
    EXPECT_FALSE(std::filesystem::exists(Host("C", "KOFRA/{TEMP}TP.BAT")));
    EXPECT_TRUE(tasks_.Batches.empty());
    EXPECT_EQ(K().State.UnpackTargetDir.Str(), "D:\\ZIEL");
}

TEST_F(BuilderTest, WholeArchiveIsOneCommandLineWithOneNameLine) {
    Select({" *.* "});
    auto& main = Main();
    // The current directory is moved away from the source first. Otherwise the last check could
    // not tell a builder that restores the directory from one that stays in C:\ARCH.
    ASSERT_TRUE(K().Fs.ChDir("D:\\ZIEL"));
    // The last four arguments are lines for the batch, two ahead of the change of directory and
    // two after the call; an empty one writes no line. The mask keeps its own spaces: the builder
    // puts two before it and one after it, so " *.* " ends up with three before and two after.
    kofra::ExtractBatchBuilder(K(), main, "C:\\PACKER\\PKUNZIP.EXE", "TEST.ZIP", " -d ", "D:\\ZIEL",
                               "SET PKTMP=C:\\", "", "", "");
    EXPECT_EQ(Batch(),
              "SET PKTMP=C:\\\r\n"
              "C:\r\n"
              "CD C:\\ARCH\r\n"
              "C:\\PACKER\\PKUNZIP.EXE  -d  TEST.ZIP D:\\ZIEL\\   *.*  \r\n"
              "PAUSE\r\n");
    EXPECT_EQ(
        ProtocolLines(),
        (std::vector<std::string>{
            "Archiv \"TEST.ZIP\" mit PKUNZIP nach D:\\ZIEL\\ entpackt. Gewählte Dateien/Maske:"_ansi,
            "  *.* "}));
    EXPECT_EQ(K().Fs.GetDir(), "D:\\ZIEL");  // left as it was found
}

TEST_F(BuilderTest, UncrushBatchExchangesThePathAroundTheCall) {
    Select({" *.* "});
    auto& main = Main();
    // The order of the four lines matters. OPATH has to save the path before PATH is replaced, and
    // it may be cleared only after PATH has been restored from it.
    kofra::ExtractBatchBuilder(K(), main, "C:\\PACKER\\UNCRUSH.EXE", "T.ARJ", " ", "D:\\ZIEL",
                               "SET OPATH=%PATH%", "SET PATH=C:\\ARJ\\", "SET PATH=%OPATH%",
                               "SET OPATH=");
    // The percent signs of these lines stay single, unlike those in file names, because the batch
    // has to expand the variables.
    EXPECT_EQ(BatchLines(), (std::vector<std::string>{
                                "SET OPATH=%PATH%", "SET PATH=C:\\ARJ\\", "C:", "CD C:\\ARCH",
                                "C:\\PACKER\\UNCRUSH.EXE   T.ARJ D:\\ZIEL\\   *.*  ",
                                "SET PATH=%OPATH%", "SET OPATH=", "PAUSE"}));
}

TEST_F(BuilderTest, DietStartsANewLineAndHeaderOnceALineReaches106) {
    std::vector<std::string> names;
    for (int i = 0; i < 30; ++i)
        names.push_back("PROG" + std::to_string(100 + i) + ".EXE");  // 11 characters
    Select(names);
    auto& main = Main();
    // DIET has neither archive nor target, so its switch " -RA " takes the archive's place. That
    // explains the four spaces after it and the protocol header below, which quotes it like an
    // archive and has nothing between "nach" and "entpackt".
    kofra::ExtractBatchBuilder(K(), main, "C:\\PACKER\\DIET.EXE", " -RA ", "", "", "", "", "", "");
    const auto lines = CommandLines("C:\\PACKER\\DIET.EXE");
    // The head has 28 characters and a name with its space 12. Six names reach 100, still below
    // 106, so a seventh follows and the line ends at 112. Thirty names therefore give four lines
    // of seven and one of two.
    ASSERT_GE(lines.size(), 3u);
    EXPECT_TRUE(lines[0].starts_with("C:\\PACKER\\DIET.EXE   -RA    PROG100.EXE PROG101.EXE "));
    std::size_t total = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        // Without its last name and space the line was below 106.
        EXPECT_LT(lines[i].size() - 12, 106u) << lines[i];
        if (i + 1 < lines.size()) {
            EXPECT_GE(lines[i].size(), 106u) << lines[i];
        }
        // What follows the head, divided by 12, is the number of names on the line: (112 - 28) /
        // 12 = 7.
        total += (lines[i].size() - std::string("C:\\PACKER\\DIET.EXE   -RA    ").size()) / 12;
    }
    EXPECT_EQ(total, names.size());
    const std::string header =
        "Archiv \" -RA \" mit DIET nach  entpackt. Gewählte Dateien/Maske:"_ansi;
    const auto protocol = ProtocolLines();
    // The header is repeated for each command line, and each name has a line of its own: five
    // headers and thirty names make 35 lines.
    EXPECT_EQ(std::count(protocol.begin(), protocol.end(), header), long(lines.size()));
    EXPECT_EQ(protocol.size(), lines.size() + names.size());
    EXPECT_EQ(protocol[0], header);
    EXPECT_EQ(protocol[1], " PROG100.EXE");
}

TEST_F(BuilderTest, UnlzexeWritesOneLineAndOneProtocolLinePerFileAndEmptiesTheList) {
    K().ArchiveList.Set(1, "C.EXE");
    K().ArchiveList.Set(2, "B.EXE");
    K().ArchiveList.Set(3, "A.EXE");
    auto& main = Main();
    // This builder takes its files from ArchiveList and not from the selection, in slot order.
    // UNLZEXE gets one call per file, so no line limit comes into play.
    kofra::UnlzexeBatch(K(), main);
    EXPECT_EQ(BatchLines(),
              (std::vector<std::string>{"C:", "CD C:\\ARCH", "C:\\PACKER\\UNLZEXE.EXE C.EXE",
                                        "C:\\PACKER\\UNLZEXE.EXE B.EXE",
                                        "C:\\PACKER\\UNLZEXE.EXE A.EXE", "PAUSE"}));
    EXPECT_EQ(ProtocolLines(), (std::vector<std::string>{" C.EXE mit LZUNEXE dekomprimiert.",
                                                         " B.EXE mit LZUNEXE dekomprimiert.",
                                                         " A.EXE mit LZUNEXE dekomprimiert."}));
    EXPECT_EQ(K().ArchiveList.Count(), 0u);
}

TEST_F(BuilderTest, NoBuilderWritesPauseWhileAMacroIsRecorded) {
    K().State.MacroRecording = true;
    K().State.MacroFile = K().Fs.Open("C:\\KOFRA\\M.KFM", dos::OpenMode::kCreate);
    Select({"A.TXT"});
    Picked(ArchiveFormat::kLha, "T.LZH", "C:\\PACKER\\LHA.EXE");
    // The command itself is the last line, which shows that no PAUSE follows it. The two other
    // builders are checked in the same way below.
    EXPECT_EQ(BatchLines().back(), "C:\\PACKER\\LHA.EXE  e  C:\\ARCH\\T.LZH  A.TXT ");
    Select({"X.EXE"});
    kofra::ExtractBatchBuilder(K(), *main_, "C:\\PACKER\\DIET.EXE", " -RA ", "", "", "", "", "",
                               "");
    EXPECT_NE(BatchLines().back().find("X.EXE"), std::string::npos);
    K().ArchiveList.Set(1, "Y.EXE");
    kofra::UnlzexeBatch(K(), *main_);
    EXPECT_EQ(BatchLines().back(), "C:\\PACKER\\UNLZEXE.EXE Y.EXE");
    // The file is closed before it is read, so that everything recorded has reached the disk.
    EXPECT_TRUE(K().State.MacroFile->Close());
    EXPECT_EQ(Slurp(Host("C", "KOFRA/M.KFM")).find("PAUSE"), std::string::npos);
}

TEST_F(BuilderTest, AHeadOrNameTooLongForTheLimitStillPutsEveryNameIntoTheBatch) {
    // A program path of 110 characters leaves no room for a name within either limit.
    const std::string program = "C:\\" + std::string(97, 'P') + "\\PKUNZIP.EXE";
    ASSERT_EQ(program.size(), 112u);
    Select({"A.TXT", "B.TXT", "C.TXT"});
    // The first "ok" confirms the target here, the second one is for the SQZ extraction at the end
    // of the test.
    Picked(ArchiveFormat::kZip, "TEST.ZIP", program, "ok\nok");
    auto lines = CommandLines(program);
    // A line takes its first name whatever the limit says; otherwise a head of this length would
    // never accept a name. Three names give three lines, each with the full head and target.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].ends_with(" A.TXT  D:\\ZIEL\\"));
    EXPECT_TRUE(lines[2].ends_with(" C.TXT  D:\\ZIEL\\"));

    Select({"A.TXT", "B.TXT"});
    kofra::ExtractBatchBuilder(K(), *main_, program, "TEST.ZIP", " -d ", "D:\\ZIEL", "", "", "",
                               "");
    lines = CommandLines(program);
    // The head alone is beyond 106 here, so every line ends right after its first name.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_TRUE(lines[0].ends_with("  A.TXT "));
    EXPECT_TRUE(lines[1].ends_with("  B.TXT "));

    // One name longer than the limit stands on a line of its own.
    const std::string longName(128, 'N');
    Select({"A.TXT", longName, "B.TXT"});
    kofra::PickedExtraction(K(), *main_, ArchiveFormat::kSqz, "T.SQZ", "C:\\PACKER\\SQZ.EXE");
    lines = CommandLines("C:\\PACKER\\SQZ.EXE");
    // The long name does not join the line of A.TXT, and B.TXT does not join the long one. It is
    // passed on uncut.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_TRUE(lines[0].ends_with(" A.TXT "));
    EXPECT_TRUE(lines[1].ends_with(" " + longName + " "));
    EXPECT_TRUE(lines[2].ends_with(" B.TXT "));
}

TEST_F(BuilderTest, HostileMemberNamesChangeNothingButWhatTheyName) {
    // Redirection signs, the pipe and control characters would change what the line does, so a
    // name with one of them is left out as a whole. A percent sign can be written literally by
    // doubling it, so such a name stays.
    const std::vector<std::string> names = {"A.TXT >C:\\KOFRA\\KOFRAGUI.OPT",
                                            "X|Y",
                                            "100%.TXT",
                                            "IN<PUT",
                                            std::string("BEL\aL"),
                                            "OK.TXT"};
    Select(names);
    Picked(ArchiveFormat::kArj, "TEST.ARJ", "C:\\PACKER\\ARJ.EXE", "ok\nok");
    EXPECT_EQ(BatchLines(),
              (std::vector<std::string>{
                  "CD D:\\ZIEL", "C:\\PACKER\\ARJ.EXE  e -v  C:\\ARCH\\TEST.ARJ  100%%.TXT OK.TXT ",
                  "PAUSE"}));
    const std::string skipped = "Name enthält unzulässige Zeichen und wird übergangen: "_ansi;
    std::vector<std::string> reported;
    for (const auto& line : messages_.Lines)
        if (line.starts_with(skipped))
            reported.push_back(line.substr(skipped.size()));
    // A skipped name is reported as it was, except that the control character is shown as a dot:
    // BEL.L. The name with the percent sign must not appear here.
    EXPECT_EQ(reported, (std::vector<std::string>{"A.TXT >C:\\KOFRA\\KOFRAGUI.OPT", "X|Y", "IN<PUT",
                                                  "BEL.L"}));
    // The protocol names only what was extracted, as it is called.
    const auto protocol = ProtocolLines();
    // The header is passed over with begin() + 1. Doubling the percent sign belongs to the batch
    // syntax, so the protocol has it once.
    EXPECT_EQ(std::vector<std::string>(protocol.begin() + 1, protocol.end()),
              (std::vector<std::string>{" 100%.TXT", " OK.TXT"}));

    // Only unsafe names: nothing to extract, no batch.
    std::filesystem::remove(Host("C", "KOFRA/{TEMP}TP.BAT"));
    Select({"X|Y"});
    kofra::PickedExtraction(K(), *main_, ArchiveFormat::kZip, "T.ZIP", "C:\\PACKER\\PKUNZIP.EXE");
    // The batch of the call before was removed first, since this check would otherwise find that
    // one.
    EXPECT_FALSE(std::filesystem::exists(Host("C", "KOFRA/{TEMP}TP.BAT")));

    // The same rule for masks and file names of the other builders.
    Select({"A.EXE", "B>C.EXE", "50%.EXE"});
    kofra::ExtractBatchBuilder(K(), *main_, "C:\\PACKER\\DIET.EXE", " -RA ", "", "", "", "", "",
                               "");
    EXPECT_EQ(CommandLines("C:\\PACKER\\DIET.EXE"),
              std::vector<std::string>{"C:\\PACKER\\DIET.EXE   -RA    A.EXE 50%%.EXE "});
    // The DIET batch has to go, so that a file found at the end could only come from the next
    // call.
    std::filesystem::remove(Host("C", "KOFRA/{TEMP}TP.BAT"));
    Select({"*.TXT >NUL"});
    // The only mask is unsafe. Running the command without it could extract more than was asked
    // for, so no batch is written at all.
    kofra::ExtractBatchBuilder(K(), *main_, "C:\\PACKER\\ARJ.EXE", "T.ARJ", " x -v ", "D:\\ZIEL",
                               "", "", "", "");
    EXPECT_FALSE(std::filesystem::exists(Host("C", "KOFRA/{TEMP}TP.BAT")));
}

TEST_F(BuilderTest, APercentSignInADirectoryOrArchiveNameStaysLiteral) {
    std::filesystem::create_directories(Host("C", "50%"));
    // Left single, the percent signs could be read as variables: %A% in the archive name would be
    // replaced by the value of A. They have to be doubled in all three places, the CD line, the
    // archive and the target.
    K().State.UnpackSourceDir = "C:\\50%";
    Select({" *.* "});
    auto& main = Main();
    kofra::ExtractBatchBuilder(K(), main, "C:\\PACKER\\ARJ.EXE", "%A%.ARJ", " x -v ", "D:\\Z%", "",
                               "", "", "");
    EXPECT_EQ(BatchLines(),
              (std::vector<std::string>{"C:", "CD C:\\50%%",
                                        "C:\\PACKER\\ARJ.EXE  x -v  %%A%%.ARJ D:\\Z%%\\   *.*  ",
                                        "PAUSE"}));
    // The protocol names them as they are.
    EXPECT_TRUE(
        ProtocolLines()[0].starts_with("Archiv \"%A%.ARJ\" mit ARJ nach D:\\Z%\\ entpackt."))
        << ProtocolLines()[0];
}

TEST(CollapseSpaces, RunsOfSpacesBecomeOne) {
    // Only spaces are reduced, tabs stay. The ends are not trimmed, so "A    B  " keeps one space
    // at its end.
    const std::pair<std::string, std::string> cases[] = {{"", ""},      {"A", "A"},
                                                         {"  A", " A"}, {"A    B  ", "A B "},
                                                         {" ", " "},    {"A\t\tB", "A\t\tB"}};
    // CollapseSpaces changes its argument in place, so the pair is copied out of the const array.
    for (auto [in, out] : cases) {
        kofra::CollapseSpaces(in);
        EXPECT_EQ(in, out);
    }
}

}  // namespace
}  // namespace unpacktest
