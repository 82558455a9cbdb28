/*
 * Checks the DOS date parser and clock, the random generator, the free-memory figure and the
 * building of the user's C drive from a template directory. The first three groups need no fixture
 * and call the services directly. The drive tests share a fixture that points XDG_DATA_HOME below
 * base_, so EnsureDefaultDrive writes there. They build a template, call EnsureDefaultDrive and
 * then inspect the resulting tree on the host, in one case also through a dos::FileSystem laid
 * over it. The environment belongs to the whole process, so the fixture puts it back after each
 * test.
 */
#include <sys/stat.h>

#include <cstdlib>
#include <set>

#include "dos_world.h"
#include "platform/dos/clock.h"
#include "platform/dos/default_drive.h"
#include "platform/dos/memory.h"
#include "platform/dos/random.h"

namespace {

namespace fs = std::filesystem;

TEST(Clock, ParsesAndNamesTheWeekday) {
    auto t = dos::ParseDateTime("1998-03-01 13:45:07");
    ASSERT_TRUE(t.has_value());
    EXPECT_EQ(t->year, 1998);
    EXPECT_EQ(t->month, 3);
    EXPECT_EQ(t->day, 1);
    EXPECT_EQ(t->dayOfWeek, 0);  // a Sunday
    EXPECT_EQ(t->hour, 13);
    EXPECT_EQ(t->minute, 45);
    EXPECT_EQ(t->second, 7);
    // Weekdays count from 0 for Sunday: 1980-01-01 was a Tuesday, hence 2, and 1999-12-31 a
    // Friday, hence 5. 2000-02-29 covers the leap day of a century year, 2024-12-31 the 366th day
    // of a leap year.
    struct Day {
        int y, m, d, wd;
    } days[] = {
        {1980, 1, 1, 2}, {2000, 2, 29, 2}, {2024, 12, 31, 2}, {1999, 12, 31, 5}, {2026, 12, 22, 2}};
    for (auto& d : days)
        EXPECT_EQ(dos::DayOfWeek(d.y, d.m, d.d), d.wd) << d.y << "-" << d.m;
    // Apart from the empty string, each entry breaks one rule of the format or the calendar: a
    // missing time, a one-digit month, a T for the blank, 29 February in a common year, fields out
    // of range, a year before 1980, a letter for a digit, a trailing blank.
    for (const char* bad : {"", "1998-03-01", "1998-3-01 13:45:07", "1998-03-01T13:45:07",
                            "1998-02-29 00:00:00", "2000-13-01 00:00:00", "2000-00-10 00:00:00",
                            "2000-01-32 00:00:00", "2000-01-01 24:00:00", "2000-01-01 00:60:00",
                            "1979-12-31 23:59:59", "2000-01-01 00:00:0x", "1998-03-01 13:45:07 "})
        EXPECT_FALSE(dos::ParseDateTime(bad).has_value()) << bad;
}

TEST(Clock, StartedClockRunsOnAcrossMidnight) {
    auto start = dos::ParseDateTime("1998-02-28 23:59:59");
    ASSERT_TRUE(start.has_value());
    dos::Clock clock(*start);
    auto now = clock.Now();
    // At most a moment has passed since the start.
    if (now.second == 59) {
        EXPECT_EQ(now.day, 28);
        EXPECT_EQ(now.dayOfWeek, 6);
    } else {
        // The date must carry as a whole: 1998 is no leap year, so 28 February leads to 1 March,
        // and the weekday wraps from 6 to 0.
        EXPECT_EQ(now.month, 3);
        EXPECT_EQ(now.day, 1);
        EXPECT_EQ(now.dayOfWeek, 0);
        EXPECT_EQ(now.hour, 0);
    }
    EXPECT_EQ(now.year, 1998);
}

TEST(Clock, SystemClockLooksLikeToday) {
    auto now = dos::Clock().Now();
    EXPECT_GE(now.year, 2020);
    // Both sides come from the same snapshot, so a midnight passing during the test cannot upset
    // the comparison.
    EXPECT_EQ(now.dayOfWeek, dos::DayOfWeek(now.year, now.month, now.day));
}

TEST(Random, DeterministicForASeedAndInRange) {
    dos::Random a(12345), b(12345), c(54321);
    bool differs = false;
    std::set<std::uint32_t> seen;
    for (int i = 0; i < 1000; ++i) {
        auto x = a.Next(10);
        EXPECT_EQ(x, b.Next(10));
        EXPECT_LT(x, 10u);
        // The draw stands in the condition and so happens on every pass, which keeps c in step
        // with a and b.
        if (c.Next(10) != x)
            differs = true;
        seen.insert(x);
    }
    EXPECT_TRUE(differs);
    EXPECT_EQ(seen.size(), 10u);  // every value comes up
    // No number lies below 0, so an empty range has to answer 0.
    EXPECT_EQ(dos::Random(1).Next(0), 0u);
    // The sequence of the 32-bit generator: seed * 134775813 + 1.
    dos::Random d(0);
    // The drawn value is dropped, only the seed matters: 0 * 134775813 + 1 gives 1, and the next
    // step 1 * 134775813 + 1 gives 134775814.
    d.Next(1);
    EXPECT_EQ(d.Seed(), 1u);
    d.Next(1);
    EXPECT_EQ(d.Seed(), 134775814u);
}

TEST(Memory, MeasuresSomething) {
    auto free = dos::MeasureFreeMemory();
    // The real figure depends on the host, so only a lower bound of 1 MiB is asked.
    EXPECT_GT(free, 1024u * 1024u);
}

class DefaultDrive : public DosWorld {
  protected:
    // The base class is set up first and torn down last, so the variable is changed only while its
    // world stands. The old value is copied into a string because setenv may invalidate the
    // pointer getenv returned.
    void SetUp() override {
        DosWorld::SetUp();
        if (const char* old = std::getenv("XDG_DATA_HOME"))
            saved_ = old;
        ::setenv("XDG_DATA_HOME", (base_ / "data").c_str(), 1);
    }
    void TearDown() override {
        if (saved_)
            ::setenv("XDG_DATA_HOME", saved_->c_str(), 1);
        else
            ::unsetenv("XDG_DATA_HOME");
        DosWorld::TearDown();
    }
    // Empty means the variable was not set at all, which TearDown must restore with unsetenv; an
    // empty string would be a different state.
    std::optional<std::string> saved_;
};

TEST_F(DefaultDrive, CopiesTheTemplateOnce) {
    fs::path tmpl = base_ / "template";
    Put(tmpl / "KOFRA" / "ZAPTREE.EXE", "#!/bin/sh\n");
    ::chmod((tmpl / "KOFRA" / "ZAPTREE.EXE").c_str(), 0755);
    Put(tmpl / "readme.txt", "hello");
    // A directory without files shows that the copy does not merely follow the files it finds.
    fs::create_directories(tmpl / "EMPTY");

    auto drive = dos::EnsureDefaultDrive(tmpl);
    ASSERT_TRUE(drive.has_value());
    EXPECT_EQ(*drive, base_ / "data" / "kofragui" / "C");
    EXPECT_EQ(Slurp(*drive / "readme.txt"), "hello");
    EXPECT_TRUE(fs::is_directory(*drive / "EMPTY"));
    auto perms = fs::status(*drive / "KOFRA" / "ZAPTREE.EXE").permissions();
    EXPECT_NE(perms & fs::perms::owner_exec, fs::perms::none);
    EXPECT_EQ(fs::status(*drive / "readme.txt").permissions() & fs::perms::owner_exec,
              fs::perms::none);

    // An existing drive is left as the user made it.
    Put(*drive / "readme.txt", "changed");
    fs::remove(*drive / "EMPTY");
    // The second call returns the same path but neither restores the changed file nor brings back
    // the removed directory.
    EXPECT_EQ(dos::EnsureDefaultDrive(tmpl), drive);
    EXPECT_EQ(Slurp(*drive / "readme.txt"), "changed");
    EXPECT_FALSE(fs::exists(*drive / "EMPTY"));
}

// An installed template names the programs and help files by links out of it: the drive
// gets copies, since the DOS world follows no link out of a drive.
TEST_F(DefaultDrive, LinksOutOfTheTemplateBecomeCopiesTheDosWorldSees) {
    const fs::path prefix = base_ / "usr";
    const fs::path tmpl = prefix / "share" / "kofragui" / "drive-c";
    Put(prefix / "libexec" / "kofragui" / "standins" / "PKZIP.EXE", "#!/bin/sh\necho zip\n");
    ::chmod((prefix / "libexec" / "kofragui" / "standins" / "PKZIP.EXE").c_str(), 0755);
    Put(prefix / "share" / "kofragui" / "help" / "kofragui.hlp", "Hilfe");
    Put(tmpl / "DATEN" / "BRIEF.TXT", "Brief");
    fs::create_directories(tmpl / "KOFRA");
    fs::create_directories(tmpl / "PACKER");
    // A relative link is resolved from the directory that holds it: from PACKER, four steps up
    // pass drive-c, kofragui and share and end in usr.
    fs::create_symlink("../../../../libexec/kofragui/standins/PKZIP.EXE",
                       tmpl / "PACKER" / "PKZIP.EXE");
    fs::create_symlink("../../help/kofragui.hlp", tmpl / "KOFRA" / "KOFRAGUI.HLP");
    // A link that stays inside the template stays a link; one that leads nowhere is left out.
    fs::create_symlink("../DATEN/BRIEF.TXT", tmpl / "KOFRA" / "BRIEF.TXT");
    fs::create_symlink("../../../../libexec/kofragui/standins/ARJ.EXE",
                       tmpl / "PACKER" / "ARJ.EXE");

    auto drive = dos::EnsureDefaultDrive(tmpl);
    ASSERT_TRUE(drive.has_value());
    const fs::path zip = *drive / "PACKER" / "PKZIP.EXE";
    // symlink_status looks at the entry itself. Without this check the reads below would follow a
    // link and succeed just the same.
    ASSERT_FALSE(fs::is_symlink(fs::symlink_status(zip)));
    EXPECT_EQ(Slurp(zip), "#!/bin/sh\necho zip\n");
    EXPECT_NE(fs::status(zip).permissions() & fs::perms::owner_exec, fs::perms::none);
    const fs::path help = *drive / "KOFRA" / "KOFRAGUI.HLP";
    ASSERT_FALSE(fs::is_symlink(fs::symlink_status(help)));
    EXPECT_EQ(Slurp(help), "Hilfe");
    EXPECT_EQ(fs::status(help).permissions() & fs::perms::owner_exec, fs::perms::none);
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(*drive / "KOFRA" / "BRIEF.TXT")));
    EXPECT_EQ(Slurp(*drive / "KOFRA" / "BRIEF.TXT"), "Brief");
    // Checked without following links, since a dangling link left on the drive would otherwise
    // also count as missing.
    EXPECT_FALSE(fs::exists(fs::symlink_status(*drive / "PACKER" / "ARJ.EXE")));

    // What discovery looks for is there on the drive; the template keeps its links.
    dos::FileSystem world(dos::DriveMap{{'C', *drive}});
    auto found = world.Find("C:\\PACKER\\*.EXE", 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].name, "PKZIP.EXE");
    // The script has 10 bytes in its first line and 9 in its second, newlines included.
    EXPECT_EQ(found[0].size, 19u);
    EXPECT_TRUE(world.Exists("C:\\KOFRA\\KOFRAGUI.HLP"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(tmpl / "PACKER" / "PKZIP.EXE")));
}

TEST_F(DefaultDrive, FallsBackToHomeAndNeedsATemplate) {
    ::setenv("XDG_DATA_HOME", "relative/dir", 1);
    // Without a usable HOME there is no fallback path to compare, so the check is skipped.
    const char* home = std::getenv("HOME");
    if (home && *home) {
        EXPECT_EQ(dos::DefaultDriveDir(), fs::path(home) / ".local/share/kofragui/C");
    }
    ::setenv("XDG_DATA_HOME", (base_ / "data").c_str(), 1);
    EXPECT_FALSE(dos::EnsureDefaultDrive(base_ / "no-template").has_value());
    // The failed call must not leave a drive directory behind.
    EXPECT_FALSE(fs::exists(base_ / "data" / "kofragui" / "C"));
}

}  // namespace
