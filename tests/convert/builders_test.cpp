// The conversion batches byte for byte: the lines and their order, the first-line rule,
// the directory and name rules of the pack line, the extraction lines under their budget,
// the self-extracting line, and what goes to the protocol and the message window.
#include <string>
#include <vector>

#include "batch/batch_script.h"
#include "convert/convert_builders.h"
#include "convert_world.h"

namespace converttest {
namespace {

class BuildersTest : public ConvertWorld {
  protected:
    void SetUp() override {
        ConvertWorld::SetUp();
        K().State.ConvertSourceDir = "D:\\ARCH";
        Select({" *.* "});
    }
    // The CommandEchoes in the message window, as the lines they echo.
    std::vector<std::string> Echoed() const {
        std::vector<std::string> out;
        const std::string head = "Befehlszeile \"", tail = "\" vorbereitet";
        for (const auto& l : messages_.Lines)
            if (l.starts_with(head) && l.ends_with(tail))
                out.push_back(l.substr(head.size(), l.size() - head.size() - tail.size()));
        return out;
    }
};

TEST_F(BuildersTest, ArjToZipUnpacksIntoTheScratchDirRepacksAndErasesItEachLineEchoedNoPause) {
    auto& main = Main();
    kofra::ConvertToFormat(K(), main, "C:\\ARJ\\ARJ.EXE", "TEST.ARJ", " x -v ", "SET PKTMP=C:\\",
                           "C:\\PKZIP\\PKZIP.EXE", " -A -rp ");
    const std::vector<std::string> expected = {
        "SET PKTMP=C:\\",
        "MD C:\\TEMP{KF}",
        "D:",
        "CD D:\\ARCH",
        "C:\\ARJ\\ARJ.EXE  x -v  TEST.ARJ C:\\TEMP{KF}\\  *.*  ",
        "C:",
        "CD C:\\TEMP{KF}",
        "C:\\PKZIP\\PKZIP.EXE  -A -rp  D:\\ARCH\\TEST *.* ",
        "C:\\KOFRA\\ZAPTREE NO_REQUEST_Q",
    };
    std::string bytes;
    for (const auto& l : expected)
        bytes += l + "\r\n";
    EXPECT_EQ(Batch(), bytes);
    EXPECT_EQ(Echoed(), expected);
    // Started once, and the protocol names the archive and the packer, not the files.
    EXPECT_EQ(Transcript("exec ").size(), 1u);
    ASSERT_EQ(ProtocolLines().size(), 1u);
    EXPECT_EQ(ProtocolLines()[0], "Archiv \"TEST.ARJ\" in das Format PKZIP überführt."_ansi);
}

TEST_F(BuildersTest, NoFirstLineWithoutZip) {
    auto& main = Main();
    kofra::ConvertToFormat(K(), main, "C:\\ARJ\\ARJ.EXE", "TEST.ARJ", " x -v ", "",
                           "C:\\LHA\\LHA.EXE", " A -r -x ");
    const auto lines = BatchLines();
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front(), "MD C:\\TEMP{KF}");
    EXPECT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[6], "C:\\LHA\\LHA.EXE  A -r -x  D:\\ARCH\\TEST *.* ");
}

struct PackLineCase {
    const char* Dir;
    const char* Archive;
    const char* CdLine;
    const char* PackLine;
};

TEST_F(BuildersTest, DirectoryAndNameRulesOfTheCdAndPackLines) {
    const PackLineCase cases[] = {
        // A root keeps its one backslash; the base name follows it directly.
        {"D:\\", "TEST.ARJ", "CD D:\\", "P.EXE  A  D:\\TEST *.* "},
        {"D:\\ARCH", "TEST.ARJ", "CD D:\\ARCH", "P.EXE  A  D:\\ARCH\\TEST *.* "},
        // Only the part before the first dot is the base name; without a dot it is empty.
        {"D:\\ARCH", "A.B.ARJ", "CD D:\\ARCH", "P.EXE  A  D:\\ARCH\\A *.* "},
        {"D:\\ARCH", "OHNEPUNKT", "CD D:\\ARCH", "P.EXE  A  D:\\ARCH\\ *.* "},
    };
    for (const auto& c : cases) {
        K().State.ConvertSourceDir = c.Dir;
        auto& main = Main();
        kofra::ConvertToFormat(K(), main, "U.EXE", c.Archive, " x ", "", "P.EXE", " A ");
        const auto lines = BatchLines();
        ASSERT_EQ(lines.size(), 8u) << c.Dir << " " << c.Archive;
        EXPECT_EQ(lines[1], "D:") << c.Dir;
        EXPECT_EQ(lines[2], c.CdLine) << c.Dir;
        EXPECT_EQ(lines[3], std::string("U.EXE  x  ") + c.Archive + " C:\\TEMP{KF}\\  *.*  ");
        EXPECT_EQ(lines[6], c.PackLine) << c.Dir << " " << c.Archive;
    }
}

