// What the program must never do on a real host: follow a link out of the tree, cross into
// another file system, lose its place when a directory cannot be entered, or empty "/".
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "fixture.h"

namespace zaptree_test {
namespace {

using Safety = DosWorld;

TEST_F(Safety, LinksAreDeletedAsEntriesAndTheirTargetsSurvive) {
    fs::path outside = tree.Root() / "outside";
    WriteFile(outside / "keep.txt");
    WriteFile(outside / "sub" / "keep2.txt");
    WriteFile(tree.Root() / "outside.txt");
    fs::create_directory_symlink(outside, scratch / "dirlink");
    fs::create_symlink(tree.Root() / "outside.txt", scratch / "filelink");
    fs::create_directory_symlink(tree.Root() / "missing", scratch / "dangling");
    RunOptions o = InScratch();
    o.args = {"NO_REQUEST_Q"};
    RunResult r = RunZaptree(tree, o);
    auto rest = AfterWarning(r.output, "C:\\TEMP{KF}");
    EXPECT_NE(std::find(rest.begin(), rest.end(),
                        "--- Lösche Datei DIRLINK         aus dem Verzeichnis C:\\TEMP{KF}"),
              rest.end())
        << r.output;
    EXPECT_EQ(r.output.find("KEEP"), std::string::npos) << r.output;
    EXPECT_FALSE(Present(scratch));
    EXPECT_TRUE(Present(outside / "keep.txt"));
    EXPECT_TRUE(Present(outside / "sub" / "keep2.txt"));
    EXPECT_TRUE(Present(tree.Root() / "outside.txt"));
}

TEST_F(Safety, ADirectoryThatCannotBeEnteredIsSkippedAndNothingAboveIsTouched) {
    WriteFile(tree.Root() / "above.txt");
    WriteFile(drive / "KEEP.TXT");
    WriteFile(drive / "OTHER" / "keep.txt");
    WriteFile(scratch / "a.txt");
    WriteFile(scratch / "LOCKED" / "inner.txt");
    WriteFile(scratch / "z.txt");
    chmod((scratch / "LOCKED").c_str(), 0000);
    RunOptions o = InScratch();
    o.args = {"NO_REQUEST_Q"};
    o.unprivileged = true;  // mode 000 stops only an unprivileged user
    RunResult r = RunZaptree(tree, o);
    ASSERT_TRUE(r.started);
    chmod((scratch / "LOCKED").c_str(), 0700);
    EXPECT_FALSE(Present(scratch / "a.txt"));
    EXPECT_FALSE(Present(scratch / "z.txt"));
    EXPECT_TRUE(Present(scratch / "LOCKED" / "inner.txt"));
    EXPECT_EQ(r.output.find("LOCKED"), std::string::npos) << r.output;
    EXPECT_TRUE(Present(drive / "KEEP.TXT"));
    EXPECT_TRUE(Present(drive / "OTHER" / "keep.txt"));
    EXPECT_TRUE(Present(tree.Root() / "above.txt"));
}

TEST_F(Safety, KofraCwdNamingAnotherDirectoryIsNotTrusted) {
    // The variable says C:\TEMP{KF}, but the program runs somewhere else: it names the host
    // directory, and the switch then deletes nothing.
    fs::path elsewhere = tree.Root() / "elsewhere";
    WriteFile(elsewhere / "precious.txt");
    WriteFile(scratch / "a.txt");
    RunOptions o = InScratch();
    o.cwd = elsewhere;
    o.args = {"NO_REQUEST_Q"};
    RunResult r = RunZaptree(tree, o);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(AfterWarning(r.output, elsewhere.string()).empty()) << r.output;
    EXPECT_TRUE(Present(elsewhere / "precious.txt"));
    EXPECT_TRUE(Present(scratch / "a.txt"));
}

TEST_F(Safety, ATargetReachedThroughALinkIsRefusedAndItsTargetStaysWhole) {
    // C:\DATEN holds the user's files; a link on the way to the target leads there.
    fs::path daten = drive / "DATEN";
    WriteFile(daten / "BRIEF.TXT");
    WriteFile(daten / "B" / "ARCHIV.ZIP");
    fs::create_directory(drive / "REAL");
    struct Case {
        std::string dosDir;  // KOFRA_CWD
        fs::path link;       // made a link to C:\DATEN
        fs::path cwd;        // where the task runs, through the link
        std::vector<std::string> args;
        std::string input;
        std::string shownLink;
    };
    const std::vector<Case> cases = {
        {"C:\\TEMP{KF}",
         drive / "TEMP{KF}",
         drive / "TEMP{KF}",
         {"NO_REQUEST_Q"},
         "",
         "C:\\TEMP{KF}"},
        {"C:\\TEMP{KF}", drive / "TEMP{KF}", drive / "TEMP{KF}", {}, "j", "C:\\TEMP{KF}"},
        // A link higher up: C:\REAL\A -> C:\DATEN, the target C:\REAL\A\B.
        {"C:\\REAL\\A\\B",
         drive / "REAL" / "A",
         drive / "REAL" / "A" / "B",
         {},
         "j",
         "C:\\REAL\\A"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dosDir + " " + c.input);
        fs::remove_all(scratch);
        fs::create_directory_symlink(daten, c.link);
        RunOptions o = In(c.cwd, c.dosDir);
        o.args = c.args;
        o.input = c.input;
        RunResult r = RunZaptree(tree, o);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(AfterWarning(r.output, c.dosDir),
                  std::vector<std::string>{c.shownLink +
                                           " ist ein symbolischer Link, es wird nichts gelöscht!"});
        EXPECT_TRUE(Present(daten / "BRIEF.TXT"));
        EXPECT_TRUE(Present(daten / "B" / "ARCHIV.ZIP"));
        fs::remove(c.link);
    }
}

TEST_F(Safety, ADriveMappedThroughALinkIsStillItsOwnRoot) {
    // The drive map is the user's own: a link in its host path is no link on the DOS path.
    fs::path mapped = tree.Root() / "mapped";
    fs::create_directory_symlink(drive, mapped);
    WriteFile(scratch / "a.txt");
    RunOptions o = InScratch();
    o.cwd = mapped / "TEMP{KF}";
    o.env["KOFRA_DRIVE_C"] = mapped.string();
    o.args = {"NO_REQUEST_Q"};
    RunResult r = RunZaptree(tree, o);
    EXPECT_EQ(AfterWarning(r.output, "C:\\TEMP{KF}").back(), "Lösche aktuelles Directory!");
    EXPECT_FALSE(Present(scratch));
}

TEST_F(Safety, AnotherFileSystemBelowTheTargetIsNotEntered) {
    if (!IsRoot())
        GTEST_SKIP() << "mounting needs root";
    WriteFile(scratch / "a.txt");
    fs::create_directory(scratch / "MNT");
    RunOptions o = InScratch();
    o.args = {"NO_REQUEST_Q"};
    fs::path mnt = scratch / "MNT";
    o.inChild = [mnt] {
        // Only this child's private mount namespace sees the file system.
        if (unshare(CLONE_NEWNS) != 0 ||
            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", mnt.c_str(), "tmpfs", 0, "size=1m") != 0)
            return false;
        WriteFile(mnt / "inside.txt");
        return Present(mnt / "inside.txt");
    };
    RunResult r = RunZaptree(tree, o);
    if (!r.started)
        GTEST_SKIP() << "no mount namespace here";
    auto rest = AfterWarning(r.output, "C:\\TEMP{KF}");
    // The file beside the mount point goes; nothing of the mounted file system is named.
    EXPECT_EQ(rest, (std::vector<std::string>{
                        "--- Lösche Datei A.TXT           aus dem Verzeichnis C:\\TEMP{KF}",
                        "Lösche aktuelles Directory!"}))
        << r.output;
    EXPECT_FALSE(Present(scratch / "a.txt"));
}

TEST(HostRoot, IsRefusedWithAMessage) {
    // Run chrooted, unprivileged and read-only apart from the jail, which is our own
    // temporary directory: "/" for the program is the jail, never the host's root.
    TempTree tree;
    fs::path jail = tree.Root() / "jail";
    fs::create_directory(jail);
    WriteFile(jail / "marker.txt");
    RunResult r = RunZaptreeInJail(tree, jail, "j");
    if (!r.started)
        GTEST_SKIP() << "needs root and a mount namespace";
    auto rest = AfterWarning(r.output, "/");
    EXPECT_EQ(rest,
              std::vector<std::string>{"Das Stammverzeichnis des Rechners wird nicht gelöscht!"});
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_TRUE(Present(jail / "marker.txt"));
}

}  // namespace
}  // namespace zaptree_test
