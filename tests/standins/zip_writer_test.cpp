// PKZIP's own ZIP writer: what it writes is read by Info-ZIP as DOS archives (unzip -t, zipinfo),
// large members deflated in pieces come back whole, old members (also ones Info-ZIP wrote with
// data descriptors) are carried over, the add, update and freshen rules, the ZIP64 end records
// of a large archive, and the percentage shown while a big file is packed.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <random>

#include "standin_world.h"

namespace standin_test {
namespace {

namespace fs = std::filesystem;

// The standard fixes the sequence mt19937 yields for a seed, so a seed gives the same bytes on
// each run. Random bytes do not shrink under deflate, which is how the tests get stored members.
std::string Noise(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = char(gen() & 0xFF);
    return s;
}

// Text that deflates well, but not to nothing: lines with numbers.
std::string Text(std::size_t n) {
    std::string s;
    for (int i = 0; s.size() < n; ++i)
        s += "Zeile " + std::to_string(i * 7919 % 100003) + " des Protokolls\r\n";
    // Cuts to exactly n bytes, so the last line may end in the middle.
    s.resize(n);
    return s;
}

// What a host command prints, and whether it succeeded.
std::pair<bool, std::string> Shell(const std::string& cmd) {
    std::string out;
    // In a pipeline the appended redirection covers just the last command, and the status seen by
    // pclose is that command's too.
    FILE* p = popen((cmd + " 2>&1").c_str(), "r");
    if (!p)
        return {false, out};
    char buf[4096];
    while (std::size_t n = fread(buf, 1, sizeof buf, p))
        out.append(buf, n);
    return {pclose(p) == 0, out};
}

// Keeps the shell from splitting or expanding the path, provided it holds no single quote itself.
std::string Quoted(const fs::path& p) {
    return "'" + p.string() + "'";
}

// One archive takes an empty, a small, a read-only, a compressible and an incompressible member.
// It is checked three ways: by PKZIP's messages, by Info-ZIP, and by unpacking with PKUNZIP and
// comparing the contents.
TEST(ZipWriter, MembersOfEveryKindAreReadByInfoZipAsDosMembers) {
    StandinWorld w;
    w.Install("C:\\P", {"PKZIP", "PKUNZIP"});
    const std::string text = Text(3'500'000);       // several pieces, deflated
    const std::string noise = Noise(2'300'000, 7);  // several pieces, stored
    w.Write("C:\\DATEN\\LEER.TXT", "");
    w.Write("C:\\DATEN\\KLEIN.TXT", "klein\r\n");
    w.Write("C:\\DATEN\\ZUFALL.BIN", Noise(5000, 3));
    w.Write("C:\\DATEN\\SUB\\TEXT.TXT", text);
    w.Write("C:\\DATEN\\SUB\\RAUSCHEN.BIN", noise);
    // Without owner write permission the file counts as read-only, which the "-r--" check on the
    // zipinfo listing looks for later.
    fs::permissions(w.Host("C:\\DATEN\\KLEIN.TXT"), fs::perms::owner_write,
                    fs::perm_options::remove);
    // The target directory has to exist before the call. The archive is named without an extension
    // and is expected as ALLE.ZIP.
    ASSERT_TRUE(w.Fs().MkDir("D:\\A"));
    auto r = w.Call("C:\\DATEN", "C:\\P\\PKZIP.EXE -a -rp D:\\A\\ALLE *.*");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    EXPECT_NE(r.output.find("adding: SUB\\TEXT.TXT (deflated"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("adding: SUB\\RAUSCHEN.BIN (stored 0%)"), std::string::npos)
        << r.output;
    EXPECT_NE(r.output.find("adding: LEER.TXT (stored 0%)"), std::string::npos) << r.output;

    const fs::path zip = w.Host("D:\\A\\ALLE.ZIP");
    auto [tested, testOut] = Shell("unzip -t " + Quoted(zip));
    EXPECT_TRUE(tested) << testOut;
    EXPECT_NE(testOut.find("No errors detected"), std::string::npos) << testOut;
    // zipinfo: made by MS-DOS ("fat"), the read-only attribute, deflated and stored members.
    auto [listed, info] = Shell("zipinfo " + Quoted(zip));
    ASSERT_TRUE(listed) << info;
    for (const char* want : {"KLEIN.TXT", "SUB/TEXT.TXT", "SUB/RAUSCHEN.BIN", "LEER.TXT"})
        EXPECT_NE(info.find(want), std::string::npos) << want << "\n" << info;
    // zipinfo prints "unx" for members made on Unix, so its absence shows that the host system
    // does not leak into the archive.
    EXPECT_EQ(info.find(" unx "), std::string::npos) << info;
    EXPECT_NE(info.find("-r--"), std::string::npos) << info;  // the read-only member
    EXPECT_NE(info.find("defN"), std::string::npos) << info;
    EXPECT_NE(info.find("stor"), std::string::npos) << info;

    w.Run({"D:", "CD D:\\A", "C:\\P\\PKUNZIP.EXE -d ALLE.ZIP D:\\AUS\\"});
    // Compared inside EXPECT_TRUE so that a mismatch does not print megabytes of content.
    EXPECT_TRUE(w.Read("D:\\AUS\\SUB\\TEXT.TXT") == text);
    EXPECT_TRUE(w.Read("D:\\AUS\\SUB\\RAUSCHEN.BIN") == noise);
    // Read gives "<missing>" for an absent file, so this also proves that the empty member was
    // unpacked.
    EXPECT_EQ(w.Read("D:\\AUS\\LEER.TXT"), "");
    EXPECT_EQ(w.Read("D:\\AUS\\KLEIN.TXT"), "klein\r\n");
}

TEST(ZipWriter, ABigFileShowsItsPercentageOnOneLine) {
    StandinWorld w;
    w.Install("C:\\P", {"PKZIP"});
    w.Write("C:\\DATEN\\GROSS.TXT", Text(6'000'000));
    ASSERT_TRUE(w.Fs().MkDir("D:\\A"));
    auto r = w.Call("C:\\DATEN", "C:\\P\\PKZIP.EXE -a D:\\A\\G GROSS.TXT");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    // Counting up after CRs, no line end in between, then the line cleared for the result.
    const std::size_t first = r.output.find("\r  Deflating: GROSS.TXT ");
    ASSERT_NE(first, std::string::npos) << r.output;
    const std::size_t last = r.output.find("100%", first);
    ASSERT_NE(last, std::string::npos) << r.output;
    EXPECT_EQ(r.output.substr(first, last - first).find('\n'), std::string::npos);
    // The percentages count up, piece by piece.
    std::vector<int> shown;
    // Visits each "GROSS.TXT " from the first progress text up to the 100% one. The bound keeps
    // the later result line out, and npos, being larger than the bound, ends the loop as well.
    for (std::size_t at = first; (at = r.output.find("GROSS.TXT ", at)) < last + 4;) {
        // 10 is the length of "GROSS.TXT " with its blank; atoi then reads the number and stops at
        // the percent sign.
        at += 10;
        shown.push_back(std::atoi(r.output.c_str() + at));
    }
    EXPECT_GE(shown.size(), 4u) << r.output;
    // Sorted with no equal neighbours means strictly rising, so a percentage shown twice fails
    // too.
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()) &&
                std::adjacent_find(shown.begin(), shown.end()) == shown.end())
        << r.output;
    EXPECT_EQ(shown.back(), 100);
    EXPECT_NE(r.output.find("adding: GROSS.TXT (deflated", last), std::string::npos) << r.output;
    // A small file shows none.
    w.Write("C:\\DATEN\\KLEIN.TXT", "klein");
    r = w.Call("C:\\DATEN", "C:\\P\\PKZIP.EXE -a D:\\A\\K KLEIN.TXT");
    EXPECT_EQ(r.output.find("Deflating"), std::string::npos) << r.output;
}

TEST(ZipWriter, AddUpdateAndFreshenKeepTheOtherMembersAsTheyWere) {
    // The three switches differ in two files. -a takes ALT.TXT although its time is unchanged,
    // while -u and -f go by time and keep the old text. -f adds no new member, so DAZU.TXT stays
    // out. NEU.TXT is newer and is replaced by all three.
    struct Case {
        const char* line;
        const char* neu;  // NEU.TXT afterwards
        const char* alt;  // ALT.TXT afterwards (changed in secret, same time)
        bool dazu;        // DAZU.TXT added
    };
    const Case cases[] = {
        {"C:\\P\\PKZIP.EXE -a D:\\A\\S *.*", "zweite Fassung\r\n", "heimlich\r\n", true},
        {"C:\\P\\PKZIP.EXE -u D:\\A\\S *.*", "zweite Fassung\r\n", "alt\r\n", true},
        {"C:\\P\\PKZIP.EXE -f D:\\A\\S *.*", "zweite Fassung\r\n", "alt\r\n", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        // Constructed inside the loop, so no case sees the archive or files of the one before.
        StandinWorld w;
        w.Install("C:\\P", {"PKZIP", "PKUNZIP"});
        // An hour back leaves room for a second version that is newer, yet not in the future.
        // ZIP's DOS times count in two-second steps, so versions written moments apart could look
        // equally old.
        const std::int64_t past = std::time(nullptr) - 3600;
        w.Write("C:\\DATEN\\ALT.TXT", "alt\r\n", past);
        w.Write("C:\\DATEN\\NEU.TXT", "erste Fassung\r\n", past);
        w.Write("C:\\DATEN\\BLEIBT.TXT", "bleibt\r\n", past);
        ASSERT_TRUE(w.Fs().MkDir("D:\\A"));
        ASSERT_EQ(w.Call("C:\\DATEN", "C:\\P\\PKZIP.EXE -a D:\\A\\S *.*").exitCode, 0);
        // With the file gone from disk, the archive is the sole source of this member, and finding
        // it at the end proves it was carried over.
        fs::remove(w.Host("C:\\DATEN\\BLEIBT.TXT"));
        w.Write("C:\\DATEN\\NEU.TXT", "zweite Fassung\r\n", past + 600);
        // New content under the old time: an update that goes by time cannot notice it.
        w.Write("C:\\DATEN\\ALT.TXT", "heimlich\r\n", past);
        // No time is given, so this file is as new as the run itself.
        w.Write("C:\\DATEN\\DAZU.TXT", "dazu\r\n");
        auto r = w.Call("C:\\DATEN", c.line);
        EXPECT_EQ(r.exitCode, 0) << r.output;
        auto [tested, out] = Shell("unzip -tq " + Quoted(w.Host("D:\\A\\S.ZIP")));
        EXPECT_TRUE(tested) << out;
        w.Run({"D:", "CD D:\\A", "C:\\P\\PKUNZIP.EXE -d S.ZIP D:\\AUS\\"});
        EXPECT_EQ(w.Read("D:\\AUS\\NEU.TXT"), c.neu);
        EXPECT_EQ(w.Read("D:\\AUS\\ALT.TXT"), c.alt);
        EXPECT_EQ(w.Read("D:\\AUS\\BLEIBT.TXT"), "bleibt\r\n");
        EXPECT_EQ(w.Exists("D:\\AUS\\DAZU.TXT"), c.dazu);
    }
}

// With nothing to do, both -f and -u must exit with 0 and leave the archive file alone, not write
// an equal copy.
TEST(ZipWriter, NothingNewerLeavesTheArchiveUntouched) {
    StandinWorld w;
    w.Install("C:\\P", {"PKZIP"});
    w.Write("C:\\DATEN\\A.TXT", "a", std::time(nullptr) - 3600);
    ASSERT_TRUE(w.Fs().MkDir("D:\\A"));
    ASSERT_EQ(w.Call("C:\\DATEN", "C:\\P\\PKZIP.EXE -a D:\\A\\S *.*").exitCode, 0);
    const std::string before = w.Read("D:\\A\\S.ZIP");
    // Equal bytes alone would not reveal an archive rebuilt in a second file and renamed over the
    // first; a changed inode number does.
    const auto inode = [&] {
        struct stat st {};
        stat(w.Host("D:\\A\\S.ZIP").c_str(), &st);
        return st.st_ino;
    };
    const auto was = inode();
    for (const char* line :
         {"C:\\P\\PKZIP.EXE -f D:\\A\\S *.*", "C:\\P\\PKZIP.EXE -u D:\\A\\S *.*"}) {
        auto r = w.Call("C:\\DATEN", line);
        EXPECT_EQ(r.exitCode, 0) << line << r.output;
        EXPECT_EQ(w.Read("D:\\A\\S.ZIP"), before) << line;
        EXPECT_EQ(inode(), was) << line;
    }
}

TEST(ZipWriter, MembersInfoZipWroteAreCarriedOverWithTheirDataDescriptors) {
    StandinWorld w;
    w.Install("C:\\P", {"PKZIP", "PKUNZIP"});
    ASSERT_TRUE(w.Fs().MkDir("D:\\A"));
    const std::string streamed = Text(100'000);
    // The archive does not exist yet. Its path resolves because D:\A was made above and just the
    // last component is missing.
    const fs::path zip = w.Host("D:\\A\\ALT.ZIP");
    // zip writing to a pipe puts a data descriptor after each member.
    const fs::path src = w.Host("C:\\QUELLE");
    fs::create_directories(src);
    {
        FILE* f = fopen((src / "strom.txt").c_str(), "wb");
        fwrite(streamed.data(), 1, streamed.size(), f);
        fclose(f);
    }
    // On a pipe zip cannot seek back to fill in the local header, so sizes and checksum follow the
    // data. Redirecting straight to the file would give it a seekable output.
    auto [made, out] = Shell("cd " + Quoted(src) + " && zip -q - strom.txt | cat > " + Quoted(zip));
    ASSERT_TRUE(made) << out;
    w.Write("C:\\DATEN\\NEU.TXT", "neu\r\n");
    auto r = w.Call("C:\\DATEN", "C:\\P\\PKZIP.EXE -a D:\\A\\ALT NEU.TXT");
    ASSERT_EQ(r.exitCode, 0) << r.output;
    auto [tested, testOut] = Shell("unzip -t " + Quoted(zip));
    EXPECT_TRUE(tested) << testOut;
    w.Run({"D:", "CD D:\\A", "C:\\P\\PKUNZIP.EXE -d ALT.ZIP D:\\AUS\\"});
    // Archived as strom.txt, the member is looked up here by its upper-case DOS name.
    EXPECT_TRUE(w.Read("D:\\AUS\\STROM.TXT") == streamed);
    EXPECT_EQ(w.Read("D:\\AUS\\NEU.TXT"), "neu\r\n");
}

TEST(ZipWriter, MoreMembersThanTheOldEndRecordCountsGetZip64EndRecords) {
    StandinWorld w;
    w.Install("C:\\P", {"PKZIP"});
    const fs::path dir = w.Host("C:\\VIELE");
    // The old end record counts members in 16 bits, at most 65535, so 70000 needs the ZIP64
    // records. The loops spread the files over 70 directories, T0 to T69, with 1000 in each.
    const int files = 70'000;
    for (int d = 0; d < files / 1000; ++d) {
        fs::create_directories(dir / ("T" + std::to_string(d)));
        for (int i = 0; i < 1000; ++i) {
            FILE* f = fopen(
                (dir / ("T" + std::to_string(d)) / (std::to_string(i) + ".TXT")).c_str(), "wb");
            ASSERT_NE(f, nullptr);
            fputs("x", f);
            fclose(f);
        }
    }
    ASSERT_TRUE(w.Fs().MkDir("D:\\A"));
    auto r = w.Call("C:\\VIELE", "C:\\P\\PKZIP.EXE -a -rp D:\\A\\V *.*");
    // Shows just the first 2000 characters on failure, since the output may name tens of thousands
    // of files.
    ASSERT_EQ(r.exitCode, 0) << r.output.substr(0, 2000);
    const fs::path zip = w.Host("D:\\A\\V.ZIP");
    auto [tested, out] = Shell("unzip -tq " + Quoted(zip));
    EXPECT_TRUE(tested) << out;
    auto [listed, names] = Shell("unzip -Z1 " + Quoted(zip) + " | wc -l");
    // unzip -Z1 prints one name a line, so the line count is the member count. An exact match also
    // rules out extra entries for the 70 directories.
    EXPECT_EQ(std::stol(names), files) << names;
    // PK 06 06 is the signature that opens the ZIP64 end of central directory record.
    EXPECT_NE(w.Read("D:\\A\\V.ZIP").find(std::string("PK\x06\x06", 4)), std::string::npos);
}

}  // namespace
}  // namespace standin_test