TEST_F(BuildersTest, NamesAreSpreadOverExtractionLinesUnderTheBudget) {
    // Head "U.EXE  x  A.ARJ C:\TEMP{KF}\" has 28 characters; with its space 29.
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i)
        names.push_back("NAME" + std::to_string(10 + i) + ".TXT");  // 10 characters
    Select(names);
    const std::string head = "U.EXE  x  A.ARJ C:\\TEMP{KF}\\";
    const auto lines = kofra::ExtractLines(K(), head);
    // A name is added while the line is still below 106: 29 + 11 * 7 = 106 ends the line.
    ASSERT_EQ(lines.size(), 2u);
    std::string first = head + " ";
    for (int i = 0; i < 7; ++i)
        first += names[i] + " ";
    EXPECT_EQ(lines[0], first);
    std::string second = head + " ";
    for (int i = 7; i < 12; ++i)
        second += names[i] + " ";
    EXPECT_EQ(lines[1], second);
}

TEST_F(BuildersTest, AHeadThatFillsTheBudgetTakesOneNamePerLine) {
    Select({"A.TXT", "B.TXT", "C.TXT"});
    const std::string head(105, 'H');  // with its space exactly 106
    const auto lines = kofra::ExtractLines(K(), head);
    EXPECT_EQ(lines,
              (std::vector<std::string>{head + " A.TXT ", head + " B.TXT ", head + " C.TXT "}));

    // Through the builder: no line without a name, and the batch ends.
    const std::string unpacker = "C:\\" + std::string(80, 'U') + "\\ARJ.EXE";
    auto& main = Main();
    kofra::ConvertToFormat(K(), main, unpacker, "TEST.ARJ", " x -v ", "", "P.EXE", " A ");
    const auto batch = BatchLines();
    ASSERT_EQ(batch.size(), 10u);
    const std::string extractHead = unpacker + "  x -v  TEST.ARJ C:\\TEMP{KF}\\ ";
    EXPECT_EQ(batch[3], extractHead + "A.TXT ");
    EXPECT_EQ(batch[4], extractHead + "B.TXT ");
    EXPECT_EQ(batch[5], extractHead + "C.TXT ");
    EXPECT_EQ(batch[6], "C:");
}

TEST_F(BuildersTest, SelfExtractingLineOfAZipHasThreeSpaces) {
    auto& main = Main();
    EXPECT_TRUE(kofra::ConvertToSfx(K(), main, "C:\\PKZIP\\ZIP2EXE.EXE", " ", "TEST.ZIP"));
    EXPECT_EQ(Batch(), "C:\\PKZIP\\ZIP2EXE.EXE   TEST.ZIP\r\n");
    EXPECT_EQ(Echoed(), (std::vector<std::string>{"C:\\PKZIP\\ZIP2EXE.EXE   TEST.ZIP"}));
    EXPECT_EQ(ProtocolLines(),
              (std::vector<std::string>{
                  "Archiv \"TEST.ZIP\" in Selbstentpackendes Archiv (SFX) überführt."_ansi}));
    EXPECT_EQ(Transcript("exec ").size(), 1u);
}

TEST_F(BuildersTest, SelfExtractingWithoutZip2exeWritesNoBatch) {
    Put("C", "KOFRA/{TEMP}TP.BAT", "OLD\r\n");
    auto& main = Main();
    EXPECT_FALSE(kofra::ConvertToSfx(K(), main, "", " ", "TEST.ZIP"));
    EXPECT_EQ(Batch(), "OLD\r\n");
    EXPECT_TRUE(Transcript("exec ").empty());
    EXPECT_TRUE(ProtocolLines().empty());
    EXPECT_EQ(messages_.Lines,
              (std::vector<std::string>{
                  "** FEHLER **",
                  "Das Programm ZIP2EXE ist nicht verzeichnet. Bitte wählen Sie OPTIONEN/NEU "
                  "INITIALISIEREN"_ansi}));
}

}  // namespace
}  // namespace converttest
