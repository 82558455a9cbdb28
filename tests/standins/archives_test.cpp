// The archiver stand-ins, driven by batch lines as the builders write them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <random>

#include "host_tool.h"
#include "standin_world.h"

namespace standin_test {
namespace {

// Works on its own copy, so the caller's list keeps its order. Comparing through it checks which
// names a listing holds and how often, not where they stand; a name listed twice stays twice and
// fails the comparison.
std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The fixed seed gives the same bytes on each run. Such bytes hardly compress, so a 3,000,000-byte
// file still makes an archive of more than two diskettes of 1,474,560 bytes; a run of equal bytes
// would shrink into one volume and leave the splitting untested.
std::string RandomBytes(std::size_t n) {
    std::mt19937 gen(42);
    std::string s(n, '\0');
    for (auto& c : s)
        c = char(gen() & 0xFF);
    return s;
}

// The sample tree every case packs: two files and one in a subdirectory.
void WriteSources(StandinWorld& w) {
    w.Write("C:\\DATEN\\BRIEF.TXT", "Sehr geehrte Damen und Herren,\r\n");
    w.Write("C:\\DATEN\\TABELLE.XLS", "1;2;3\r\n4;5;6\r\n");
    // The one file in a subdirectory: it shows whether a pack command recursed and whether an
    // extraction kept the path or dropped it.
    w.Write("C:\\DATEN\\BILDER\\FOTO.BMP", std::string(300, 'x') + "bild");
}

TEST(PkzipStandin, PickedFilesBecomeASelfExtractorThatUnpacksOnlyThem) {
    StandinWorld w;
    w.Install("C:\\PKZIP", {"PKZIP", "ZIP2EXE"});
    WriteSources(w);
    ASSERT_TRUE(w.Fs().MkDir("D:\\ARCHIV"));
    // Changing to the other drive takes both lines: in DOS, CD with a path on another drive sets
    // that drive's directory but does not switch to it. DEL comes after ZIP2EXE, so the later
    // unpacking can draw only on what SICHER.EXE carries itself.
    w.Run({"SET PKTMP=C:\\", "C:", "CD C:\\DATEN",
           "C:\\PKZIP\\PKZIP.EXE  -A  D:\\ARCHIV\\SICHER BRIEF.TXT TABELLE.XLS ",
           "D:", "CD D:\\ARCHIV", "C:\\PKZIP\\ZIP2EXE.EXE SICHER", "DEL SICHER.ZIP", "PAUSE"});
    EXPECT_TRUE(w.Exists("D:\\ARCHIV\\SICHER.EXE"));
    EXPECT_FALSE(w.Exists("D:\\ARCHIV\\SICHER.ZIP"));
    ASSERT_TRUE(w.Fs().MkDir("D:\\AUS"));
    w.Run({"D:", "CD D:\\AUS", "D:\\ARCHIV\\SICHER.EXE"});
    EXPECT_EQ(w.Read("D:\\AUS\\BRIEF.TXT"), w.Read("C:\\DATEN\\BRIEF.TXT"));
    EXPECT_EQ(w.Read("D:\\AUS\\TABELLE.XLS"), w.Read("C:\\DATEN\\TABELLE.XLS"));
    // BILDER was neither named nor reached by a recurse switch, so it must not be in the archive.
    EXPECT_FALSE(w.Exists("D:\\AUS\\BILDER"));
}

TEST(PkzipStandin, MoveRecurseListAndExtract) {
    StandinWorld w;
    w.Install("C:\\PK", {"PKZIP", "PKUNZIP"});
    WriteSources(w);
    // Read before packing, because -M deletes the source and nothing would be left to compare
    // with.
    std::string foto = w.Read("C:\\DATEN\\BILDER\\FOTO.BMP");
    ASSERT_TRUE(w.Fs().MkDir("D:\\ARCHIV"));
    w.Run({"SET PKTMP=C:\\", "C:", "CD C:\\DATEN",
           "C:\\PK\\PKZIP.EXE  -M  -rp  D:\\ARCHIV\\ALLES *.* "});
    EXPECT_FALSE(w.Exists("C:\\DATEN\\BRIEF.TXT"));
    EXPECT_FALSE(w.Exists("C:\\DATEN\\BILDER\\FOTO.BMP"));

    ASSERT_TRUE(w.Fs().MkDir("C:\\PROG"));
    w.Run({"SET PKTMP=C:\\", "D:", "CD D:\\ARCHIV",
           "C:\\PK\\PKUNZIP.EXE -@C:\\PROG\\{TEMP}TP.DAT ALLES.ZIP"});
    std::string list = w.Read("C:\\PROG\\{TEMP}TP.DAT");
    EXPECT_EQ(Sorted(ReadListingLines(list)),
              (std::vector<std::string>{"BILDER\\FOTO.BMP", "BRIEF.TXT", "TABELLE.XLS"}));
    // The first line feed must directly follow a carriage return: in a list starting
    // "BRIEF.TXT\r\n" they are at 10 and 9. With no line break at all, npos is compared with 0 and
    // the check fails.
    EXPECT_EQ(list.find('\n'), list.find("\r\n") + 1);

    // Whole archive with paths, then one picked member without them.
    w.Run({"SET PKTMP=C:\\", "D:", "CD D:\\ARCHIV",
           "C:\\PK\\PKUNZIP.EXE  -d  ALLES.ZIP D:\\ZIEL\\   *.*  "});
    // The test never makes D:\ZIEL, so the extraction has to create it as well as BILDER below it.
    EXPECT_EQ(w.Read("D:\\ZIEL\\BILDER\\FOTO.BMP"), foto);
    ASSERT_TRUE(w.Fs().MkDir("D:\\FLACH"));
    w.Run({"SET PKTMP=C:\\", "D:", "CD D:\\ARCHIV",
           "C:\\PK\\PKUNZIP.EXE   -e   ALLES.ZIP  BILDER\\FOTO.BMP  D:\\FLACH\\"});
    // With -e the directory part is dropped: BILDER\FOTO.BMP arrives as FOTO.BMP.
    EXPECT_EQ(w.Read("D:\\FLACH\\FOTO.BMP"), foto);
    EXPECT_FALSE(w.Exists("D:\\FLACH\\BRIEF.TXT"));
}

TEST(PkzipStandin, SpannedArchiveComesBackWhole) {
    StandinWorld w;
    w.Install("C:\\PK", {"PKZIP", "PKUNZIP"});
    std::string big = RandomBytes(3'000'000);
    w.Write("C:\\DATEN\\GROSS.BIN", big);
    ASSERT_TRUE(w.Fs().MkDir("D:\\ARCHIV"));
    std::string out = w.Run({"SET PKTMP=C:\\", "C:", "CD C:\\DATEN",
                             "C:\\PK\\PKZIP.EXE  -A  -&  D:\\ARCHIV\\TEIL GROSS.BIN "});
    // Proves that the archive was split; without this, the round trip below would pass with a
    // single undivided ZIP too. The output of the run is shown on failure.
    EXPECT_TRUE(w.Exists("D:\\ARCHIV\\TEIL.Z01")) << out;
    w.Run({"SET PKTMP=C:\\", "D:", "CD D:\\ARCHIV",
           "C:\\PK\\PKUNZIP.EXE  -d  TEIL.ZIP D:\\ZIEL\\   *.*  "});
    // Compared inside EXPECT_TRUE, so a failure does not print two strings of three million bytes,
    // as EXPECT_EQ would.
    EXPECT_TRUE(w.Read("D:\\ZIEL\\GROSS.BIN") == big);
}

TEST(ArjStandin, VolumesOfADisketteComeBackWhole) {
    StandinWorld w;
    w.Install("C:\\ARJ", {"ARJ"});
    std::string big = RandomBytes(3'000'000);
    w.Write("C:\\DATEN\\GROSS.BIN", big);
    ASSERT_TRUE(w.Fs().MkDir("D:\\ARCHIV"));
    w.Run({"C:", "CD C:\\DATEN", "C:\\ARJ\\ARJ.EXE  A  -vva  D:\\ARCHIV\\TEIL GROSS.BIN "});
    EXPECT_TRUE(w.Exists("D:\\ARCHIV\\TEIL.A01"));
    // 1440 * 1024 is 1,474,560 bytes, so the 3,000,000 bytes cannot fit in this first volume.
    // file_size throws if the volume is missing, which fails the test as well.
    EXPECT_LE(std::filesystem::file_size(w.Host("D:\\ARCHIV\\TEIL.ARJ")), 1440u * 1024u);
    w.Run({"D:", "CD D:\\ARCHIV", "C:\\ARJ\\ARJ.EXE  x -v  TEIL.ARJ D:\\ZIEL\\   *.*  "});
    EXPECT_TRUE(w.Read("D:\\ZIEL\\GROSS.BIN") == big);
}

// The formats whose builders share one table: pack, freshen and extract switches.
struct Format {
    // Also becomes the last part of the test name, so it must be unique among the rows and hold
    // only letters, digits or underscores.
    const char* name;
    const char* program;  // DOS name, installed in C:\P
    // Includes the dot, as it is appended straight to SICHER.
    const char* ext;
    // This and the switch strings below bring their own blanks, because the command lines are
    // joined without separators. Without the trailing blank a switch would run into the archive
    // path.
    const char* add;
    const char* move;
    const char* freshen;
    const char* recurse;
    // Stands directly between the program path and the bare archive name, as in "C:\P\ARJ.EXE y
    // -je SICHER".
    const char* sfx;
    const char* extractAll;   // whole archive with paths, target after the archive
    const char* extractPick;  // picked names, run in the target directory
    // Takes the text the v command prints and returns the member names; LHARC and LHA use the same
    // one.
    std::vector<std::string> (*filter)(const std::string&);
    std::string namePrefix;  // what the format's listing puts before a name
};

const Format kFormats[] = {
    {"ARJ", "ARJ", ".ARJ", " A ", " M ", " F ", " -r ", " y -je ", " x -v ", " e -v ", ArjFilter,
     " "},
    {"LHARC", "LHARC", ".LZH", " A ", " M ", " F ", " -r ", " s -x ", " e -x ", " e ", LhaFilter,
     ""},
    {"LHA", "LHA", ".LZH", " A ", " M ", " F ", " -r -x ", " s -x ", " e -x ", " e ", LhaFilter,
     ""},
    {"SQZ", "SQZ", ".SQZ", " A ", " M ", " U ", " -S ", " S ", " x ", " e ", SqzFilter, ""},
};

// Each test runs once per row of kFormats and builds its own StandinWorld, so the SICHER.LZH of
// LHARC is not the one LHA works on.
class FormatTest : public ::testing::TestWithParam<Format> {
  protected:
    // Holds only after the test has installed the program in C:\P.
    std::string Exe() const { return std::string("C:\\P\\") + GetParam().program + ".EXE"; }
    // Pack line of the builders: path, " ", switch, [recurse], T + A, " ", names.
    std::string PackLine(const char* op, bool recurse, const std::string& names) const {
        // For ARJ with recursion and "*.* " this gives "C:\P\ARJ.EXE  A  -r D:\ARCHIV\SICHER *.*
        // ". The archive name has no extension; the program has to add its own.
        return Exe() + " " + op + (recurse ? GetParam().recurse : "") + "D:\\ARCHIV\\SICHER " +
               names;
    }
};

TEST_P(FormatTest, RecursePackListAndExtractWithPaths) {
    StandinWorld w;
    w.Install("C:\\P", {GetParam().program});
    WriteSources(w);
    ASSERT_TRUE(w.Fs().MkDir("D:\\ARCHIV"));
    ASSERT_TRUE(w.Fs().MkDir("C:\\PROG"));
    w.Run({"C:", "CD C:\\DATEN", PackLine(GetParam().add, true, "*.* ")});
    ASSERT_TRUE(w.Exists(std::string("D:\\ARCHIV\\SICHER") + GetParam().ext));

    w.Run(
        {"D:", "CD D:\\ARCHIV", Exe() + " v SICHER" + GetParam().ext + " >C:\\PROG\\{TEMP}TP.DAT"});
    auto names = GetParam().filter(w.Read("C:\\PROG\\{TEMP}TP.DAT"));
    std::string p = GetParam().namePrefix;
    // ARJ's names come with a leading blank, so " BRIEF.TXT" is expected there and "BRIEF.TXT" for
    // the others.
    EXPECT_EQ(Sorted(names), Sorted({p + "BILDER\\FOTO.BMP", p + "BRIEF.TXT", p + "TABELLE.XLS"}))
        << w.Read("C:\\PROG\\{TEMP}TP.DAT");

    w.Run(
        {"D:", "CD D:\\ARCHIV",
         Exe() + " " + GetParam().extractAll + " SICHER" + GetParam().ext + " D:\\ZIEL\\   *.*  "});
    EXPECT_EQ(w.Read("D:\\ZIEL\\BILDER\\FOTO.BMP"), w.Read("C:\\DATEN\\BILDER\\FOTO.BMP"));
    EXPECT_EQ(w.Read("D:\\ZIEL\\BRIEF.TXT"), w.Read("C:\\DATEN\\BRIEF.TXT"));

    // Picked extraction: in the target directory, archive by full path, names flat.
    ASSERT_TRUE(w.Fs().MkDir("D:\\PICK"));
    // No target is given on this line, so the files land in the current directory; the CD before
    // it decides where.
    w.Run({"D:", "CD D:\\PICK",
           Exe() + " " + GetParam().extractPick + " D:\\ARCHIV\\SICHER" + GetParam().ext +
               " BILDER\\FOTO.BMP "});
    EXPECT_EQ(w.Read("D:\\PICK\\FOTO.BMP"), w.Read("C:\\DATEN\\BILDER\\FOTO.BMP"));
    EXPECT_FALSE(w.Exists("D:\\PICK\\BRIEF.TXT"));
}

TEST_P(FormatTest, FreshenReplacesOnlyNewerAndAddsNothing) {
    StandinWorld w;
    w.Install("C:\\P", {GetParam().program});
    // An hour back leaves room for a newer time that is still in the past. The 600 seconds added
    // below are far more than the two-second steps of DOS file times.
    std::int64_t past = std::time(nullptr) - 3600;
    w.Write("C:\\DATEN\\ALT.TXT", "alt\r\n", past);
    w.Write("C:\\DATEN\\NEU.TXT", "erste Fassung\r\n", past);
    ASSERT_TRUE(w.Fs().MkDir("D:\\ARCHIV"));
    w.Run({"C:", "CD C:\\DATEN", PackLine(GetParam().add, false, "ALT.TXT NEU.TXT ")});
    // NEU.TXT gets newer, ALT.TXT changes but keeps its time, DAZU.TXT is new.
    w.Write("C:\\DATEN\\NEU.TXT", "zweite Fassung\r\n", past + 600);
    // Both content and size change here while the time stays. The old "alt" must come back later,
    // which shows that freshening goes by time alone.
    w.Write("C:\\DATEN\\ALT.TXT", "heimlich\r\n", past);
    w.Write("C:\\DATEN\\DAZU.TXT", "dazu\r\n");
    // The pattern matches DAZU.TXT too, so its absence after extraction comes from the freshen
    // command and not from the names given.
    w.Run({"C:", "CD C:\\DATEN", PackLine(GetParam().freshen, false, "*.* ")});
    w.Run(
        {"D:", "CD D:\\ARCHIV",
         Exe() + " " + GetParam().extractAll + " SICHER" + GetParam().ext + " D:\\ZIEL\\   *.*  "});
    EXPECT_EQ(w.Read("D:\\ZIEL\\NEU.TXT"), "zweite Fassung\r\n");
    EXPECT_EQ(w.Read("D:\\ZIEL\\ALT.TXT"), "alt\r\n");
    EXPECT_FALSE(w.Exists("D:\\ZIEL\\DAZU.TXT"));
}

TEST_P(FormatTest, MoveDeletesSourcesAndSelfExtractorRestoresThem) {
    StandinWorld w;
    w.Install("C:\\P", {GetParam().program});
    WriteSources(w);
    // Kept before the move deletes the file.
    std::string brief = w.Read("C:\\DATEN\\BRIEF.TXT");
    ASSERT_TRUE(w.Fs().MkDir("D:\\ARCHIV"));
    w.Run({"C:", "CD C:\\DATEN", PackLine(GetParam().move, false, "BRIEF.TXT TABELLE.XLS ")});
    EXPECT_FALSE(w.Exists("C:\\DATEN\\BRIEF.TXT"));
    EXPECT_FALSE(w.Exists("C:\\DATEN\\TABELLE.XLS"));
    // Not named on the pack line, so a move must leave it in place.
    EXPECT_TRUE(w.Exists("C:\\DATEN\\BILDER\\FOTO.BMP"));

    w.Run({"D:", "CD D:\\ARCHIV", Exe() + GetParam().sfx + "SICHER",
           std::string("DEL SICHER") + GetParam().ext});
    ASSERT_TRUE(w.Exists("D:\\ARCHIV\\SICHER.EXE"));
    ASSERT_TRUE(w.Fs().MkDir("D:\\AUS"));
    w.Run({"D:", "CD D:\\AUS", "D:\\ARCHIV\\SICHER.EXE"});
    EXPECT_EQ(w.Read("D:\\AUS\\BRIEF.TXT"), brief);
    EXPECT_TRUE(w.Exists("D:\\AUS\\TABELLE.XLS"));
}

INSTANTIATE_TEST_SUITE_P(Formats, FormatTest, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConversionLines, ArjUnpackedIntoTheScratchDirIsRepackedAsZipWithItsSubdirectory) {
    StandinWorld w;
    w.Install("C:\\ARJ", {"ARJ"});
    w.Install("C:\\PKZIP", {"PKZIP", "PKUNZIP"});
    WriteSources(w);
    ASSERT_TRUE(w.Fs().MkDir("D:\\ARCH"));
    w.Run({"C:", "CD C:\\DATEN", "C:\\ARJ\\ARJ.EXE  A -r  D:\\ARCH\\TEST *.* "});
    // MD must come before the extraction into the scratch directory. Packing from inside that
    // directory makes the stored names relative to it: BILDER\FOTO.BMP, without TEMP{KF} in front.
    w.Run({"SET PKTMP=C:\\", "MD C:\\TEMP{KF}", "D:", "CD D:\\ARCH",
           "C:\\ARJ\\ARJ.EXE  x -v  TEST.ARJ C:\\TEMP{KF}\\  *.*  ", "C:", "CD C:\\TEMP{KF}",
           "C:\\PKZIP\\PKZIP.EXE  -A -rp  D:\\ARCH\\TEST *.* "});
    ASSERT_TRUE(w.Exists("D:\\ARCH\\TEST.ZIP"));
    ASSERT_TRUE(w.Fs().MkDir("C:\\PROG"));
    w.Run({"D:", "CD D:\\ARCH", "C:\\PKZIP\\PKUNZIP.EXE -@C:\\PROG\\{TEMP}TP.DAT TEST.ZIP"});
    EXPECT_EQ(Sorted(ReadListingLines(w.Read("C:\\PROG\\{TEMP}TP.DAT"))),
              (std::vector<std::string>{"BILDER\\FOTO.BMP", "BRIEF.TXT", "TABELLE.XLS"}));
}

TEST(ConversionLines, SelfExtractingZipWithThreeSpaces) {
    StandinWorld w;
    w.Install("C:\\PKZIP", {"PKZIP", "ZIP2EXE"});
    WriteSources(w);
    w.Run({"C:", "CD C:\\DATEN", "C:\\PKZIP\\PKZIP.EXE  -A  C:\\DATEN\\TEST BRIEF.TXT "});
    // Here the archive is named with its extension, while the first test passes a bare SICHER;
    // either way the result is the base name with .EXE.
    w.Run({"C:", "CD C:\\DATEN", "C:\\PKZIP\\ZIP2EXE.EXE   TEST.ZIP"});
    ASSERT_TRUE(w.Exists("C:\\DATEN\\TEST.EXE"));
    // The self-extractor made from "TEST.ZIP" unpacks what the archive holds.
    ASSERT_TRUE(w.Fs().MkDir("D:\\AUS"));
    w.Run({"D:", "CD D:\\AUS", "C:\\DATEN\\TEST.EXE"});
    EXPECT_EQ(w.Read("D:\\AUS\\BRIEF.TXT"), w.Read("C:\\DATEN\\BRIEF.TXT"));
    // TABELLE.XLS lies beside the archive in C:\DATEN but was not packed.
    EXPECT_FALSE(w.Exists("D:\\AUS\\TABELLE.XLS"));
}

}  // namespace
}  // namespace standin_test

