// The pack batch builders: the bytes of the batch and the protocol, the message window.
#include <string>
#include <vector>

#include "pack/pack_batch_builders.h"
#include "pack_world.h"
#include "settings/program_table.h"

namespace packtest {
namespace {

using kofra::PackOptionSet;

// Sets the four option words in order. For the ordinary archivers the tests below show word 0 as
// move, word 1 as self-extracting, word 2 as freshen and word 3 as several disks; for CRUSH words
// 1 to 3 choose the companion archiver instead.
PackOptionSet Options(std::uint16_t w0, std::uint16_t w1, std::uint16_t w2, std::uint16_t w3) {
    PackOptionSet o;
    o.Words = {w0, w1, w2, w3};
    return o;
}

// Gives each test the same sources and target but no archivers and no selected files; a test adds
// both before it calls a builder.
class BuilderTest : public PackWorld {
  protected:
    // The standard world of these tests: sources in C:\DATEN, target D:\ARCHIV\, name
    // SICHER, every archiver in C:\PACKER.
    void SetUp() override {
        // The base class goes first, because the lines after it already write into the world and
        // its state.
        PackWorld::SetUp();
        Put("C", "DATEN/BRIEF.TXT");
        Put("C", "DATEN/TABELLE.XLS");
        std::filesystem::create_directories(Host("D", "ARCHIV"));
        K().State.PackSourceDir = "C:\\DATEN";
        // The target stands here with its trailing backslash. The self-extracting step may remove
        // it from the state, so a test that calls a builder repeatedly has to set it again.
        K().State.PackTargetDir = "D:\\ARCHIV\\";
        K().State.ArchiveName = "SICHER";
    }
    // Not part of SetUp, so that a test can leave an archiver unregistered and see how the builder
    // copes.
    void AllArchivers() {
        Program(kofra::kPkzip, "C:\\PACKER\\PKZIP.EXE");
        Program(kofra::kZip2exe, "C:\\PACKER\\ZIP2EXE.EXE");
        Program(kofra::kArj, "C:\\PACKER\\ARJ.EXE");
        Program(kofra::kLharc, "C:\\PACKER\\LHARC.EXE");
        Program(kofra::kLha, "C:\\PACKER\\LHA.EXE");
        Program(kofra::kSqz, "C:\\PACKER\\SQZ.EXE");
        Program(kofra::kCrush, "C:\\PACKER\\CRUSH.EXE");
    }
    // The message window lines that echo batch lines, without the echo's frame.
    std::vector<std::string> Echoed() const {
        // The frame takes 14 characters in front and 13 behind: a message of 29 characters around
        // "D:" yields the two in the middle. Messages without this frame are passed over.
        std::vector<std::string> out;
        const std::string head = "Befehlszeile \"";
        const std::string tail = "\" vorbereitet";
        for (const auto& l : messages_.Lines)
            if (l.starts_with(head) && l.ends_with(tail))
                out.push_back(l.substr(head.size(), l.size() - head.size() - tail.size()));
        return out;
    }
};

TEST_F(BuilderTest, PickedFilesMadeSelfExtractingGiveNineLinesAndThreeProtocolLines) {
    Program(kofra::kPkzip, "C:\\PKZIP\\PKZIP.EXE");
    Program(kofra::kZip2exe, "C:\\PKZIP\\ZIP2EXE.EXE");
    Select({"BRIEF.TXT", "TABELLE.XLS"});
    auto& main = Main();
    kofra::PkzipPackBatchBuilder(K(), main, Options(0, 1, 0, 0), false);

    // PKZIP alone gets the SET line. Each switch brings its own leading blank, hence two before
    // -A, and each file name a trailing one. The self-extracting block first changes to the target
    // directory, so ZIP2EXE and DEL can use the bare archive name; DEL has to come after ZIP2EXE,
    // which reads the ZIP.
    EXPECT_EQ(Batch(),
              "SET PKTMP=C:\\\r\n"
              "C:\r\n"
              "CD C:\\DATEN\r\n"
              "C:\\PKZIP\\PKZIP.EXE  -A D:\\ARCHIV\\SICHER BRIEF.TXT TABELLE.XLS \r\n"
              "D:\r\n"
              "CD D:\\ARCHIV\r\n"
              "C:\\PKZIP\\ZIP2EXE.EXE SICHER\r\n"
              "DEL SICHER.ZIP\r\n"
              "PAUSE\r\n");
    // The protocol names the archive once and then lists the chosen files one to a line. The
    // literal is converted because the program writes umlauts as ANSI bytes.
    EXPECT_EQ(
        Protocol(),
        "Archiv \"SICHER\" mit PKZIP auf D:\\ARCHIV\\ angelegt. Gewählte Dateien/Maske:\r\n"_ansi
        " BRIEF.TXT\r\n"
        " TABELLE.XLS\r\n");
    std::vector<std::string> lines = BatchLines();
    lines.pop_back();  // PAUSE is not echoed
    // Nine batch lines without PAUSE leave eight echoes, at 0 to 7; the empty line and the closing
    // message follow at 8 and 9, so at least ten lines are needed.
    ASSERT_GE(messages_.Lines.size(), 10u);
    for (std::size_t i = 0; i < lines.size(); ++i)
        EXPECT_EQ(messages_.Lines[i], "Befehlszeile \"" + lines[i] + "\" vorbereitet");
    EXPECT_EQ(messages_.Lines[8], "");
    EXPECT_EQ(messages_.Lines[9], "Batchdatei \"C:\\KOFRA\\{TEMP}TP.BAT\" ausgeführt."_ansi);
    // The self-extracting step took the backslash off the target.
    EXPECT_EQ(K().State.PackTargetDir.Str(), "D:\\ARCHIV");
    // The packing and the self-extracting step share one batch and are started together.
    EXPECT_EQ(Transcript("exec ").size(), 1u);
}

// The command line of one archiver for one set of options.
struct SwitchCase {
    const char* Name;
    int Packer;  // PackerChoice
    PackOptionSet Options;
    // Matters for freshening: without an archive there is nothing to freshen, and the builder
    // falls back to adding.
    bool ArchiveExists;
    bool Recurse;
    const char* Expected;  // the command line
};

// Takes over the standard world and adds one SwitchCase per run, so every command line is built in
// a world of its own.
class SwitchTest : public BuilderTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(SwitchTest, CommandLine) {
    const SwitchCase& c = GetParam();
    AllArchivers();
    // Puts an archive under each extension, whichever packer is tested; LHARC and LHA share LZH.
    if (c.ArchiveExists)
        for (const char* ext : {"ZIP", "ARJ", "LZH", "SQZ"})
            Put("D", std::string("ARCHIV/SICHER.") + ext);
    Select({"BRIEF.TXT"});
    auto& main = Main();
    // Goes through the common entry, which picks the builder by the packer number, so the number
    // in each case is tested along with the switches.
    kofra::PackBatchBuilder(K(), main, std::uint16_t(c.Packer), c.Options, c.Recurse);
    const auto lines = BatchLines();
    // The pack command follows the drive and CD lines, at index 2; for packer 0 the SET PKTMP line
    // pushes it to 3.
    const std::size_t first = c.Packer == 0 ? 3 : 2;
    ASSERT_GT(lines.size(), first);
    EXPECT_EQ(lines[first], c.Expected);
    EXPECT_EQ(lines.back(), "PAUSE");
    // The command and PAUSE are the only lines from there on: five lines in all for packer 0 and
    // four for the others.
    EXPECT_EQ(lines.size(), first + 2);  // no self-extracting block here
}

// Move wins over freshen, and freshen turns into add when the archive is missing. Several disks
// give a switch only for packers 0 and 1; the others drop the option without a word. Recursion is
// spelled differently by each, from -rp to -S. A word counts as set only when it is 1: the case
// with 2 in three words yields a plain add. The function at the end turns Name into the test name,
// so names must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Archivers, SwitchTest,
    ::testing::Values(SwitchCase{"PkzipAdd", 0, Options(0, 0, 0, 0), false, false,
                                 "C:\\PACKER\\PKZIP.EXE  -A D:\\ARCHIV\\SICHER BRIEF.TXT "},
                      SwitchCase{"PkzipDeleteAndFreshenMoves", 0, Options(1, 0, 1, 0), true, false,
                                 "C:\\PACKER\\PKZIP.EXE  -M D:\\ARCHIV\\SICHER BRIEF.TXT "},
                      SwitchCase{"PkzipFreshenExisting", 0, Options(0, 0, 1, 0), true, false,
                                 "C:\\PACKER\\PKZIP.EXE  -F D:\\ARCHIV\\SICHER BRIEF.TXT "},
                      SwitchCase{"PkzipFreshenMissingAdds", 0, Options(0, 0, 1, 0), false, false,
                                 "C:\\PACKER\\PKZIP.EXE  -A D:\\ARCHIV\\SICHER BRIEF.TXT "},
                      SwitchCase{
                          "PkzipSpanAndRecurse", 0, Options(0, 0, 0, 1), false, true,
                          "C:\\PACKER\\PKZIP.EXE  -A  -&  -rp D:\\ARCHIV\\SICHER BRIEF.TXT "},
                      SwitchCase{"PkzipWordTwoIsNotSet", 0, Options(2, 0, 2, 2), true, false,
                                 "C:\\PACKER\\PKZIP.EXE  -A D:\\ARCHIV\\SICHER BRIEF.TXT "},
                      SwitchCase{"ArjDeleteAndFreshenMoves", 1, Options(1, 0, 1, 0), true, false,
                                 "C:\\PACKER\\ARJ.EXE  M D:\\ARCHIV\\SICHER BRIEF.TXT "},
                      SwitchCase{"ArjFreshenExisting", 1, Options(0, 0, 1, 0), true, false,
                                 "C:\\PACKER\\ARJ.EXE  F D:\\ARCHIV\\SICHER BRIEF.TXT "},
                      SwitchCase{"ArjVolumesAndRecurse", 1, Options(0, 0, 0, 1), false, true,
                                 "C:\\PACKER\\ARJ.EXE  A  -vva  -r D:\\ARCHIV\\SICHER BRIEF.TXT "},
                      SwitchCase{"LharcIgnoresMultiDisk", 2, Options(0, 0, 0, 1), false, true,
                                 "C:\\PACKER\\LHARC.EXE  A  -r D:\\ARCHIV\\SICHER BRIEF.TXT "},
                      SwitchCase{"LharcFreshenMissingAdds", 2, Options(0, 0, 1, 0), false, false,
                                 "C:\\PACKER\\LHARC.EXE  A D:\\ARCHIV\\SICHER BRIEF.TXT "},
                      SwitchCase{"LhaIgnoresMultiDisk", 3, Options(0, 0, 0, 1), false, true,
                                 "C:\\PACKER\\LHA.EXE  A  -r -x D:\\ARCHIV\\SICHER BRIEF.TXT "},
                      SwitchCase{"LhaFreshenExisting", 3, Options(0, 0, 1, 0), true, false,
                                 "C:\\PACKER\\LHA.EXE  F D:\\ARCHIV\\SICHER BRIEF.TXT "},
                      SwitchCase{"SqzIgnoresMultiDisk", 4, Options(0, 0, 0, 1), false, true,
                                 "C:\\PACKER\\SQZ.EXE  A  -S D:\\ARCHIV\\SICHER BRIEF.TXT "},
                      SwitchCase{"SqzFreshenUpdates", 4, Options(0, 0, 1, 0), true, false,
                                 "C:\\PACKER\\SQZ.EXE  U D:\\ARCHIV\\SICHER BRIEF.TXT "},
                      SwitchCase{"SqzMove", 4, Options(1, 0, 0, 0), false, false,
                                 "C:\\PACKER\\SQZ.EXE  M D:\\ARCHIV\\SICHER BRIEF.TXT "}),
    [](const auto& info) { return std::string(info.param.Name); });

// The self-extracting block of the archivers that make it themselves.
struct SfxCase {
    // The packer number, as PackBatchBuilder takes it.
    int Packer;
    const char* Line;
    // The line that removes the plain archive once the self-extracting one is made; its extension
    // depends on the packer.
    const char* Del;
};

TEST_F(BuilderTest, SelfExtractingBlockOfEachArchiver) {
    const SfxCase cases[] = {
        {0, "C:\\PACKER\\ZIP2EXE.EXE SICHER", "DEL SICHER.ZIP"},
        {1, "C:\\PACKER\\ARJ.EXE y -je SICHER", "DEL SICHER.ARJ"},
        {2, "C:\\PACKER\\LHARC.EXE s -x SICHER", "DEL SICHER.LZH"},
        {3, "C:\\PACKER\\LHA.EXE s -x SICHER", "DEL SICHER.LZH"},
        {4, "C:\\PACKER\\SQZ.EXE S SICHER", "DEL SICHER.SQZ"},
    };
    AllArchivers();
    Select({"BRIEF.TXT"});
    auto& main = Main();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Packer);
        // Set anew in each round, since the self-extracting step changes the target in the shared
        // state.
        K().State.PackTargetDir = "D:\\ARCHIV";  // the builder adds the backslash
        kofra::PackBatchBuilder(K(), main, std::uint16_t(c.Packer), Options(0, 1, 0, 0), false);
        const auto lines = BatchLines();
        ASSERT_GE(lines.size(), 5u);
        const std::size_t n = lines.size();
        // Counted from the end, because packer 0 has one line more at the start: nine lines
        // against eight. The block always fills the last four places before PAUSE, and the pack
        // command stands just ahead of it.
        EXPECT_EQ(lines[n - 5], "D:");
        EXPECT_EQ(lines[n - 4], "CD D:\\ARCHIV");
        EXPECT_EQ(lines[n - 3], c.Line);
        EXPECT_EQ(lines[n - 2], c.Del);
        EXPECT_EQ(lines[n - 1], "PAUSE");
        // The target was given without its backslash, so finding one before SICHER shows that the
        // builder put it in.
        EXPECT_NE(lines[n - 6].find(" D:\\ARCHIV\\SICHER BRIEF.TXT "), std::string::npos);
    }
}

