// The program's small pieces: fill, code pages, the locale rule, DOS path resolution and the
// host root check.
#include <gtest/gtest.h>

#include <map>

#include "fixture.h"
#include "platform/dos/dos_name.h"
#include "zaptree/console.h"
#include "zaptree/directory.h"
#include "zaptree/dos_names.h"
#include "zaptree/oem_text.h"
#include "zaptree/target.h"
#include "zaptree/zaptree.h"

using namespace zaptree::literals;

namespace zaptree_test {
namespace {

// The name is padded with blanks up to fifteen characters: the ten of README.TXT get five more. A
// longer name, such as the last one with twenty, comes back whole and is never cut.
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
    // The e after \xE1 is written as \x65 because a hex escape takes in every hex digit that
    // follows it. The euro sign has no OEM character here and becomes a question mark.
    EXPECT_EQ(zaptree::Utf8ToOem("Größe€"), "Gr\x94\xE1\x65?");
    // A byte that is not valid UTF-8 gives one question mark instead of ending the conversion.
    EXPECT_EQ(zaptree::Utf8ToOem("a\xFF"), "a?");
    // ANSI \x80 is the euro sign, as the next check shows, so it is lost on the way to OEM.
    EXPECT_EQ(zaptree::AnsiToOem("M\xFC\x6C\x6C\x80"), "M\x81ll?");
    EXPECT_EQ(zaptree::AnsiToUtf8("\xE4\x80"), "ä€");
}

// ZAPTREE names entries as the DOS world does, with a copy of its rule of its own: the two
// must agree name for name.
TEST(DosNames, AsTheDosWorldShowsThem) {
    // Each pair is a host name and the ANSI DOS name expected for it; an empty one means the entry
    // gets no DOS name. Order within a directory matters: readme.txt comes first and takes
    // README.TXT, so the upper-case file after it becomes README~1.TXT. Some literals are split so
    // that a following E or C is not read as part of the hex escape.
    const std::vector<std::vector<std::pair<std::string, std::string>>> directories = {
        {{"meine_daten_2024.zip", "MEINE_~1.ZIP"},
         {"meine_datei.txt", "MEINE_~2.TXT"},
         {"MEINE_DATEN_2025.ZIP", "MEINE_~3.ZIP"}},
        {{"Grüße.txt",
          "GR\xDC\xDF"
          "E.TXT"},
         {"Bücher",
          "B\xDC"
          "CHER"},
         {"Kapitel_über_Größen", "KAPITE~1"},
         {"bär.txt", "B\xC4R.TXT"}},
        {{"readme.txt", "README.TXT"}, {"README.TXT", "README~1.TXT"}},
        {{"a b.txt", "AB~1.TXT"}, {"a b", "AB~2"}, {"abc d", "ABCD~3"}, {"abcdefghij", "ABCDEF~1"}},
        {{"archiv.tar.gz", "ARCHIV~1.GZ"},
         {".bashrc", "BASHRC~1"},
         {"kurz.text", "KURZ~1.TEX"},
         {"abc.", "ABC"},
         {"q\"x.txt", ""},
         {"pct%x.txt", ""},
         {"euro€.txt", "EURO\x80.TXT"},
         {"\xFF\xFE.txt", ""}},
    };
    for (const auto& dir : directories) {
        std::vector<std::string> host;
        std::vector<std::string_view> views;
        for (const auto& [name, dos] : dir)
            host.push_back(name);
        // The views point into the strings of host, so they are taken only once host is full: a
        // push_back that reallocates would leave them dangling.
        for (const auto& name : host)
            views.push_back(name);
        auto ours = zaptree::DosNamesOf(host);
        auto world = dos::DosNamesOf(views);
        // A wrong count ends the test here, because the loop below indexes the result by the
        // table's positions.
        ASSERT_EQ(ours.size(), dir.size());
        for (std::size_t i = 0; i < dir.size(); ++i) {
            EXPECT_EQ(ours[i], dir[i].second) << dir[i].first;
            EXPECT_EQ(ours[i], world[i]) << dir[i].first;
        }
    }
    // Many names beginning alike: the numbers count on as the DOS world counts them.
    std::vector<std::string> many;
    std::vector<std::string_view> views;
    // All forty names share the stem bericht_ and differ through i, as in bericht_1_8.txt for 8.
    // No expected names are listed; only agreement between the two rules is checked.
    for (int i = 0; i < 40; ++i)
        many.push_back("bericht_" + std::to_string(i % 7) + "_" + std::to_string(i) + ".txt");
    for (const auto& name : many)
        views.push_back(name);
    EXPECT_EQ(zaptree::DosNamesOf(many), dos::DosNamesOf(views));
}

TEST(Locale, Utf8UnlessTheLocaleNamesAnotherCharacterSet) {
    struct Case {
        const char* lcAll;
        const char* lcCtype;
        const char* lang;
        bool utf8;
    };
    // LC_ALL outranks LC_CTYPE, which outranks LANG: ISO-8859-1 in LC_ALL wins over a UTF-8 LANG.
    // C and POSIX count as UTF-8, but a plain de_DE without a character set does not.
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
    for (const Case& c : cases)
        EXPECT_EQ(zaptree::LocaleWantsUtf8(c.lcAll, c.lcCtype, c.lang), c.utf8)
            << (c.lcAll ? c.lcAll : "-") << " " << (c.lcCtype ? c.lcCtype : "-") << " "
            << (c.lang ? c.lang : "-");
}

TEST(DosPath, ResolvesThroughTheDriveMapIgnoringCase) {
    TempTree tree;
    fs::path drive = tree.Root() / "c";
    fs::create_directories(drive / "Temp{kf}" / "Sub");
    std::map<std::string, std::string> env = {{"KOFRA_DRIVE_C", drive.string()}};
    // The returned pointer belongs to the string in env, so env must stay alive and unchanged
    // while the result is in use.
    zaptree::EnvLookup lookup = [&](const std::string& name) -> const char* {
        auto it = env.find(name);
        return it == env.end() ? nullptr : it->second.c_str();
    };
    // The result carries the spelling found on the host, Temp{kf}, not that of the DOS path.
    EXPECT_EQ(zaptree::HostPathOfDosPath("C:\\TEMP{KF}\\SUB", lookup),
              (drive / "Temp{kf}" / "Sub").string());
    EXPECT_EQ(zaptree::HostPathOfDosPath("c:\\", lookup), drive.string());
    EXPECT_EQ(zaptree::HostPathOfDosPath("C:\\NONE", lookup), std::nullopt);
    EXPECT_EQ(zaptree::HostPathOfDosPath("D:\\TEMP{KF}", lookup), std::nullopt);
    // A path with .. is refused even though this one would lead back to an existing directory.
    EXPECT_EQ(zaptree::HostPathOfDosPath("C:\\TEMP{KF}\\..\\TEMP{KF}", lookup), std::nullopt);
    EXPECT_EQ(zaptree::HostPathOfDosPath("TEMP{KF}", lookup), std::nullopt);
}

TEST(HostRoot, OnlyTheHostsRootCounts) {
    TempTree tree;
    auto root = zaptree::Directory::OpenPath("/");
    auto temp = zaptree::Directory::OpenPath(tree.Root().string());
    ASSERT_TRUE(root && temp);
    EXPECT_TRUE(root->IsHostRoot());
    EXPECT_FALSE(temp->IsHostRoot());
    // On a Unix host the parent of "/" is "/" itself, so a walk upwards needs this empty result to
    // come to an end.
    EXPECT_FALSE(root->OpenParent().has_value());
    auto parent = temp->OpenParent();
    ASSERT_TRUE(parent);
    // The two handles were opened by different routes, one upwards and one by path, so they are
    // compared by Id.
    EXPECT_EQ(parent->Id(), zaptree::Directory::OpenPath(tree.Root().parent_path())->Id());
}

}  // namespace
}  // namespace zaptree_test
