// The stand-ins' readers of archives made elsewhere: LZH headers of every level and writer
// (read through liblhasa), directory entries, links and names DOS cannot show, damaged and
// cut archives, and declared sizes the data does not hold.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <set>

#include "codec.h"
#include "dos_pack.h"
#include "host_tool.h"
#include "record_archive.h"
#include "shown_name.h"
#include "standin_world.h"
#include "support/byte_files.h"

namespace standin_test {
namespace {

namespace fs = std::filesystem;

const fs::path kForeign = fs::path(KOFRA_FOREIGN_DIR) / "lzh";

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif

std::string Le(std::uint64_t v, int n) {
    std::string s;
    standin::PutLe(s, v, n);
    return s;
}

std::string Fixture(const std::string& name) {
    auto bytes = standin::ReadHostFile(kForeign / name);
    EXPECT_TRUE(bytes) << name;
    return bytes.value_or("");
}

// What lhasa itself writes for the archive's members, one after the other.
std::string LhasaBytes(const fs::path& archive) {
    auto r = standin::RunTool({{"lhasa", "pq", archive.string()}, {}, {}, true, {}, 0, {}});
    return r.output;
}

// The names the program takes from a listing; the stand-in's messages on standard error,
// which reach the test with its output, stay on the console in a real run.
std::vector<std::string> Names(const std::string& output) {
    std::string listing;
    for (auto& line : ReadListingLines(output))
        if (line.rfind("LHA: ", 0) != 0)
            listing += line + "\r\n";
    return LhaFilter(listing);
}

std::set<std::string> Below(const fs::path& dir) {
    std::set<std::string> out;
    std::error_code ec;
    for (auto& e : fs::recursive_directory_iterator(dir, ec))
        out.insert(e.path().lexically_relative(dir).string() + (e.is_directory() ? "/" : ""));
    return out;
}

// One stored member in an LZH header of the given level, made byte by byte. `dir` goes into
// a directory extension (levels 1 to 3; level 0 joins it to the name with '\').
struct Crafted {
    int level;
    std::string dir, name, data;
    char os = 'M';
    std::string method = "-lh0-";
};

std::string CraftLzh(const Crafted& c) {
    constexpr std::uint32_t kDosTime = (14u << 25) | (5u << 21) | (17u << 16) | (10u << 11);
    constexpr std::uint32_t kUnixTime = 769170000;
    std::string crc = Le(standin::Crc16(c.data), 2);
    if (c.level == 0) {
        std::string name = c.dir.empty() ? c.name : c.dir + "\\" + c.name;
        std::string h = c.method + Le(c.data.size(), 4) + Le(c.data.size(), 4) + Le(kDosTime, 4) +
                        char(0x20) + char(0) + char(name.size()) + name + crc;
        return standin::FramedLzhHeader(h) + c.data;
    }
    // The extensions, each after its size (which counts the size, the type and the data),
    // ended by a size of 0.
    int field = c.level == 3 ? 4 : 2;
    std::vector<std::pair<char, std::string>> parts;
    if (c.level >= 2 && !c.name.empty())
        parts.push_back({1, c.name});
    if (!c.dir.empty()) {
        std::string dir = c.dir;
        for (char& ch : dir)
            if (ch == '\\')
                ch = char(0xFF);
        parts.push_back({2, dir + char(0xFF)});
    }
    std::string chain;
    for (auto& [type, data] : parts)
        chain += Le(field + 1 + data.size(), field) + type + data;
    chain += Le(0, field);
    if (c.level == 1) {
        std::string h = c.method + Le(c.data.size() + chain.size() - 2, 4) + Le(c.data.size(), 4) +
                        Le(kDosTime, 4) + char(0x20) + char(1) + char(c.name.size()) + c.name +
                        crc + c.os + chain.substr(0, 2);
        return standin::FramedLzhHeader(h) + chain.substr(2) + c.data;
    }
    std::string common = c.method + Le(c.data.size(), 4) + Le(c.data.size(), 4) + Le(kUnixTime, 4) +
                         char(0x20) + char(c.level) + crc + c.os;
    if (c.level == 2)
        return Le(2 + common.size() + chain.size(), 2) + common + chain + c.data;
    return Le(4, 2) + common + Le(2 + common.size() + 4 + chain.size(), 4) + chain + c.data;
}

struct LhaRun {
    StandinWorld w;
    LhaRun() { w.Install("C:\\P", {"LHA"}); }
    StandinWorld::Result List(const std::string& bytes,
                              const std::map<std::string, std::string>& env = {}) {
        w.Write("D:\\A\\T.LZH", bytes);
        return w.Call("D:\\A", "C:\\P\\LHA.EXE v T.LZH", env);
    }
    StandinWorld::Result Extract(const std::string& bytes, const std::string& picks = "",
                                 const std::map<std::string, std::string>& env = {}) {
        w.Write("D:\\A\\T.LZH", bytes);
        return w.Call("D:\\A", "C:\\P\\LHA.EXE x T.LZH D:\\ZIEL\\ " + picks, env);
    }
};

TEST(ShownName, SaysWhyDosCannotShowAName) {
    struct Case {
        const char* name;
        const char* reason;  // nullptr: shown
    };
    const Case cases[] = {
        {"BRIEF.TXT", nullptr},
        {"SUB\\Grüße.txt", nullptr},
        {"lange Namen mit Blanks.text", nullptr},
        {"a/b\\c.d", nullptr},
        {"A*B.TXT", "the name holds *"},
        {"WAS?.TXT", "the name holds ?"},
        {"A|B", "the name holds |"},
        {"50%.TXT", "the name holds %"},
        {"A<B", "the name holds <"},
        {"A\"B", "the name holds \""},
        {"C:X", "the name holds :"},
        {"A\rB", "control characters"},
        {"A\xC2\x85"
         "B",
         "control characters"},  // NEL, a C1 control
        {"bad\xFF.txt", "not valid text"},
        {"Mu\xCC\x88ll.txt", "decomposed accents"},
        {"\xE6\x97\xA5\xE6\x9C\xAC.txt", "characters DOS cannot show"},
    };
    for (auto& c : cases) {
        auto why = standin::WhyNotShown(c.name);
        if (!c.reason)
            EXPECT_FALSE(why) << c.name << ": " << *why;
        else
            EXPECT_TRUE(why && why->find(c.reason) != std::string::npos)
                << c.name << ": " << why.value_or("(shown)");
    }
}

// Crafted headers of every level, with a directory, read as lhasa reads them.
TEST(LzhReader, ReadsHeadersOfEveryLevel) {
    for (int level = 0; level <= 3; ++level) {
        SCOPED_TRACE("level " + std::to_string(level));
        LhaRun run;
        std::string arch = CraftLzh({level, "SUB", "EINS.TXT", "eins\r\n"}) +
                           CraftLzh({level, "", "ZWEI.TXT", std::string(300, 'z')}) + '\0';
        run.w.Write("D:\\A\\T.LZH", arch);
        ASSERT_EQ(LhasaBytes(run.w.Host("D:\\A\\T.LZH")), "eins\r\n" + std::string(300, 'z'));
        auto list = run.List(arch);
        EXPECT_EQ(list.exitCode, 0) << list.output;
        EXPECT_EQ(Names(list.output), (std::vector<std::string>{"SUB\\EINS.TXT", "ZWEI.TXT"}))
            << list.output;
        auto x = run.Extract(arch);
        EXPECT_EQ(x.exitCode, 0) << x.output;
        EXPECT_EQ(run.w.Read("D:\\ZIEL\\SUB\\EINS.TXT"), "eins\r\n");
        EXPECT_EQ(run.w.Read("D:\\ZIEL\\ZWEI.TXT"), std::string(300, 'z'));
    }
}

// An ordinary archive over 64 KiB whose second header begins 28 bytes before the 64 KiB
// mark: both members are read, also with freed memory scrambled.
TEST(LzhReader, AHeaderAcrossTheFirst64KiBIsReadWhole) {
    std::string first = CraftLzh({1, "", "EINS.TXT", ""});
    std::string data(65536 - 28 - first.size(), 'e');
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] = char('a' + i % 26);
    first = CraftLzh({1, "", "EINS.TXT", data});
    ASSERT_EQ(first.size(), 65536u - 28);
    std::string arch = first + CraftLzh({1, "", "ZWEI.TXT", "zwei"}) + '\0';
    std::map<std::string, std::string> perturb = {{"MALLOC_PERTURB_", "85"}};
    LhaRun run;
    auto list = run.List(arch, perturb);
    EXPECT_EQ(list.exitCode, 0) << list.output;
    EXPECT_EQ(Names(list.output), (std::vector<std::string>{"EINS.TXT", "ZWEI.TXT"}));
    auto x = run.Extract(arch, "", perturb);
    EXPECT_EQ(x.exitCode, 0) << x.output;
    EXPECT_EQ(run.w.Read("D:\\ZIEL\\EINS.TXT"), data);
    EXPECT_EQ(run.w.Read("D:\\ZIEL\\ZWEI.TXT"), "zwei");
}

// Cut anywhere, an archive lists the members before the cut and names the one it cut.
TEST(LzhReader, ACutArchiveListsWhatIsWholeAndNamesTheCutMember) {
    std::string one = CraftLzh({2, "", "EINS.TXT", "eins"});
    std::string two = CraftLzh({2, "", "ZWEI.TXT", std::string(100, 'z')});
    std::string whole = one + two + '\0';
    struct Case {
        std::size_t length;
        std::vector<std::string> names;
        const char* says;
    };
    const Case cases[] = {
        {one.size() + two.size() - 10, {"EINS.TXT"}, "ZWEI.TXT runs past the end of the file"},
        {one.size() + 30, {"EINS.TXT"}, "the header after EINS.TXT cannot be read"},
        {one.size() + 3, {"EINS.TXT"}, "the header after EINS.TXT cannot be read"},
        {one.size() - 2, {}, "EINS.TXT runs past the end of the file"},
        {10, {}, "is not an archive of this kind or is damaged"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.length);
        LhaRun run;
        auto list = run.List(whole.substr(0, c.length));
        EXPECT_NE(list.exitCode, 0);
        EXPECT_EQ(Names(list.output), c.names) << list.output;
        auto x = run.Extract(whole.substr(0, c.length));
        EXPECT_NE(x.exitCode, 0);
        EXPECT_NE(x.output.find(c.says), std::string::npos) << x.output;
        EXPECT_EQ(run.w.Exists("D:\\ZIEL\\EINS.TXT"), !c.names.empty()) << x.output;
        EXPECT_FALSE(run.w.Exists("D:\\ZIEL\\ZWEI.TXT"));
    }
    // lhasa's own cut archive.
    LhaRun run;
    auto x = run.Extract(Fixture("regression/truncated.lzh"));
    EXPECT_NE(x.output.find("GPL-2 runs past the end of the file"), std::string::npos) << x.output;
}

// A level-1 header's chain of extensions would be held whole: one longer than lhasa allows a
// level-3 header (1 MB) is damage, not memory to reserve.
TEST(LzhReader, AHeaderLongerThanAMegabyteIsRefused) {
    std::string chain;
    const int count = 40;
    for (int i = 0; i < count; ++i)
        chain += '\x7F' + std::string(0xFFFF - 3, 'x') + Le(i + 1 < count ? 0xFFFF : 0, 2);
    std::string h = std::string("-lh0-") + Le(5 + chain.size(), 4) + Le(5, 4) + Le(0, 4) +
                    char(0x20) + char(1) + char(8) + "LANG.TXT" + Le(standin::Crc16("hallo"), 2) +
                    'U' + Le(0xFFFF, 2);
    LhaRun run;
    auto list = run.List(standin::FramedLzhHeader(h) + chain + "hallo" + '\0');
    EXPECT_NE(list.exitCode, 0);
    EXPECT_NE(list.output.find("is not an archive of this kind or is damaged"), std::string::npos)
        << list.output;
}

// Archives of other writers come out as lhasa extracts them.
TEST(LzhReader, ArchivesOfOtherWritersComeOutAsLhasaExtractsThem) {
    struct Case {
        const char* file;
        std::vector<std::string> names;  // as the program's filter takes them
        std::set<std::string> made;
    };
    const Case cases[] = {
        {"lha_osk_201/h2_lh5.lzh", {"gpl-2"}, {"gpl-2"}},
        {"lha_osk_201/h2_subdir.lzh",
         {"subdir\\subdir2\\hello.txt"},
         {"subdir/", "subdir/subdir2/", "subdir/subdir2/hello.txt"}},
        // lhasa gives a DOS name in capitals in lower case; a DOS archiver shows it as stored.
        {"lha_os2_208/h3_lh5.lzh", {"GPL-2"}, {"GPL-2"}},
        {"lha_os2_208/h3_subdir.lzh",
         {"subdir\\subdir2\\HELLO.TXT"},
         {"subdir/", "subdir/subdir2/", "subdir/subdir2/HELLO.TXT"}},
        // The name ends at its NUL: a file comment follows it.
        {"morphos_lha_2717/h1_metadata.lzh", {"metadata.txt"}, {"metadata.txt"}},
        {"maclha_224/l1_lh1.lzh", {"gpl-2"}, {"gpl-2"}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.file);
        LhaRun run;
        std::string bytes = Fixture(c.file);
        auto list = run.List(bytes);
        EXPECT_EQ(list.exitCode, 0) << list.output;
        EXPECT_EQ(Names(list.output), c.names) << list.output;
        auto x = run.Extract(bytes);
        EXPECT_EQ(x.exitCode, 0) << x.output;
        EXPECT_EQ(Below(run.w.Host("D:\\ZIEL")), c.made) << x.output;
        std::string got;
        for (auto& name : c.made)
            if (name.back() != '/')
                got += standin::ReadHostFile(run.w.Host("D:\\ZIEL") / name).value_or("?");
        EXPECT_EQ(got, LhasaBytes(kForeign / c.file));
    }
    // MacLHA keeps a MacBinary header before the data: what lhasa gives without it is the
    // file itself, as the same file packed without the header shows.
    EXPECT_EQ(LhasaBytes(kForeign / "maclha_224/l1_lh1.lzh"),
              LhasaBytes(kForeign / "maclha_224/l1_nm_lh5.lzh"));
    EXPECT_EQ(LhasaBytes(kForeign / "maclha_224/l1_lh1.lzh").size(), 18092u);
}

// Links and directory entries are no files to pick: a link is refused with its reason, an
// empty directory entry is made, and a clash with a directory is named as one.
TEST(LzhReader, LinksAreRefusedAndDirectoryEntriesMade) {
    LhaRun run;
    std::string link = Fixture("lha_unix114i/h1_symlink.lzh");
    auto list = run.List(link);
    EXPECT_EQ(list.exitCode, 0) << list.output;
    EXPECT_TRUE(Names(list.output).empty()) << list.output;
    EXPECT_NE(list.output.find(" symlink -> target"), std::string::npos) << list.output;
    auto x = run.Extract(link);
    EXPECT_NE(x.exitCode, 0);
    EXPECT_NE(x.output.find("Not extracted: symlink: a link, which DOS does not know"),
              std::string::npos)
        << x.output;
    EXPECT_EQ(x.output.find("No file(s) found"), std::string::npos) << x.output;
    EXPECT_TRUE(Below(run.w.Host("D:\\ZIEL")).empty());

    // An empty directory entry, then a file whose name is taken by a directory.
    std::string dirs = CraftLzh({2, "LEER\\UNTER", "", "", 'M', "-lhd-"}) +
                       CraftLzh({2, "", "SUB", "inhalt"}) + '\0';
    ASSERT_TRUE(run.w.Fs().MkDir("D:\\ZIEL") && run.w.Fs().MkDir("D:\\ZIEL\\SUB"));
    list = run.List(dirs);
    EXPECT_EQ(Names(list.output), (std::vector<std::string>{"SUB"})) << list.output;
    x = run.Extract(dirs);
    EXPECT_TRUE(fs::is_directory(run.w.Host("D:\\ZIEL\\LEER\\UNTER"))) << x.output;
    EXPECT_NE(x.output.find("Not extracted: SUB: a directory D:\\ZIEL\\SUB exists"),
              std::string::npos)
        << x.output;
    EXPECT_EQ(x.output.find("kept"), std::string::npos) << x.output;
}

// Whole or picked, a name DOS cannot show is left out with the same reason.
TEST(LzhReader, NamesDosCannotShowAreLeftOutWholeOrPicked) {
    std::string arch = CraftLzh({2, "", "a*b.txt", "stern", 'U'}) +
                       CraftLzh({2, "", "Mu\xCC\x88ll.txt", "nfd", 'U'}) +
                       CraftLzh({2, "", "gut.txt", "gut", 'U'}) + '\0';
    for (const char* picks : {"", "*.*", "A?B.TXT MU?LL.TXT GUT.TXT"}) {
        SCOPED_TRACE(picks);
        LhaRun run;
        auto x = run.Extract(arch, picks);
        EXPECT_NE(x.exitCode, 0);
        EXPECT_EQ(Below(run.w.Host("D:\\ZIEL")), (std::set<std::string>{"gut.txt"})) << x.output;
        EXPECT_NE(x.output.find("Not extracted: a*b.txt: the name holds *"), std::string::npos)
            << x.output;
        EXPECT_NE(x.output.find("the name holds decomposed accents"), std::string::npos)
            << x.output;
    }
}

// A packed DOS program whose restore data declares an image of 4 GiB: restored under a 2 GB
// address limit, it is reported damaged and stays as it was.
TEST(DeclaredSizes, ARestoreNeverReservesWhatTheFileDeclares) {
    struct Case {
        const char* program;
        const char* line;
        int packer;
    };
    const Case cases[] = {
        {"DIET", "C:\\P\\DIET.EXE -RA BIG.EXE", 1},
        {"UNLZEXE", "C:\\P\\UNLZEXE.EXE BIG", 2},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.program);
        StandinWorld w;
        w.Install("C:\\P", {c.program});
        auto packed =
            standin::PackDosProgram(kofra_test::DosExe(std::string(3000, 'x')), false, c.packer);
        ASSERT_TRUE(packed);
        // The restore data follows the load image; its image size is the fourth field.
        const std::size_t pages = std::size_t(standin::GetLe(*packed, 4, 2));
        const std::size_t last = std::size_t(standin::GetLe(*packed, 2, 2));
        const std::size_t restoreAt = pages * 512 - (last ? 512 - last : 0);
        ASSERT_EQ(packed->substr(restoreAt, 4), "KFXR");
        std::string file = *packed;
        for (int i = 0; i < 4; ++i)
            file[restoreAt + 14 + i] = char(0xFF);
        w.Write("C:\\BIN\\BIG.EXE", file);
        fs::path limit = w.Root() / "limit.sh";
        std::ofstream(limit) << "#!/bin/sh\nulimit -v 2097152\nexec \"$@\"\n";
        fs::permissions(limit, fs::perms::owner_all);
        // A sanitizer's shadow memory does not fit under the limit: there the program runs
        // without it.
        std::vector<std::string> wrapper = {limit.string()};
        if (kSanitized)
            wrapper.clear();
        auto r = w.Call("C:\\BIN", c.line, {}, wrapper);
        EXPECT_NE(r.exitCode, 0) << r.output;
        EXPECT_NE(r.output.find("C:\\BIN\\BIG.EXE: damaged"), std::string::npos) << r.output;
        EXPECT_EQ(r.output.find("bad_alloc"), std::string::npos) << r.output;
        EXPECT_EQ(w.Read("C:\\BIN\\BIG.EXE"), file);
    }
}