// For a root directory the backslash must not be taken off: in DOS "D:" alone means the current
// directory of that drive, not its root. Both the CD line and the stored target are checked for
// it.
TEST_F(BuilderTest, RootTargetKeepsItsBackslashInTheSfxBlock) {
    AllArchivers();
    K().State.PackTargetDir = "D:\\";
    Select({"BRIEF.TXT"});
    auto& main = Main();
    kofra::ArjPackBatchBuilder(K(), main, Options(0, 1, 0, 0), false);
    const auto lines = BatchLines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[2], "C:\\PACKER\\ARJ.EXE  A D:\\SICHER BRIEF.TXT ");
    EXPECT_EQ(lines[3], "D:");
    EXPECT_EQ(lines[4], "CD D:\\");
    EXPECT_EQ(K().State.PackTargetDir.Str(), "D:\\");
}

// The self-extracting option is on, but only PKZIP is registered. The pack itself still goes
// ahead, and the whole block is left out, DEL included, so the plain archive survives.
TEST_F(BuilderTest, MissingZip2exeKeepsThePlainArchiveAndSaysSo) {
    Program(kofra::kPkzip, "C:\\PACKER\\PKZIP.EXE");
    Select({"BRIEF.TXT"});
    auto& main = Main();
    kofra::PkzipPackBatchBuilder(K(), main, Options(0, 1, 0, 0), false);
    const auto lines = BatchLines();
    ASSERT_EQ(lines.size(), 5u);
    EXPECT_EQ(lines[3], "C:\\PACKER\\PKZIP.EXE  -A D:\\ARCHIV\\SICHER BRIEF.TXT ");
    EXPECT_EQ(lines[4], "PAUSE");
    ASSERT_GE(messages_.Lines.size(), 6u);
    // The four batch lines are echoed first, at 0 to 3, and the error follows them.
    EXPECT_EQ(messages_.Lines[4], "** FEHLER **");
    EXPECT_EQ(messages_.Lines[5],
              "Das Programm ZIP2EXE ist nicht verzeichnet. Bitte wählen Sie OPTIONEN/NEU "
              "INITIALISIEREN"_ansi);
    // The backslash is still there because the step that removes it was never reached.
    EXPECT_EQ(K().State.PackTargetDir.Str(), "D:\\ARCHIV\\");
}