namespace standin_test {
namespace {

// The stand-ins' listings kept in tests/fixtures/listings, which the program's own tests
// read, are what the stand-ins print now: each is made again from the sample tree and
// compared. The creation time ARJ prints is the only part that differs from run to run.
// After a meant change of a listing, KOFRA_REFRESH_LISTINGS=1 writes the new captures.
struct Capture {
    const char* file;
    const char* program;
    // Exactly two: the first packs and is run in C:\DATEN, the second lists and is run in
    // D:\ARCHIV.
    std::vector<std::string> lines;  // {TEMP}TP.DAT is written into C:\PROG
};

// A listing made comparable across hosts: ARJ's creation time masked, and the members
// (each a line that is not indented and the indented lines after it, between the first two
// separator lines) sorted by name without their numbers, since arj takes the files in the
// order the host lists them.
std::string Comparable(const std::string& listing) {
    std::vector<std::string> lines;
    for (std::size_t pos = 0; pos < listing.size();) {
        std::size_t end = listing.find('\n', pos);
        // Keeps the line feed with its line, so joining the pieces restores the text; a last line
        // without one runs to the end.
        end = end == std::string::npos ? listing.size() : end + 1;
        lines.push_back(listing.substr(pos, end - pos));
        if (lines.back().starts_with("Archive created: "))
            lines.back() = "Archive created: <time>\r\n";
        pos = end;
    }
    auto separator = [](const std::string& l) {
        return l.starts_with("------") || l.starts_with("======");
    };
    // With no separator line, first ends at lines.size(), no members are collected and the listing
    // comes back in its own order, with only the time masked.
    std::size_t first = 0;
    while (first < lines.size() && !separator(lines[first]))
        ++first;
    std::size_t last = first + 1;
    while (last < lines.size() && !separator(lines[last]))
        ++last;
    auto unnumbered = [](const std::string& l) {
        // "12) BRIEF.TXT" has its first non-digit at 2, where ") " begins, so the text from 4 on
        // is kept. A line with anything but digits before the bracket stays whole.
        const std::size_t close = l.find(") ");
        return close != std::string::npos && close > 0 && l.find_first_not_of("0123456789") == close
                   ? l.substr(close + 2)
                   : l;
    };
    std::vector<std::string> members;
    for (std::size_t i = first + 1; i < last; ++i) {
        const std::string& line = lines[i];
        // Blank lines start with a carriage return or line feed and so count as continuation.
        // Joining them to their member keeps its details attached when the members are sorted.
        if (!line.empty() && std::string_view(" \r\n").find(line[0]) == std::string_view::npos)
            members.push_back(unnumbered(line));  // a member begins
        else if (members.empty())
            members.push_back(line);
        else
            members.back() += line;
    }
    std::sort(members.begin(), members.end());
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (i == first + 1)
            for (const std::string& m : members)
                out += m;
        if (i <= first || i >= last)
            out += lines[i];
    }
    return out;
}

TEST(ListingCaptures, AreWhatTheStandInsPrintNow) {
    const std::string list = " >C:\\PROG\\{TEMP}TP.DAT";
    // Named one by one: the stand-ins that keep the order they are given list them so
    // everywhere (arj takes them as the host lists them, which Comparable leaves aside).
    const std::string kNames = "BRIEF.TXT TABELLE.XLS BILDER\\FOTO.BMP ";
    const Capture captures[] = {
        {"arj_standin_v.txt",
         "ARJ",
         {"C:\\P\\ARJ.EXE A -r D:\\ARCHIV\\SICHER " + kNames,
          "C:\\P\\ARJ.EXE v SICHER.ARJ" + list}},
        {"lharc_standin_v.txt",
         "LHARC",
         {"C:\\P\\LHARC.EXE A -r D:\\ARCHIV\\SICHER " + kNames,
          "C:\\P\\LHARC.EXE v SICHER.LZH" + list}},
        {"lha_standin_v.txt",
         "LHA",
         {"C:\\P\\LHA.EXE A -r -x D:\\ARCHIV\\SICHER " + kNames,
          "C:\\P\\LHA.EXE v SICHER.LZH" + list}},
        {"sqz_standin_v.txt",
         "SQZ",
         {"C:\\P\\SQZ.EXE A -S D:\\ARCHIV\\SICHER " + kNames,
          "C:\\P\\SQZ.EXE v SICHER.SQZ" + list}},
        {"pkunzip_standin_list.txt",
         "PKZIP",
         {"C:\\P\\PKZIP.EXE -A -rp D:\\ARCHIV\\SICHER " + kNames,
          "C:\\P\\PKUNZIP.EXE -@C:\\PROG\\{TEMP}TP.DAT SICHER.ZIP"}},
    };
    // The sample tree, dated as in the captures: 17 May 1994, 10:20:30 local time.
    std::tm when{};
    // tm_year counts from 1900 and tm_mon from 0, so 94 and 4 mean May 1994.
    when.tm_year = 94;
    when.tm_mon = 4;
    when.tm_mday = 17;
    when.tm_hour = 10;
    when.tm_min = 20;
    when.tm_sec = 30;
    // Lets mktime find out whether summer time applied; a fixed 0 would shift the clock time by an
    // hour where it did.
    when.tm_isdst = -1;
    const std::int64_t mtime = std::mktime(&when);
    // Being set is enough: even the value 0 turns refreshing on.
    const bool refresh = std::getenv("KOFRA_REFRESH_LISTINGS") != nullptr;
    for (const Capture& c : captures) {
        SCOPED_TRACE(c.file);
        StandinWorld w;
        w.Install("C:\\P", {c.program, "PKUNZIP"});
        w.Write("C:\\DATEN\\BRIEF.TXT", "Sehr geehrte Damen und Herren,\r\n", mtime);
        w.Write("C:\\DATEN\\TABELLE.XLS", "1;2;3\r\n", mtime);
        // These contents belong to the kept captures and differ from WriteSources: FOTO.BMP has
        // 300 bytes here and 304 there.
        w.Write("C:\\DATEN\\BILDER\\FOTO.BMP", std::string(300, 'x'), mtime);
        ASSERT_TRUE(w.Fs().MkDir("D:\\ARCHIV"));
        ASSERT_TRUE(w.Fs().MkDir("C:\\PROG"));
        w.Run({"SET PKTMP=C:\\", "C:", "CD C:\\DATEN", c.lines[0], "D:", "CD D:\\ARCHIV",
               c.lines[1]});
        const std::string live = w.Read("C:\\PROG\\{TEMP}TP.DAT");
        const std::filesystem::path fixture = std::filesystem::path(KOFRA_LISTING_DIR) / c.file;
        auto kept = standin::ReadHostFile(fixture);
        // Writes only when the fixture is missing or differs after masking, so a refresh leaves a
        // file alone if just the creation time or the member order changed.
        if (refresh && (!kept || Comparable(live) != Comparable(*kept))) {
            ASSERT_TRUE(standin::WriteHostFile(fixture, live));
            kept = live;
        }
        // Without a refresh, a missing fixture stops the whole test here, before kept is
        // dereferenced; the captures after it are not tried.
        ASSERT_TRUE(kept);
        EXPECT_EQ(Comparable(live), Comparable(*kept))
            << "The stand-in's listing no longer matches tests/fixtures/listings/" << c.file
            << ". If the change is meant, refresh the captures with KOFRA_REFRESH_LISTINGS=1 "
               "build/bin/test_standins --gtest_filter=ListingCaptures.* (see docs/standins.md) "
               "and check the program's tests that read them.";
    }
}

}  // namespace
}  // namespace standin_test
