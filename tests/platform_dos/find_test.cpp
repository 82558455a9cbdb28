#include <algorithm>
#include <string>
#include <vector>

#include "dos_world.h"

namespace {

namespace fs = std::filesystem;

TEST(Wildcard, MatchesAsDos) {
    struct Case {
        const char* mask;
        const char* name;
        bool match;
    } cases[] = {
        {"*.*", "README.TXT", true},
        {"*.*", "README", true},
        {"*.*", ".", true},
        {"*.*", "..", true},
        {"*", "README", true},
        {"*", "README.TXT", false},
        {"*.TXT", "readme.txt", true},
        {"*.TXT", "README.TX", false},
        {"*.T?T", "A.TXT", true},
        {"*.T?T", "A.TT", false},
        {"A?.*", "A.X", true},
        {"A?.*", "AB.X", true},
        {"A?.*", "ABC.X", false},
        {"*.EX?", "A.EX", true},
        {"*.EX?", "A.EXE", true},
        {"R*ME.TXT", "RXYZ.TXT", true},
        {"K*.KFM", "KOFRA.KFM", true},
        {"K*.KFM", "MAKRO.KFM", false},
        {"ARJ.EXE", "arj.exe", true},
        {"ARJ.EXE", "ARJ.EX", false},
        {"*.", "README", true},
        {"*.", "README.TXT", false},
        {"*.EXE", ".", false},
        {"", "A", false},
        {"*.GZ", "A.TAR.GZ", true},
        {"?????.???", "ABC.D", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(dos::WildcardMatch(c.mask, c.name), c.match) << c.mask << " " << c.name;
}

std::vector<std::string> Names(const std::vector<dos::FindEntry>& entries) {
    std::vector<std::string> out;
    for (auto& e : entries)
        out.push_back(e.name);
    return out;
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(DosWorld, FindHonoursTheSearchAttribute) {
    Put(c_ / "sub" / "plain.txt", "12345");
    Put(c_ / "sub" / ".hidden");
    Put(c_ / "sub" / "ro.txt");
    fs::permissions(c_ / "sub" / "ro.txt",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::create_directory(c_ / "sub" / "dir");
    ASSERT_EQ(::mkfifo((c_ / "sub" / "fifo").c_str(), 0644), 0);

    struct Case {
        std::uint8_t attr;
        std::vector<std::string> names;
    } cases[] = {
        {0, {"PLAIN.TXT", "RO.TXT"}},
        {dos::kReadOnly | dos::kArchive, {"PLAIN.TXT", "RO.TXT"}},
        {dos::kHidden, {".HIDDEN", "PLAIN.TXT", "RO.TXT"}},
        {dos::kSystem, {"FIFO", "PLAIN.TXT", "RO.TXT"}},
        {dos::kDirectory, {".", "..", "DIR", "PLAIN.TXT", "RO.TXT"}},
        {dos::kAnyFile, {".", "..", ".HIDDEN", "DIR", "FIFO", "PLAIN.TXT", "RO.TXT"}},
    };
    for (const auto& c : cases) {
        auto found = Fs().Find("C:\\SUB\\*.*", c.attr);
        EXPECT_EQ(Sorted(Names(found)), c.names) << int(c.attr);
    }

    auto all = Fs().Find("c:/sub/*.*", dos::kAnyFile);
    ASSERT_GE(all.size(), 2u);
    // "." and ".." come first, as DOS gives them in a subdirectory.
    EXPECT_EQ(all[0].name, ".");
    EXPECT_EQ(all[1].name, "..");
    for (auto& e : all) {
        std::uint8_t want = 0;
        if (e.name == "." || e.name == ".." || e.name == "DIR")
            want = dos::kDirectory;
        if (e.name == "PLAIN.TXT")
            want = dos::kArchive;
        if (e.name == "RO.TXT")
            want = dos::kArchive | dos::kReadOnly;
        if (e.name == ".HIDDEN")
            want = dos::kArchive | dos::kHidden;
        if (e.name == "FIFO")
            want = dos::kSystem;
        EXPECT_EQ(e.attr, want) << e.name;
        if (e.name == "PLAIN.TXT") {
            EXPECT_EQ(e.size, 5u);
        }
    }
}

TEST_F(DosWorld, FindInRootAndByMask) {
    Put(c_ / "a.exe");
    Put(c_ / "b.com");
    Put(c_ / "noext");
    fs::create_directory(c_ / "tools");
    Put(c_ / "tools" / "arj.exe");
    // No "." or ".." in the root.
    EXPECT_EQ(Sorted(Names(Fs().Find("C:\\*.*", dos::kAnyFile))),
              (std::vector<std::string>{"A.EXE", "B.COM", "NOEXT", "TOOLS"}));
    EXPECT_EQ(Names(Fs().Find("*.EXE", 0)), (std::vector<std::string>{"A.EXE"}));
    EXPECT_EQ(Names(Fs().Find("\\TOOLS\\*.EXE", 0)), (std::vector<std::string>{"ARJ.EXE"}));
    ASSERT_TRUE(Fs().ChDir("TOOLS"));
    EXPECT_EQ(Names(Fs().Find("C:*.EXE", 0)), (std::vector<std::string>{"ARJ.EXE"}));
    EXPECT_EQ(Names(Fs().Find("..\\*.COM", 0)), (std::vector<std::string>{"B.COM"}));
    EXPECT_EQ(Names(Fs().Find("*.*", dos::kDirectory)),
              (std::vector<std::string>{".", "..", "ARJ.EXE"}));
    EXPECT_TRUE(Fs().Find("C:\\MISSING\\*.*", dos::kAnyFile).empty());
    EXPECT_TRUE(Fs().Find("C:\\TOOLS\\", dos::kAnyFile).empty());
}

TEST_F(DosWorld, FindFollowsTheHostOrder) {
    for (const char* n : {"one", "two", "three", "four", "five"})
        Put(c_ / n);
    std::vector<std::string> host;
    for (auto& e : fs::directory_iterator(c_))
        host.push_back(dos::UpperAscii(e.path().filename().string()));
    EXPECT_EQ(Names(Fs().Find("C:\\*.*", 0)), host);
}

}  // namespace