TEST_F(BuilderTest, ManyNamesAreSpreadUnderTheLineBudget) {
    AllArchivers();
    std::vector<std::string> names;
    // Forty names of twelve characters, each taking 13 with its blank. The head has 38, so with a
    // budget of 106 five names reach 103 and a sixth is still added, giving 116. That makes six
    // full lines and a last one with four names.
    for (int i = 0; i < 40; ++i)
        names.push_back("DATEI" + std::to_string(100 + i) + ".TXT");
    Select(names);
    auto& main = Main();
    kofra::LhaPackBatchBuilder(K(), main, Options(0, 0, 0, 0), false);

    const std::string head = "C:\\PACKER\\LHA.EXE  A D:\\ARCHIV\\SICHER ";
    auto lines = BatchLines();
    ASSERT_EQ(lines.back(), "PAUSE");
    lines.pop_back();
    // What remains are pack commands only. This packer has no SET line, so exactly two lines go
    // from the front.
    lines.erase(lines.begin(), lines.begin() + 2);  // drive and CD
    ASSERT_GT(lines.size(), 2u);
    std::vector<std::string> seen;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        // Every line must be a complete command with the same head, for each one runs by itself
        // and adds to the same archive.
        ASSERT_TRUE(lines[l].starts_with(head)) << lines[l];
        ASSERT_TRUE(lines[l].ends_with(" "));
        std::string rest = lines[l].substr(head.size());
        std::vector<std::string> onLine;
        // Cuts off one name at each blank. As the line ends in a blank, nothing is left over when
        // the loop stops.
        for (std::size_t p; (p = rest.find(' ')) != std::string::npos; rest.erase(0, p + 1))
            onLine.push_back(rest.substr(0, p));
        ASSERT_FALSE(onLine.empty());
        // Without its last name the line was below the budget...
        EXPECT_LT(lines[l].size() - onLine.back().size() - 1, kofra::kLineBudget);
        // ...and a full line had reached it before the next name.
        if (l + 1 < lines.size()) {
            EXPECT_GE(lines[l].size(), kofra::kLineBudget);
        }
        seen.insert(seen.end(), onLine.begin(), onLine.end());
    }
    // Compares the whole sequence, so a name lost, repeated or moved at a line change would show.
    EXPECT_EQ(seen, names);
    auto protocol = ProtocolLines();
    // The protocol does not follow the line breaks of the batch: it has one heading and then every
    // name once.
    ASSERT_EQ(protocol.size(), names.size() + 1);
    for (std::size_t i = 0; i < names.size(); ++i)
        EXPECT_EQ(protocol[i + 1], " " + names[i]);
}