// The own container: a size the file cannot hold is damage naming the member, and a deflated
// member gives no more than its size.
TEST(DeclaredSizes, AnOwnContainerRecordIsCheckedAgainstTheFile) {
    auto record = [](const std::string& name, std::uint64_t size, std::uint64_t packedField,
                     const std::string& data, bool deflated) {
        return std::string(1, '\1') + Le(name.size(), 2) + name + Le(0, 8) + char(0x20) +
               char(deflated ? 8 : 0) + Le(standin::Crc32(std::string(size, 'x')), 4) +
               Le(size, 8) + Le(packedField, 8) + data;
    };
    std::string magic("KSQZ\x1a\x02\x00\x00", 8);
    std::string bomb = standin::Deflate(std::string(1 << 20, 'x'));
    struct Case {
        std::string bytes;
        const char* says;
    };
    const Case cases[] = {
        {magic + record("GUT.TXT", 3, 3, "xxx", false) +
             record("LANG.TXT", 5, std::uint64_t(1) << 40, "xxxxx", false) + '\0',
         "LANG.TXT runs past the end of the file"},
        {magic + record("GUT.TXT", 3, 3, "xxx", false) +
             record("BOMBE.TXT", 10, bomb.size(), bomb, true) + '\0',
         "Not extracted: BOMBE.TXT: damaged"},
    };
    for (auto& c : cases) {
        StandinWorld w;
        w.Install("C:\\P", {"SQZ"});
        w.Write("D:\\A\\T.SQZ", c.bytes);
        auto r = w.Call("D:\\A", "C:\\P\\SQZ.EXE x T.SQZ D:\\ZIEL\\");
        EXPECT_NE(r.exitCode, 0);
        EXPECT_NE(r.output.find(c.says), std::string::npos) << r.output;
        EXPECT_EQ(w.Read("D:\\ZIEL\\GUT.TXT"), "xxx") << r.output;
        EXPECT_FALSE(w.Exists("D:\\ZIEL\\BOMBE.TXT"));
    }
}

}  // namespace
}  // namespace standin_test
