// CRUSH and UNCRUSH with their companions, the EXE compressors and DUPSEL.
#include <gtest/gtest.h>

#include "standin_world.h"
#include "support/byte_files.h"

namespace standin_test {
namespace {

// One row drives a whole round trip: the same archiver must pack for CRUSH and unpack for UNCRUSH,
// so its switch and extension have to match.
struct Companion {
    const char* name;
    const char* packer;    // found along PATH by CRUSH
    const char* unpacker;  // found along PATH by UNCRUSH
    // Empty for PKZIP, which CRUSH is expected to use when no switch picks another companion.
    const char* crushSwitch;
    const char* ext;
};

const Companion kCompanions[] = {
    {"PKZIP", "PKZIP", "PKUNZIP", "", ".ZIP"},
    {"ARJ", "ARJ", "ARJ", " -j ", ".ARJ"},
    {"LHA", "LHA", "LHA", " -l ", ".LZH"},
};

class CrushTest : public ::testing::TestWithParam<Companion> {};

TEST_P(CrushTest, MoveRecurseThenUncrushRestoresTree) {
    StandinWorld w;
    w.Install("C:\\CRUSH", {"CRUSH", "UNCRUSH"});
    w.Install("C:\\PACK", {GetParam().packer, GetParam().unpacker});
    w.Write("C:\\DATEN\\BRIEF.TXT", "Brief\r\n");
    w.Write("C:\\DATEN\\UNTER\\NOTIZ.TXT", "Notiz\r\n");
    ASSERT_TRUE(w.Fs().MkDir("D:\\ARCHIV"));
    // PATH is parked in OPATH and cut down to C:\PACK\, so the companion can only be found there;
    // CRUSH itself is started by its full path. Running from C:\DATEN keeps the stored names
    // relative, such as UNTER\NOTIZ.TXT.
    w.Run({"SET PATH=C:\\DOS", "C:", "CD C:\\DATEN", "SET OPATH=%PATH%", "SET PATH=C:\\PACK\\",
           std::string("C:\\CRUSH\\CRUSH.EXE  -m ") + GetParam().crushSwitch +
               " -r  D:\\ARCHIV\\SICHER *.*",
           "SET PATH=%OPATH%", "SET OPATH="});
    // The archive was named without an extension, so the one found here shows which companion ran.
    // Fatal, because the UNCRUSH half needs this file.
    ASSERT_TRUE(w.Exists(std::string("D:\\ARCHIV\\SICHER") + GetParam().ext));
    EXPECT_FALSE(w.Exists("D:\\ARCHIV\\SICHER.CRU"));
    // -m moves: the sources must be gone from both directory levels.
    EXPECT_FALSE(w.Exists("C:\\DATEN\\BRIEF.TXT"));
    EXPECT_FALSE(w.Exists("C:\\DATEN\\UNTER\\NOTIZ.TXT"));

    // D:\ZIEL is not created beforehand, so UNCRUSH has to make the target as well as UNTER below
    // it.
    w.Run({"SET OPATH=%PATH%", "SET PATH=C:\\PACK\\", "D:", "CD D:\\ARCHIV",
           std::string("C:\\CRUSH\\UNCRUSH.EXE   SICHER") + GetParam().ext + " D:\\ZIEL\\   *.*  ",
           "SET PATH=%OPATH%", "SET OPATH="});
    EXPECT_EQ(w.Read("D:\\ZIEL\\BRIEF.TXT"), "Brief\r\n");
    EXPECT_EQ(w.Read("D:\\ZIEL\\UNTER\\NOTIZ.TXT"), "Notiz\r\n");
    EXPECT_FALSE(w.Exists("D:\\ZIEL\\UNCRUSH.$$$"));
}

INSTANTIATE_TEST_SUITE_P(Companions, CrushTest, ::testing::ValuesIn(kCompanions),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(CrushStandin, MissingCompanionFailsWithMessageAndKeepsFiles) {
    StandinWorld w;
    w.Install("C:\\CRUSH", {"CRUSH"});
    // ARJ is installed, but outside the PATH set below, so the failure comes from the search and
    // not from an absent program.
    w.Install("C:\\ARJ", {"ARJ"});
    w.Write("C:\\DATEN\\BRIEF.TXT", "Brief\r\n");
    ASSERT_TRUE(w.Fs().MkDir("D:\\ARCHIV"));
    // The search path names a directory without ARJ.EXE.
    std::string out = w.Run({"C:", "CD C:\\DATEN", "SET PATH=C:\\CRUSH\\",
                             "C:\\CRUSH\\CRUSH.EXE  -m  -j  D:\\ARCHIV\\SICHER *.*"});
    EXPECT_NE(out.find("ARJ.EXE not found"), std::string::npos) << out;
    EXPECT_FALSE(w.Exists("D:\\ARCHIV\\SICHER.ARJ"));
    EXPECT_FALSE(w.Exists("D:\\ARCHIV\\SICHER.CRU"));
    // Even with -m, a source may not be deleted when no archive was made.
    EXPECT_TRUE(w.Exists("C:\\DATEN\\BRIEF.TXT"));
}

std::string Program(int n) {
    std::string s;
    for (int i = 0; i < n; ++i)
        s += "Programmcode " + std::to_string(i % 17) + "\r\n";
    return kofra_test::DosExe(s);
}

TEST(ExeStandins, DietCompressesInPlaceAndRestores) {
    StandinWorld w;
    w.Install("C:\\DIET", {"DIET"});
    // Different lengths make the two programs differ, so mixing them up on restore would show.
    std::string a = Program(400), b = Program(300);
    w.Write("C:\\BIN\\EINS.EXE", a);
    w.Write("C:\\BIN\\ZWEI.EXE", b);
    w.Run({"C:", "CD C:\\BIN", "C:\\DIET\\DIET.EXE -G  EINS.EXE ZWEI.EXE "});
    EXPECT_LT(w.Read("C:\\BIN\\EINS.EXE").size(), a.size());
    EXPECT_NE(w.Read("C:\\BIN\\ZWEI.EXE"), b);
    w.Run({"C:", "CD C:\\BIN", "C:\\DIET\\DIET.EXE   -RA    EINS.EXE ZWEI.EXE "});
    EXPECT_EQ(w.Read("C:\\BIN\\EINS.EXE"), a);
    EXPECT_EQ(w.Read("C:\\BIN\\ZWEI.EXE"), b);
}

TEST(ExeStandins, LzexeAndUnlzexeRoundTripButNotDietFiles) {
    StandinWorld w;
    w.Install("C:\\LZ", {"LZEXE", "UNLZEXE", "DIET"});
    std::string a = Program(500);
    w.Write("C:\\BIN\\EINS.EXE", a);
    w.Run({"C:", "CD C:\\BIN", "C:\\LZ\\LZEXE.EXE EINS.EXE"});
    // Kept to prove below that DIET leaves the file byte for byte as it was.
    std::string packed = w.Read("C:\\BIN\\EINS.EXE");
    EXPECT_LT(packed.size(), a.size());
    // DIET does not restore what LZEXE compressed.
    w.Run({"C:", "CD C:\\BIN", "C:\\LZ\\DIET.EXE   -RA    EINS.EXE "});
    EXPECT_EQ(w.Read("C:\\BIN\\EINS.EXE"), packed);
    // The name is given without its extension and must still reach EINS.EXE.
    w.Run({"C:", "CD C:\\BIN", "C:\\LZ\\UNLZEXE.EXE EINS"});
    EXPECT_EQ(w.Read("C:\\BIN\\EINS.EXE"), a);
}

TEST(DupselStandin, MacroGetsOnlyRemarksNamingTheDuplicates) {
    StandinWorld w;
    w.Install("C:\\DUPSEL", {"DUPSEL"});
    std::string header = "Sicherung" + std::string(46, ' ') + "@ECHO OFF\r\nC:\r\n";
    w.Write("C:\\KOFRA\\ABCDEFGH.KFM", header);
    w.Write("C:\\DATEN\\A.TXT", "gleich\r\n");
    w.Write("C:\\DATEN\\SUB\\B.TXT", "gleich\r\n");
    // As long as the other two, 8 bytes, so comparing sizes alone would wrongly report it.
    w.Write("C:\\DATEN\\C.TXT", "anders\r\n");
    w.Run({"C:", "CD C:\\DATEN", "C:\\DUPSEL\\DUPSEL.EXE MAKRO C:\\KOFRA\\ABCDEFGH.KFM"});
    std::string macro = w.Read("C:\\KOFRA\\ABCDEFGH.KFM");
    // Fatal, since substr below would throw if the macro were shorter than its header.
    ASSERT_EQ(macro.compare(0, header.size(), header), 0);
    auto added = ReadListingLines(macro.substr(header.size()));
    ASSERT_FALSE(added.empty());
    bool named = false;
    for (auto& line : added) {
        EXPECT_EQ(line.rfind("REM ", 0), 0u) << line;
        // Both full paths must stand in the same line; one remark for each file would not do.
        named |= line.find("C:\\DATEN\\A.TXT") != std::string::npos &&
                 line.find("C:\\DATEN\\SUB\\B.TXT") != std::string::npos;
        EXPECT_EQ(line.find("C.TXT"), std::string::npos);
    }
    EXPECT_TRUE(named) << macro;
    // The search starts behind the header, whose own line ends would otherwise satisfy it.
    EXPECT_NE(macro.find("\r\n", header.size()), std::string::npos);
}

}  // namespace
}  // namespace standin_test
