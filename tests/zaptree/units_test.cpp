// The program's small pieces: fill, code pages, the locale rule, DOS path resolution and the
// host root check.
#include <gtest/gtest.h>

#include <map>

#include "fixture.h"
#include "zaptree/console.h"
#include "zaptree/directory.h"
#include "zaptree/oem_text.h"
#include "zaptree/target.h"
#include "zaptree/zaptree.h"

using namespace zaptree::literals;

namespace zaptree_test {
namespace {

// Names are padded with blanks to 15 columns: "A.EXE" has 5 characters and gets 10 blanks. A
// longer name, like the last one with 20, comes back uncut.
TEST(Fill, NameAndFillTakeFifteenCharacters) {
    EXPECT_EQ(zaptree::FillName("README.TXT"), "README.TXT     ");
    EXPECT_EQ(zaptree::FillName("A.EXE"), "A.EXE          ");
    EXPECT_EQ(zaptree::FillName("SUB"), "SUB            ");
    EXPECT_EQ(zaptree::FillName("a-long-host-name.txt"), "a-long-host-name.txt");
}

TEST(CodePage, OemTextConvertsBothWays) {
    EXPECT_EQ("Lösche"_oem, "L\x94sche");
    EXPECT_EQ("ÄÖÜäöüß"_oem, "\x8E\x99\x9A\x84\x94\x81\xE1");
    EXPECT_EQ(zaptree::OemToUtf8("L\x94sche \xE1"), "Lösche ß");
    // Code page 850 has no euro sign, so its three UTF-8 bytes become a single '?'. The 'e' is
    // spelled \x65 because a hex escape would swallow a plain 'e' after \xE1.
    EXPECT_EQ(zaptree::Utf8ToOem("Größe€"), "Gr\x94\xE1\x65?");
    EXPECT_EQ(zaptree::Utf8ToOem("a\xFF"), "a?");
    // Byte 0x80 is the euro sign in the ANSI code page: lost on the way to code page 850, kept on
    // the way to UTF-8.
    EXPECT_EQ(zaptree::AnsiToOem("M\xFC\x6C\x6C\x80"), "M\x81ll?");
    EXPECT_EQ(zaptree::AnsiToUtf8("\xE4\x80"), "ä€");
}

TEST(Locale, Utf8UnlessTheLocaleNamesAnotherCharacterSet) {
    struct Case {
        const char* lcAll;
        const char* lcCtype;
        const char* lang;
        bool utf8;
    };
    // The first variable that is set and not empty decides, in the order of the fields: in the
    // eighth row LC_ALL names ISO-8859-1 and beats a UTF-8 LANG.
    const Case cases[] = {
        {nullptr, nullptr, nullptr, true},
        {nullptr, nullptr, "de_DE.UTF-8", true},
        {nullptr, nullptr, "de_DE.utf8@euro", true},
        {nullptr, nullptr, "C", true},
        {"", "", "POSIX", true},
        {nullptr, nullptr, "de_DE.CP850", false},
        {nullptr, nullptr, "de_DE", false},
        {"de_DE.ISO-8859-1", nullptr, "de_DE.UTF-8", false},
        {nullptr, "C.UTF-8", "de_DE.CP850", true},
    };
    // Streaming a null char pointer is undefined, so an unset variable is shown as "-".
    for (const Case& c : cases)
        EXPECT_EQ(zaptree::LocaleWantsUtf8(c.lcAll, c.lcCtype, c.lang), c.utf8)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCtype ? c.lcCtype : "-") << " "
            << (c.lang ? c.lang : "-");
}

TEST(DosPath, ResolvesThroughTheDriveMapIgnoringCase) {
    TempTree tree;
    fs::path drive = tree.Root() / "c";
    // The mixed case on disk differs from the DOS path asked for; the result must carry the
    // spelling on disk.
    fs::create_directories(drive / "Temp{kf}" / "Sub");
    std::map<std::string, std::string> env = {{"KOFRA_DRIVE_C", drive.string()}};
    zaptree::EnvLookup lookup = [&](const std::string& name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(zaptree::HostPathOfDosPath("C:\\TEMP{KF}\\SUB", lookup),
              (drive / "Temp{kf}" / "Sub").string());
    EXPECT_EQ(zaptree::HostPathOfDosPath("c:\\", lookup), drive.string());
    EXPECT_EQ(zaptree::HostPathOfDosPath("C:\\NONE", lookup), std::nullopt);
    EXPECT_EQ(zaptree::HostPathOfDosPath("D:\\TEMP{KF}", lookup), std::nullopt);
    // ".." is refused even where the path would lead back to an existing directory.
    EXPECT_EQ(zaptree::HostPathOfDosPath("C:\\TEMP{KF}\\..\\TEMP{KF}", lookup), std::nullopt);
    EXPECT_EQ(zaptree::HostPathOfDosPath("TEMP{KF}", lookup), std::nullopt);
}

TEST(HostRoot, OnlyTheHostsRootCounts) {
    TempTree tree;
    auto root = zaptree::Directory::OpenPath("/");
    auto temp = zaptree::Directory::OpenPath(tree.Root().string());
    // The checks below dereference both handles, so a failed open must end the test here.
    ASSERT_TRUE(root && temp);
    EXPECT_TRUE(root->IsHostRoot());
    EXPECT_FALSE(temp->IsHostRoot());
    EXPECT_FALSE(root->OpenParent().has_value());
    auto parent = temp->OpenParent();
    ASSERT_TRUE(parent);
    EXPECT_EQ(parent->Id(), zaptree::Directory::OpenPath(tree.Root().parent_path())->Id());
}

}  // namespace
}  // namespace zaptree_test
