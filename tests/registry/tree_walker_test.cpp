#include "registry/tree_walker.h"

#include <algorithm>
#include <set>

#include "../settings/kofra_world.h"

namespace {

class TreeWalker : public KofraWorld {
  protected:
    // Subdirectory names of a DOS directory in the DOS layer's own order.
    std::vector<std::string> Subdirs(const std::string& dir) {
        std::vector<std::string> out;
        for (const auto& e : fs_->Find(dir + "\\*.*", dos::kAnyFile))
            if ((e.attr & dos::kDirectory) && !e.name.starts_with("."))
                out.push_back(e.name);
        return out;
    }
    std::string Find(const std::string& name) {
        auto& k = kofra_ ? *kofra_ : MakeKofra();
        return kofra::FindFileOnDrive(k, name);
    }
};

TEST_F(TreeWalker, FileInTheRootEntersNoSubdirectory) {
    Put(Host("ARJ.EXE"));
    Put(Host("SUB/ARJ.EXE"));
    EXPECT_EQ(Find("ARJ.EXE"), "C:\\");
    EXPECT_EQ(Find("PKZIP.EXE"), "");
}

TEST_F(TreeWalker, FilesOfADirectoryComeBeforeItsSubdirectories) {
    Put(Host("UTIL/DEEP/ARJ.EXE"));
    Put(Host("UTIL/ARJ.EXE"));
    EXPECT_EQ(Find("ARJ.EXE"), "C:\\UTIL");
}

// The last-listed subdirectory is searched first, and depth first.
TEST_F(TreeWalker, OrderFollowsTheEnumeration) {
    for (const char* d : {"A", "B", "C", "D", "E"}) {
        Put(Host(std::string(d) + "/INNER/LHA.EXE"));
        Put(Host(std::string(d) + "/OTHER/x"));
    }
    auto order = Subdirs("C:\\");
    ASSERT_EQ(order.size(), 6u);  // with KOFRA
    std::vector<std::string> expected;
    for (auto it = order.rbegin(); it != order.rend(); ++it)
        if (*it != "KOFRA")
            expected.push_back("C:\\" + *it + "\\INNER");
    for (const auto& dir : expected) {
        EXPECT_EQ(Find("LHA.EXE"), dir);
        ASSERT_TRUE(fs_->Delete(dir + "\\LHA.EXE"));
    }
    EXPECT_EQ(Find("LHA.EXE"), "");
}

TEST_F(TreeWalker, NamesAreComparedAsPrefixesAndDirectoriesCount) {
    Put(Host("UTIL/ARJ.EXE/readme"));  // a directory named like the file
    EXPECT_EQ(Find("ARJ.EXE"), "C:\\UTIL");
    Put(Host("TOOLS/SQZ.EXE"));
    EXPECT_EQ(Find("SQZ.EX"), "C:\\TOOLS");
    // Case matters: names are compared as the DOS layer reports them.
    EXPECT_EQ(Find("sqz.exe"), "");
}

// Names that only begin like a program's are not 8.3 names: DOS shows them under short
// names (ARJ~1.BAK, PKZIP~1.EXE), so they are no finds and no path to them is taken.
TEST_F(TreeWalker, LongNamesThatBeginWithTheNameAreNoFinds) {
    Put(Host("BAK/ARJ.EXE.BAK"));
    Put(Host("BAK/PKZIP.EXE~"));
    Put(Host("BAK/lha.exe.old"));
    Put(Host("BAK/SQZ.EXEC"));
    for (const char* name : {"ARJ.EXE", "PKZIP.EXE", "LHA.EXE", "SQZ.EXE"})
        EXPECT_EQ(Find(name), "") << name;
    Put(Host("REAL/ARJ.EXE"));
    EXPECT_EQ(Find("ARJ.EXE"), "C:\\REAL");
}

TEST_F(TreeWalker, TheCurrentDirectoryIsRestored) {
    Put(Host("A/B/C/D/DIET.EXE"));
    Put(Host("WORK/x"));
    auto& k = MakeKofra();
    ASSERT_TRUE(fs_->ChDir("C:\\WORK"));
    EXPECT_EQ(kofra::FindFileOnDrive(k, "DIET.EXE"), "C:\\A\\B\\C\\D");
    EXPECT_EQ(fs_->GetDir(), "C:\\WORK");
    EXPECT_EQ(kofra::FindFileOnDrive(k, "NIX.EXE"), "");
    EXPECT_EQ(fs_->GetDir(), "C:\\WORK");
    EXPECT_TRUE(listener_.Events.empty());
}

TEST_F(TreeWalker, UnenterableSubdirectoriesAreSkipped) {
    // A directory the DOS layer lists but whose path is too long to become current.
    std::string deep, dos = "C:";
    for (int i = 0; i < 8; ++i) {
        deep += std::string(8, char('A' + i)) + "/";
        dos += "\\" + std::string(8, char('A' + i));
    }
    Put(Host(deep + "ARJ.EXE"));
    Put(Host("OK/ARJ.EXE"));
    auto& k = MakeKofra();
    ASSERT_FALSE(fs_->ChDir(dos));
    EXPECT_EQ(kofra::FindFileOnDrive(k, "ARJ.EXE"), "C:\\OK");
    EXPECT_EQ(fs_->GetDir(), "C:\\");
}

TEST_F(TreeWalker, MoreThan415SubdirectoriesAreReportedAndSkipped) {
    for (int i = 0; i < 416; ++i)
        std::filesystem::create_directories(Host("W/D" + std::to_string(i)));
    const auto order = Subdirs("C:\\W");
    ASSERT_EQ(order.size(), 416u);
    Put(Host("W/" + order.back() + "/ARJ.EXE"));
    Put(Host("W/" + order.front() + "/LHA.EXE"));
    EXPECT_EQ(Find("ARJ.EXE"), "");
    EXPECT_EQ(
        listener_.Events,
        (std::vector<std::string>{"bell", "msg Zu viele Unterverzeichnisse, Ergebnis unsicher!"}));
    listener_.Events.clear();
    EXPECT_EQ(Find("LHA.EXE"), "C:\\W\\" + order.front());
    EXPECT_EQ(listener_.Events.size(), 2u);
}

// One pass for several names gives each name what its own walk gives: its directory, and
// the messages of the limits it meets before it stops, and no more, whatever the order of
// asking. Finds lie before, between and after two directories over the limit, one of them
// past the depth bound.
TEST_F(TreeWalker, OnePassServesEveryWalkAlike) {
    for (int i = 0; i < 417; ++i)
        std::filesystem::create_directories(Host("W/D" + std::to_string(i)));
    for (int i = 0; i < 420; ++i)
        std::filesystem::create_directories(Host("V/X/E" + std::to_string(i)));
    const auto w = Subdirs("C:\\W");
    const auto root = Subdirs("C:\\");
    Put(Host("W/" + w.front() + "/ARJ.EXE"));  // in the subdirectories W walks, after its messages
    Put(Host("W/ARJ.EXE/x"));                  // a directory after the 415th, never walked
    Put(Host("W/LHA.EXE"));                    // among W's entries
    Put(Host(root.front() + "/DIET.EXE"));     // in the subdirectory walked last
    Put(Host("V/X/" + Subdirs("C:\\V\\X").back() + "/SQZ.EXE"));
    Put(Host("PKZIP.EXE"));
    Put(Host("A/B/C/CRUSH.EXE"));
    const std::vector<std::string> names = {"LHARC.EXE", "ARJ.EXE",   "LHA.EXE",  "DIET.EXE",
                                            "SQZ.EXE",   "PKZIP.EXE", "CRUSH.EXE"};
    auto& k = MakeKofra();
    for (int depthBound : {kofra::kWalkDepthBound, 1}) {
        SCOPED_TRACE(depthBound);
        std::vector<std::pair<std::string, std::vector<std::string>>> alone;
        for (const std::string& name : names) {
            listener_.Events.clear();
            const std::string dir = kofra::FindFileOnDrive(k, name, depthBound);
            alone.emplace_back(dir, listener_.Events);
        }
        // The walks meet different numbers of messages, so the comparison tells something.
        std::set<std::size_t> counts;
        for (const auto& [dir, events] : alone)
            counts.insert(events.size());
        EXPECT_GE(counts.size(), 3u);

        for (bool reversed : {false, true}) {
            kofra::DriveSearch search(k, names, depthBound);
            for (std::size_t n = 0; n < names.size(); ++n) {
                const std::size_t i = reversed ? names.size() - 1 - n : n;
                listener_.Events.clear();
                EXPECT_EQ(search.Find(i), alone[i].first) << names[i];
                EXPECT_EQ(listener_.Events, alone[i].second) << names[i];
                EXPECT_EQ(fs_->GetDir(), "C:\\");
            }
        }
    }
}

TEST_F(TreeWalker, TheDepthBoundIsReportedAndDeeperLevelsSkipped) {
    Put(Host("A/B/C/SQZ.EXE"));
    Put(Host("A/B/CRUSH.EXE"));
    auto& k = MakeKofra();
    EXPECT_EQ(kofra::FindFileOnDrive(k, "SQZ.EXE", 2), "");
    EXPECT_EQ(listener_.Lines(),
              (std::vector<std::string>{"Zu viele Unterverzeichnisse, Ergebnis unsicher!"}));
    EXPECT_EQ(fs_->GetDir(), "C:\\");
    listener_.Events.clear();
    EXPECT_EQ(kofra::FindFileOnDrive(k, "CRUSH.EXE", 2), "C:\\A\\B");
    EXPECT_EQ(kofra::FindFileOnDrive(k, "SQZ.EXE", 3), "C:\\A\\B\\C");
    EXPECT_TRUE(listener_.Events.empty());
}

// Two branches 40 levels deep: DOS holds no current directory past the 32nd, so each
// branch is reported once where the walk cannot go on, and a file at the bottom is not found.
TEST_F(TreeWalker, BranchesTooDeepForDosAreReportedOnceEach) {
    std::string d, e;
    for (int i = 0; i < 40; ++i) {
        d += "D/";
        e += "E/";
    }
    std::filesystem::create_directories(Host(d));
    std::filesystem::create_directories(Host(e));
    std::vector<std::string> order;
    for (const std::string& name : Subdirs("C:\\"))
        if (name == "D" || name == "E")
            order.push_back(name);
    ASSERT_EQ(order.size(), 2u);
    Put(Host(d + "ARJ.EXE"));
    Put(Host(order.front() + "/" + order.front() + "/LHA.EXE"));
    const std::vector<std::string> once = {"bell",
                                           "msg Zu viele Unterverzeichnisse, Ergebnis unsicher!"};
    EXPECT_EQ(Find("ARJ.EXE"), "");
    EXPECT_EQ(listener_.Events, (std::vector<std::string>{once[0], once[1], once[0], once[1]}));
    EXPECT_EQ(fs_->GetDir(), "C:\\");
    listener_.Events.clear();
    // The branch walked first is reported; the shallow levels of the other are searched.
    EXPECT_EQ(Find("LHA.EXE"), "C:\\" + order.front() + "\\" + order.front());
    EXPECT_EQ(listener_.Events, once);
}

}  // namespace

