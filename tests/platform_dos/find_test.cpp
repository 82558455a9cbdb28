/*
 * Checks wildcard matching, directory searches and the identities that search entries carry. Find
 * is given a path with a mask and a search attribute, and its entries are compared by name,
 * attribute, size or identity with files, links and a FIFO made on the host. Its order is the
 * host's, apart from "." and ".." at the front, so results with several names are mostly sorted
 * before they are compared. The last tests use links that lead back into their own tree, where the
 * DOS path limits alone bound the depth.
 */
#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "dos_world.h"

namespace {

namespace fs = std::filesystem;

TEST(Wildcard, MatchesAsDos) {
    // Name and extension are matched apart, the extension beginning at the last dot, as A.TAR.GZ
    // shows. A "*" fills the rest of its part and whatever follows it there is ignored, so
    // R*ME.TXT takes RXYZ.TXT. A "?" also matches the blank after a short name, so A?.* takes A.X;
    // in *.T?T against A.TT the "?" uses up the second T and the last T of the mask finds nothing.
    // A mask without a dot asks for an empty extension.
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
    // A file that nobody may write to is what DOS sees as read-only.
    fs::permissions(c_ / "sub" / "ro.txt",
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    fs::create_directory(c_ / "sub" / "dir");
    // A FIFO is neither a file nor a directory, and must show up as a system entry.
    ASSERT_EQ(::mkfifo((c_ / "sub" / "fifo").c_str(), 0644), 0);

    // The hidden, system and directory bits add such entries to the ordinary files, which are
    // found in any case. The read-only and archive bits filter nothing: RO.TXT is found with 0
    // too.
    struct Case {
        std::uint8_t attr;
        std::vector<std::string> names;
    } cases[] = {
        {0, {"PLAIN.TXT", "RO.TXT"}},
        {dos::kReadOnly | dos::kArchive, {"PLAIN.TXT", "RO.TXT"}},
        {dos::kHidden, {"HIDDEN~1", "PLAIN.TXT", "RO.TXT"}},
        {dos::kSystem, {"FIFO", "PLAIN.TXT", "RO.TXT"}},
        {dos::kDirectory, {".", "..", "DIR", "PLAIN.TXT", "RO.TXT"}},
        {dos::kAnyFile, {".", "..", "DIR", "FIFO", "HIDDEN~1", "PLAIN.TXT", "RO.TXT"}},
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
    // The attributes reported belong to the entry and do not depend on the search attribute, here
    // kAnyFile.
    for (auto& e : all) {
        std::uint8_t want = 0;
        if (e.name == "." || e.name == ".." || e.name == "DIR")
            want = dos::kDirectory;
        if (e.name == "PLAIN.TXT")
            want = dos::kArchive;
        if (e.name == "RO.TXT")
            want = dos::kArchive | dos::kReadOnly;
        if (e.name == "HIDDEN~1")  // a dot name is hidden, under its short name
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
    // A drive without a backslash means that drive's current directory, now C:\TOOLS.
    EXPECT_EQ(Names(Fs().Find("C:*.EXE", 0)), (std::vector<std::string>{"ARJ.EXE"}));
    EXPECT_EQ(Names(Fs().Find("..\\*.COM", 0)), (std::vector<std::string>{"B.COM"}));
    EXPECT_EQ(Names(Fs().Find("*.*", dos::kDirectory)),
              (std::vector<std::string>{".", "..", "ARJ.EXE"}));
    EXPECT_TRUE(Fs().Find("C:\\MISSING\\*.*", dos::kAnyFile).empty());
    // A path ending in a backslash leaves an empty mask, which matches no name.
    EXPECT_TRUE(Fs().Find("C:\\TOOLS\\", dos::kAnyFile).empty());
}

TEST_F(DosWorld, FindFollowsTheHostOrder) {
    for (const char* n : {"one", "two", "three", "four", "five"})
        Put(c_ / n);
    std::vector<std::string> host;
    // The directory does not change between the two listings, so both see the same order. The
    // names are short and valid, so their DOS names are the same letters in capitals.
    for (auto& e : fs::directory_iterator(c_))
        host.push_back(dos::UpperAscii(e.path().filename().string()));
    EXPECT_EQ(Names(Fs().Find("C:\\*.*", 0)), host);
}

// Identities tell directories apart whatever path reaches them: a link has its target's.
TEST_F(DosWorld, IdentityIsTheTargetsThroughLinks) {
    fs::create_directories(c_ / "kofra" / "sub");
    Put(c_ / "kofra" / "pkzip.exe");
    // Link targets are relative to the directory holding the link: "l" leads to kofra itself and
    // "up" to the root of C:, while "out" leaves the drive.
    fs::create_directory_symlink(".", c_ / "kofra" / "l");
    fs::create_directory_symlink("..", c_ / "kofra" / "up");
    fs::create_directory_symlink(base_, c_ / "out");

    const auto kofra = Fs().Identity("C:\\KOFRA");
    const auto root = Fs().Identity("C:\\");
    ASSERT_TRUE(kofra && root);
    EXPECT_TRUE(kofra->Known());
    EXPECT_NE(*kofra, *root);
    EXPECT_NE(Fs().Identity("C:\\KOFRA\\SUB"), kofra);
    EXPECT_NE(Fs().Identity("C:\\KOFRA\\PKZIP.EXE"), kofra);
    EXPECT_EQ(Fs().Identity("C:\\KOFRA\\L"), kofra);
    // Both L steps stay in KOFRA, and UP then leads from there to the root.
    EXPECT_EQ(Fs().Identity("C:\\KOFRA\\L\\L\\UP"), root);
    EXPECT_EQ(Fs().Identity("d:\\"), Fs().Identity("D:\\."));
    EXPECT_NE(Fs().Identity("D:\\"), root);
    // Nothing outside the drive, nothing missing.
    EXPECT_FALSE(Fs().Identity("C:\\OUT"));
    EXPECT_FALSE(Fs().Identity("C:\\KOFRA\\NIX"));

    // Find gives each entry the identity of what it leads to, "." and ".." included.
    std::map<std::string, dos::FileId> ids;
    for (const auto& e : Fs().Find("C:\\KOFRA\\L\\*.*", dos::kAnyFile))
        ids[e.name] = e.id;
    EXPECT_EQ(ids["."], *kofra);
    // The host's own ".." inside the link's target would be the root of C:, so the entry must be
    // worked out from the DOS path.
    EXPECT_EQ(ids[".."], *kofra);  // the DOS parent of C:\KOFRA\L
    EXPECT_EQ(ids["L"], *kofra);
    EXPECT_EQ(ids["UP"], *root);
    EXPECT_EQ(ids["SUB"], Fs().Identity("C:\\KOFRA\\SUB"));
    EXPECT_EQ(ids["PKZIP.EXE"], Fs().Identity("C:\\KOFRA\\PKZIP.EXE"));
}

// A link back to its own directory is listed once, as a directory, and a path through it
// is bounded by the DOS path length like any other.
TEST_F(DosWorld, LoopLinksStayBounded) {
    Put(c_ / "KOFRA" / "PKZIP.EXE", "pk");
    fs::create_directory_symlink(".", c_ / "KOFRA" / "L");
    fs::create_directory_symlink(".", c_ / "KOFRA" / "M");
    fs::create_directory_symlink("..", c_ / "KOFRA" / "UP");
    // A cycle of links leads nowhere and is not listed.
    fs::create_symlink("B", c_ / "KOFRA" / "A");
    fs::create_symlink("A", c_ / "KOFRA" / "B");

    EXPECT_EQ(Sorted(Names(Fs().Find("C:\\KOFRA\\*.*", dos::kAnyFile))),
              Sorted({".", "..", "L", "M", "PKZIP.EXE", "UP"}));
    EXPECT_EQ(Sorted(Names(Fs().Find("C:\\KOFRA\\L\\M\\*.*", dos::kAnyFile))),
              Sorted({".", "..", "L", "M", "PKZIP.EXE", "UP"}));
    for (const auto& e : Fs().Find("C:\\KOFRA\\*.*", dos::kAnyFile))
        EXPECT_EQ(e.attr & dos::kDirectory, e.name == "PKZIP.EXE" ? 0 : dos::kDirectory) << e.name;

    // Through the loop as deep as a DOS path goes, and no deeper.
    std::string path = "C:\\KOFRA";
    // Adds "\L", 2 characters, as long as the 10 of "\PKZIP.EXE" still fit behind it. One more
    // link in front of the file name is then too long, which the refusals below rely on.
    while (path.size() + 2 + 10 <= dos::kMaxPath)
        path += "\\L";
    auto host = Fs().HostPath(path + "\\PKZIP.EXE");
    ASSERT_TRUE(host);
    EXPECT_EQ(fs::canonical(*host), fs::canonical(c_ / "KOFRA" / "PKZIP.EXE"));
    EXPECT_EQ(Fs().FullPath(path + "\\UP\\KOFRA\\PKZIP.EXE"), std::nullopt);
    EXPECT_FALSE(Fs().HostPath(path + "\\L\\PKZIP.EXE"));
    EXPECT_FALSE(Fs().Open(path + "\\M\\PKZIP.EXE", dos::OpenMode::kRead));

    std::string dir = "C:\\KOFRA";
    // The loop ends by refusal, not by a missing directory, since M can be entered at any depth.
    while (Fs().ChDir(dir + "\\M"))
        dir += "\\M";
    EXPECT_EQ(Fs().GetDir(), dir);
    EXPECT_LE(dir.size(), dos::kMaxDirPath);
    // Two more characters would pass the limit, so the refusal came neither too early nor too
    // late.
    EXPECT_GT(dir.size() + 2, dos::kMaxDirPath);
    EXPECT_TRUE(Fs().Exists("PKZIP.EXE"));
    // ".." goes back the way the path came, not to the link's host parent.
    EXPECT_TRUE(Fs().ChDir(".."));
    // One "\M" is gone from the end, which is 2 characters.
    EXPECT_EQ(Fs().GetDir(), dir.substr(0, dir.size() - 2));
}

}  // namespace
