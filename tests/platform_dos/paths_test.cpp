/*
 * Checks how DOS paths are made absolute, mapped to host paths and back, and limited in length.
 * FullPath works on the text and the current directories, so its paths need not exist, while
 * HostPath, ChDir and Open look at the host tree. The tests prepare that tree with links, long
 * names and characters DOS does not allow, then compare both views. Several of them depend on the
 * directory set by an earlier ChDir in the same test.
 */
#include <algorithm>
#include <string>
#include <vector>

#include "dos_world.h"
#include "platform/dos/codepage.h"

namespace {

namespace fs = std::filesystem;

TEST_F(DosWorld, FullPathNormalises) {
    fs::create_directories(c_ / "kofra");
    ASSERT_TRUE(Fs().ChDir("C:\\KOFRA"));
    // Relative names start at C:\KOFRA, set just above, and a ".." at the root stays there. "C:"
    // gives that drive's current directory, so "D:", never changed here, gives its root.
    struct Case {
        const char* in;
        const char* out;  // nullptr: refused
    } cases[] = {
        {"c:\\temp\\x.bat", "C:\\TEMP\\X.BAT"},
        {"x.bat", "C:\\KOFRA\\X.BAT"},
        {"..\\x.bat", "C:\\X.BAT"},
        {"C:\\..\\..\\x", "C:\\X"},
        {"\\a\\.\\b\\..\\c", "C:\\A\\C"},
        {"c:/temp/sub", "C:\\TEMP\\SUB"},
        {"D:", "D:\\"},
        {"d:foo", "D:\\FOO"},
        {"C:", "C:\\KOFRA"},
        {"E:\\x", nullptr},
        {"", nullptr},
        {"C:\\a*b", nullptr},
        {"C:\\a?b", nullptr},
        {"C:\\a|b", nullptr},
        {"C:\\a<b", nullptr},
        {"C:\\a\"b", nullptr},
        {"C:\\a:b", nullptr},
        {"C:\\a\tb", nullptr},
        {"C:\\...", nullptr},
    };
    for (const auto& c : cases) {
        auto got = Fs().FullPath(c.in);
        if (c.out) {
            ASSERT_TRUE(got.has_value()) << c.in;
            EXPECT_EQ(*got, c.out) << c.in;
        } else {
            EXPECT_FALSE(got.has_value()) << c.in << " -> " << got.value_or("");
        }
    }
}

TEST_F(DosWorld, FullPathLengthLimit) {
    // "C:\" and 76 letters make 79. FullPath does not shorten the long name, so one more letter is
    // refused.
    std::string path = "C:\\" + std::string(76, 'A');  // 79 characters
    EXPECT_TRUE(Fs().FullPath(path).has_value());
    EXPECT_FALSE(Fs().FullPath(path + "B").has_value());
}

TEST_F(DosWorld, HostileHostPathsStayInside) {
    // This file lies beside the directory of C:, so reaching it in any way means having left the
    // drive.
    Put(base_ / "secret.txt", "secret");
    Put(c_ / "inner" / "ok.txt", "ok");
    fs::create_directory_symlink(base_, c_ / "up");
    fs::create_symlink(base_ / "secret.txt", c_ / "leak.txt");
    fs::create_symlink(base_ / "nothing.txt", c_ / "dangling.txt");
    fs::create_directory_symlink(c_ / "inner", c_ / "inlink");
    Put(c_ / "bad\x01name", "ctl");

    // These paths climb with "..", use host syntax, go through links that leave the drive, or hold
    // a control character.
    const char* hostile[] = {
        "C:\\..\\secret.txt", "C:\\..\\..\\etc\\passwd",
        "\\..\\..\\..\\etc",  "/etc/passwd",
        "C:\\UP\\SECRET.TXT", "C:\\UP",
        "C:\\LEAK.TXT",       "C:\\DANGLING.TXT",
        "C:\\bad\x01name",    "C:\\UP\\C\\INNER\\OK.TXT",
    };
    for (const char* p : hostile) {
        auto host = Fs().HostPath(p);
        // A host path may still be given: "C:\..\secret.txt" stops at the root and names a
        // SECRET.TXT inside C:, which does not exist.
        if (host) {
            // Whatever it names must be inside drive C: and must not be the secret.
            auto real = fs::weakly_canonical(*host);
            // The temporary directory may itself be reached through a link, so both sides are
            // resolved before they are compared.
            auto root = fs::canonical(c_);
            // With start position 0 rfind can match at the beginning alone, which makes this a
            // prefix test.
            EXPECT_EQ(real.string().rfind(root.string(), 0), 0u) << p << " -> " << real;
        }
        EXPECT_FALSE(Fs().Open(p, dos::OpenMode::kRead)) << p;
    }
    // Writing through any of them lands inside the drive, if anywhere.
    for (const char* p : hostile) {
        // Creating may succeed, for the same reason as above. The checks after the loop look at
        // what lies outside the drive.
        if (auto f = Fs().Open(p, dos::OpenMode::kCreate)) {
            EXPECT_TRUE(f->WriteLine("pwned"));
        }
        (void)Fs().Delete(p);  // refused or not: what counts is where it lands
        (void)Fs().MkDir(p);
    }
    std::vector<std::string> outside;
    for (auto& e : fs::directory_iterator(base_))
        outside.push_back(e.path().filename().string());
    std::sort(outside.begin(), outside.end());
    EXPECT_EQ(outside, (std::vector<std::string>{"c", "d", "secret.txt"}));
    EXPECT_FALSE(Fs().ChDir("C:\\UP"));
    EXPECT_EQ(Slurp(base_ / "secret.txt"), "secret");
    // Creating through the dangling link would have made this file.
    EXPECT_FALSE(fs::exists(base_ / "nothing.txt"));

    // A link that stays inside the drive is followed.
    auto f = Fs().Open("C:\\INLINK\\OK.TXT", dos::OpenMode::kRead);
    ASSERT_TRUE(f);
    std::string line;
    ASSERT_TRUE(f->ReadLine(line));
    EXPECT_EQ(line, "ok");
    EXPECT_TRUE(Fs().ChDir("C:\\INLINK"));
}

TEST_F(DosWorld, ChDirForms) {
    fs::create_directories(c_ / "kofra" / "sub");
    fs::create_directories(d_ / "data");
    Put(c_ / "file.txt");
    // The steps build on each other, so their order matters, and a refused step must leave the
    // drive and both directories as they were. "C:\KOFRA\" is refused for its trailing backslash,
    // though the root needs one. A bare "D:" switches the drive and returns to the directory last
    // used there.
    struct Step {
        const char* path;
        bool ok;
        char drive;        // current drive afterwards
        const char* cdir;  // C:'s directory afterwards
        const char* ddir;  // D:'s directory afterwards
    } steps[] = {
        {"C:\\KOFRA", true, 'C', "C:\\KOFRA", "D:\\"},
        {"sub", true, 'C', "C:\\KOFRA\\SUB", "D:\\"},
        {"..", true, 'C', "C:\\KOFRA", "D:\\"},
        {"C:\\KOFRA\\", false, 'C', "C:\\KOFRA", "D:\\"},
        {"C:\\", true, 'C', "C:\\", "D:\\"},
        {"C:\\..", true, 'C', "C:\\", "D:\\"},
        {"kofra/sub", true, 'C', "C:\\KOFRA\\SUB", "D:\\"},
        {"D:\\DATA", true, 'D', "C:\\KOFRA\\SUB", "D:\\DATA"},
        {"C:", true, 'C', "C:\\KOFRA\\SUB", "D:\\DATA"},
        {"D:", true, 'D', "C:\\KOFRA\\SUB", "D:\\DATA"},
        {"\\", true, 'D', "C:\\KOFRA\\SUB", "D:\\"},
        {"C:\\FILE.TXT", false, 'D', "C:\\KOFRA\\SUB", "D:\\"},
        {"C:\\MISSING", false, 'D', "C:\\KOFRA\\SUB", "D:\\"},
        {"E:\\", false, 'D', "C:\\KOFRA\\SUB", "D:\\"},
        {"E:", false, 'D', "C:\\KOFRA\\SUB", "D:\\"},
        {"", false, 'D', "C:\\KOFRA\\SUB", "D:\\"},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(Fs().ChDir(s.path), s.ok) << s.path;
        EXPECT_EQ(Fs().CurrentDrive(), s.drive) << s.path;
        EXPECT_EQ(Fs().GetDir('C'), s.cdir) << s.path;
        EXPECT_EQ(Fs().GetDir('D'), s.ddir) << s.path;
    }
    EXPECT_EQ(Fs().GetDir(), "D:\\");
}

TEST_F(DosWorld, SetDriveDirKeepsTheCurrentDrive) {
    fs::create_directories(d_ / "data");
    EXPECT_TRUE(Fs().SetDriveDir("D:\\DATA"));
    EXPECT_EQ(Fs().CurrentDrive(), 'C');
    EXPECT_EQ(Fs().GetDir('D'), "D:\\DATA");
    // D: is not the current drive, yet a name after "D:" starts at the directory kept for it.
    EXPECT_EQ(Fs().FullPath("D:x"), "D:\\DATA\\X");
    EXPECT_TRUE(Fs().SetDriveDir("D:"));
    EXPECT_EQ(Fs().CurrentDrive(), 'C');
    EXPECT_FALSE(Fs().SetDriveDir("D:\\DATA\\"));
}

TEST_F(DosWorld, CurrentDirectoryLimit) {
    // "C:\" + 63 characters is the longest current directory DOS keeps, counted in DOS names.
    std::string dir = "C:";
    fs::path host = c_;
    // Seven parts of 9 characters, backslash included, and "C:" make 65, one below the limit of
    // 66. The smallest step down, "\X", already gives 67.
    for (int i = 0; i < 7; ++i) {
        dir += "\\" + std::string(8, char('A' + i));
        host /= std::string(8, char('a' + i));
    }
    fs::create_directories(host / "Langer Name");
    fs::create_directories(host / "X");
    ASSERT_EQ(dir.size(), 65u);
    EXPECT_TRUE(Fs().ChDir(dir));
    EXPECT_FALSE(Fs().ChDir("X"));  // 67 characters
    EXPECT_FALSE(Fs().ChDir("LANGER~1"));
    EXPECT_EQ(Fs().GetDir(), dir);
    // A long host name counts as its short name.
    fs::create_directories(c_ / std::string(35, 'l') / std::string(35, 'm'));
    EXPECT_TRUE(Fs().ChDir("C:\\" + std::string(35, 'L') + "\\" + std::string(35, 'M')));
    EXPECT_EQ(Fs().GetDir(), "C:\\LLLLLL~1\\MMMMMM~1");
}

TEST_F(DosWorld, CaseInsensitiveLookupUpperCaseReport) {
    Put(c_ / "Kofra" / "ReadMe.txt", "hello");
    EXPECT_TRUE(Fs().ChDir("c:\\kOFRA"));
    EXPECT_EQ(Fs().GetDir(), "C:\\KOFRA");
    EXPECT_EQ(Fs().HostPath("README.TXT"), c_ / "Kofra" / "ReadMe.txt");
    // A new name keeps the case it was given.
    EXPECT_EQ(Fs().HostPath("New.Txt"), c_ / "Kofra" / "New.Txt");
    // The last part of a path may be missing, as with New.Txt, but not a directory before it.
    EXPECT_FALSE(Fs().HostPath("C:\\MISSING\\NEW.TXT").has_value());
    auto found = Fs().Find("*.*", 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "README.TXT");
    EXPECT_EQ(found[0].size, 5u);
    EXPECT_EQ(Fs().DosPath(c_ / "Kofra" / "ReadMe.txt"), "C:\\KOFRA\\README.TXT");
    EXPECT_EQ(Fs().DosPath(d_), "D:\\");
    // The parent of both drive directories belongs to neither drive and so has no DOS path.
    EXPECT_FALSE(Fs().DosPath(base_).has_value());
}

TEST_F(DosWorld, UnshowableNamesAreNeitherListedNorReachable) {
    Put(c_ / "ok.txt");
    Put(c_ / "snow\u2603.txt");  // no ANSI byte for this character
    Put(c_ / "a b.txt");
    Put(c_ / "100%.txt");
    Put(c_ / "pipe|x");
    // From here to the tab the names are valid on the host but hold characters that a DOS path
    // cannot contain.
    Put(c_ / "quote\"x");
    Put(c_ / "star*x");
    Put(c_ / "back\\slash");
    Put(c_ / "col:on");
    Put(c_ / "tab\tx");
    Put(c_ / "gr\u00f6\u00dfe.txt");  // ANSI holds these
    std::vector<std::string> names;
    for (auto& e : Fs().Find("C:\\*.*", dos::kAnyFile))
        names.push_back(e.name);
    std::sort(names.begin(), names.end());
    // The blank is dropped from a short name; the rest cannot be shown.
    EXPECT_EQ(names, (std::vector<std::string>{"AB~1.TXT",
                                               "GR\xD6\xDF"
                                               "E.TXT",
                                               "OK.TXT"}));
    // The name is given in ANSI bytes and small letters, while the listing shows F6 as the capital
    // D6. The literal is split because "e" is a hex digit.
    EXPECT_TRUE(
        Fs().Open("gr\xF6\xDF"
                  "e.txt",
                  dos::OpenMode::kRead));
    // The blank makes the host name unusable as a DOS name, so the file is reached by its short
    // name alone.
    EXPECT_FALSE(Fs().Open("a b.txt", dos::OpenMode::kRead));
    EXPECT_TRUE(Fs().Open("AB~1.TXT", dos::OpenMode::kRead));
}

}  // namespace