TEST_F(BuilderTest, HeadBeyondTheBudgetTakesOneNameALine) {
    AllArchivers();
    // A target of 95 characters makes the head longer than 106 by itself.
    std::string target = "D:\\";
    // Starts at 3 characters and grows by 9, so it stops at 102 after eleven rounds, the first
    // length not below 95.
    while (target.size() < 95)
        target += "VERZEICH\\";
    K().State.PackTargetDir = target;
    Select({"A.TXT", "B.TXT", "C.TXT"});
    auto& main = Main();
    kofra::ArjPackBatchBuilder(K(), main, Options(0, 0, 0, 0), false);
    const auto lines = BatchLines();
    ASSERT_EQ(lines.size(), 6u);
    const std::string head = "C:\\PACKER\\ARJ.EXE  A " + target + "SICHER ";
    // Makes sure the head alone uses up the budget. Even so each line has to take one name, or the
    // builder would never get through the list.
    ASSERT_GE(head.size(), kofra::kLineBudget);
    EXPECT_EQ(lines[2], head + "A.TXT ");
    EXPECT_EQ(lines[3], head + "B.TXT ");
    EXPECT_EQ(lines[4], head + "C.TXT ");
    EXPECT_EQ(lines[5], "PAUSE");
}

// The batch being recorded goes into the macro file as well, and a PAUSE there would stop each
// replay.
TEST_F(BuilderTest, RecordingAMacroLeavesOutPause) {
    AllArchivers();
    Select({"BRIEF.TXT"});
    auto& main = Main();
    K().State.MacroRecording = true;
    // Recording needs both the flag and an open file. The file is opened here directly, without
    // the header a real recording writes, so it can be compared with the batch as a whole.
    K().State.MacroFile = K().Fs.Open("C:\\KOFRA\\TEST.KFM", dos::OpenMode::kCreate);
    kofra::SqzPackBatchBuilder(K(), main, Options(0, 0, 0, 0), false);
    // Closed before it is read back from the host, so that all its bytes are there.
    EXPECT_TRUE(K().State.MacroFile->Close());
    const auto lines = BatchLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[2], "C:\\PACKER\\SQZ.EXE  A D:\\ARCHIV\\SICHER BRIEF.TXT ");
    EXPECT_EQ(Slurp(Host("C", "KOFRA/TEST.KFM")), Batch());
}