namespace {

class TreeWalkerLinks : public TreeWalker {
  protected:
    void Link(const std::string& link, const std::string& target) {
        std::filesystem::create_directories(Host(link).parent_path());
        std::filesystem::create_directory_symlink(target, Host(link));
    }
};

// Links back to a directory the walk is in (the directory itself, twice; an ancestor; the
// root) are passed over: the walk neither nests through them up to the depth bound nor
// reports anything, and a program is found at its real path.
TEST_F(TreeWalkerLinks, LinksToAncestorsArePassedOver) {
    Link("KOFRA/L", ".");
    Link("KOFRA/M", ".");
    Link("KOFRA/UP", "..");
    Link("USR/BIN/X11", ".");
    Link("USR/BIN/ROOT", "../..");
    Put(Host("USR/BIN/SH"));
    Put(Host("PACKER/ARJ.EXE"));
    Put(Host("KOFRA/LHA.EXE"));
    auto& k = MakeKofra();
    ASSERT_TRUE(fs_->ChDir("C:\\KOFRA\\L\\M\\L"));
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"ARJ.EXE", "C:\\PACKER"}, {"LHA.EXE", "C:\\KOFRA"}, {"NIX.EXE", ""}};
    // A bound of three levels: nesting through any of the links would reach it (and with
    // the full bound take exponential time).
    for (const auto& [name, dir] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(kofra::FindFileOnDrive(k, name, 3), dir);
        EXPECT_EQ(fs_->GetDir(), "C:\\KOFRA\\L\\M\\L");
    }
    ASSERT_TRUE(listener_.Events.empty());
    for (const auto& [name, dir] : cases)
        EXPECT_EQ(kofra::FindFileOnDrive(k, name), dir) << name;
    EXPECT_TRUE(listener_.Events.empty());
}

// A directory reached a second time, through a link from elsewhere, is not walked again:
// its overfull subdirectory is reported once.
TEST_F(TreeWalkerLinks, ADirectoryIsWalkedOnceWhicheverWayItIsReached) {
    for (int i = 0; i < 416; ++i)
        std::filesystem::create_directories(Host("W/D" + std::to_string(i)));
    Link("A/TO_W", "../W");
    Link("B/C/TO_W", "../../W");
    EXPECT_EQ(Find("NIX.EXE"), "");
    EXPECT_EQ(
        listener_.Events,
        (std::vector<std::string>{"bell", "msg Zu viele Unterverzeichnisse, Ergebnis unsicher!"}));
}

}  // namespace