TEST_F(BuilderTest, CrushWithArjMovesRecursivelyWithTheArjDirectoryOnThePath) {
    AllArchivers();
    // Registers the same program a second time from another directory, to show which entry the
    // PATH line uses.
    K().Programs.Add(kofra::kArj, "D:\\TOOLS\\ARJ.EXE");  // the last slot wins
    Select({"*.DOC"});
    auto& main = Main();
    kofra::CrushPackBatchBuilder(K(), main, Options(1, 0, 1, 0), true);
    // CRUSH finds its companion through PATH, so the batch saves the old value in OPATH, puts in
    // the companion's directory, and afterwards restores PATH and clears OPATH. The order matters:
    // clearing first would lose the saved path. Word 0 gives -m, word 2 gives -j and the last
    // argument -r. Unlike the other archivers, the file mask has no blank after it.
    EXPECT_EQ(Batch(),
              "C:\r\n"
              "CD C:\\DATEN\r\n"
              "SET OPATH=%PATH%\r\n"
              "SET PATH=D:\\TOOLS\\\r\n"
              "C:\\PACKER\\CRUSH.EXE  -m  -j  -r D:\\ARCHIV\\SICHER *.DOC\r\n"
              "SET PATH=%OPATH%\r\n"
              "SET OPATH=\r\n"
              "PAUSE\r\n");
    EXPECT_EQ(
        Protocol(),
        "Archiv \"SICHER\" mit CRUSH auf D:\\ARCHIV\\ angelegt. Gewählte Dateien/Maske:\r\n"_ansi
        " *.DOC\r\n");
    // Eight batch lines, of which PAUSE is not echoed.
    EXPECT_EQ(Echoed().size(), 7u);
}

TEST_F(BuilderTest, CrushCompanions) {
    AllArchivers();
    Select({"*.*"});
    auto& main = Main();
    // Word 1 picks the companion that needs no switch, so the command goes straight from the
    // program to the target.
    kofra::CrushPackBatchBuilder(K(), main, Options(0, 1, 0, 0), false);
    auto lines = BatchLines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[3], "SET PATH=C:\\PACKER\\");
    EXPECT_EQ(lines[4], "C:\\PACKER\\CRUSH.EXE D:\\ARCHIV\\SICHER *.*");
    // Word 3 gives -l instead. The second call replaces the batch, which again has eight lines and
    // not sixteen.
    kofra::CrushPackBatchBuilder(K(), main, Options(0, 0, 0, 1), false);
    lines = BatchLines();
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[4], "C:\\PACKER\\CRUSH.EXE  -l D:\\ARCHIV\\SICHER *.*");
}

TEST_F(BuilderTest, CrushWithoutCompanionRefusesWithAStopBox) {
    AllArchivers();
    // An older batch with known contents, so that leaving the file alone can be told from writing
    // a new one.
    Put("C", "KOFRA/{TEMP}TP.BAT", "OLD\r\n");
    Select({"*.*"});
    auto& main = Main("answer ok\n");
    // Only word 0 is set, which asks for a move but names no companion; words 1 to 3 are all zero.
    kofra::CrushPackBatchBuilder(K(), main, Options(1, 0, 0, 0), true);
    EXPECT_EQ(Batch(), "OLD\r\n");
    EXPECT_FALSE(std::filesystem::exists(Host("C", "KOFRA/PROTOKOL.TXT")));
    const auto boxes = Transcript("messagebox ");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "messagebox 16 \"Kofra für Windows, V6.0\" \"Für CRUSH ist kein Packprogramm "
              "gewählt!\"");
    // The refusal comes before any effect: besides the untouched batch and the absent protocol,
    // nothing is started and nothing reaches the message window.
    EXPECT_TRUE(Transcript("exec ").empty());
    EXPECT_TRUE(messages_.Lines.empty());
}

}  // namespace
}  // namespace packtest
