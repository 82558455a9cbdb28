// ZIP and ARJ archives as other programs make them: split archives, Unicode path fields,
// members the back-end cannot give, directories and links, names DOS cannot show, and a
// missing back-end.
#include <gtest/gtest.h>

#include <random>
#include <set>

#include "codec.h"
#include "host_tool.h"
#include "hostile_archives.h"
#include "shown_name.h"
#include "standin_world.h"

namespace standin_test {
namespace {

namespace fs = std::filesystem;
using standin::ReadHostFile;

// Every entry below `dir`, directories with a trailing '/', links with a trailing '@'.
std::set<std::string> Tree(const fs::path& dir) {
    // The error_code overloads keep a missing or unreadable `dir` from throwing: the loop then
    // ends at once and the set is empty. Tests rely on that to check that nothing was made,
    // whether or not the target directory itself exists.
    std::set<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        // Names are relative to `dir` with '/' between the parts, so D:\Z holding T\SUB\A.TXT
        // gives "T/", "T/SUB/" and "T/SUB/A.TXT".
        std::string name = it->path().lexically_relative(dir).generic_string();
        // The link test has to come first, because is_directory follows a link and would report
        // one to a directory as a directory. The iterator does not enter linked directories by
        // default, so a link is one entry and a loop cannot occur.
        out.insert(it->is_symlink(ec) ? name + "@" : it->is_directory(ec) ? name + "/" : name);
    }
    return out;
}

// The standard fixes the output of mt19937, so a seed gives the same bytes on every run and a
// failure can be repeated. Different seeds keep two members apart, so that mixing up their
// contents shows.
std::string RandomBytes(std::size_t n, unsigned seed) {
    std::mt19937 gen(seed);
    std::string s(n, '\0');
    for (auto& c : s)
        c = char(gen() & 0xFF);
    return s;
}

// Runs a host tool (zip, arj) in a host directory; its exit code.
int Host(const std::vector<std::string>& argv, const fs::path& cwd) {
    // LC_ALL=C keeps the tool independent of the locale of the machine. Only the exit code comes
    // back, so callers assert on 0 before they use the archive.
    return standin::RunTool({argv, cwd, {}, true, {{"LC_ALL", "C"}}, 0, {}}).exitCode;
}

bool Holds(const std::string& output, const std::string& text) {
    return output.find(text) != std::string::npos;
}

// The Unicode path field of a name: version 1, the CRC-32 of the header name, the name.
std::string UnicodePath(const std::string& headerName, const std::string& utf8, bool crcMatches) {
    std::string data = "\x01";
    // Flipping the lowest bit is enough for a CRC that surely differs from the right one, while
    // the field stays well formed in all else. A reader can then reject it for its CRC alone.
    standin::PutLe(data, standin::Crc32(headerName) ^ (crcMatches ? 0u : 1u), 4);
    data += utf8;
    std::string field;
    // The field starts with its ID and the length of what follows, the ID and the length itself
    // not counted. For "Neu.txt" the length is 1 + 4 + 7 = 12.
    standin::PutLe(field, 0x7075, 2);
    standin::PutLe(field, data.size(), 2);
    return field + data;
}

// Stored with -0, the members keep their 240,005 bytes, and at 65,536 bytes a part that makes
// four: .z01, .z02, .z03 and, last, TEIL.ZIP with the central directory. ERSTE.BIN runs over the
// first three parts and ZWEITE.BIN over the last two, so both extractions must cross part
// boundaries. The steps share one archive, and the removal of a part has to stay last.
TEST(PkunzipStandin, InfoZipSplitArchiveIsListedAndExtractedWholeAcrossItsParts) {
    StandinWorld w;
    w.Install("C:\\P", {"PKUNZIP"});
    ASSERT_TRUE(w.Fs().MkDir("C:\\PROG"));
    std::string a = RandomBytes(150'000, 1), b = RandomBytes(90'000, 2);
    w.Write("D:\\Q\\ERSTE.BIN", a);
    w.Write("D:\\Q\\ZWEITE.BIN", b);
    w.Write("D:\\Q\\KLEIN.TXT", "klein");
    ASSERT_TRUE(w.Fs().MkDir("D:\\A"));
    ASSERT_EQ(Host({"zip", "-q", "-0", "-s", "64k", (w.Host("D:\\A") / "TEIL.ZIP").string(),
                    "ERSTE.BIN", "KLEIN.TXT", "ZWEITE.BIN"},
                   w.Host("D:\\Q")),
              0);
    ASSERT_TRUE(fs::exists(w.Host("D:\\A") / "TEIL.z03"));

    w.Run({"D:", "CD D:\\A", "C:\\P\\PKUNZIP.EXE -@C:\\PROG\\{TEMP}TP.DAT TEIL.ZIP"});
    EXPECT_EQ(ReadListingLines(w.Read("C:\\PROG\\{TEMP}TP.DAT")),
              (std::vector<std::string>{"ERSTE.BIN", "KLEIN.TXT", "ZWEITE.BIN"}));
    auto all = w.Call("D:\\A", "C:\\P\\PKUNZIP.EXE -d TEIL.ZIP D:\\Z\\ *.*");
    EXPECT_EQ(all.exitCode, 0) << all.output;
    EXPECT_TRUE(w.Read("D:\\Z\\ERSTE.BIN") == a);
    EXPECT_TRUE(w.Read("D:\\Z\\ZWEITE.BIN") == b);
    // The picked member starts in .z03 and ends in TEIL.ZIP, so its offset counts from the start
    // of a part and not from the start of the whole archive.
    auto picked = w.Call("D:\\A", "C:\\P\\PKUNZIP.EXE -e TEIL.ZIP ZWEITE.BIN D:\\P\\");
    EXPECT_EQ(Tree(w.Host("D:\\P")), (std::set<std::string>{"ZWEITE.BIN"})) << picked.output;
    EXPECT_TRUE(w.Read("D:\\P\\ZWEITE.BIN") == b);

    // A part that is missing is named, and nothing is called damaged.
    fs::remove(w.Host("D:\\A") / "TEIL.z02");
    auto cut = w.Call("D:\\A", "C:\\P\\PKUNZIP.EXE -d TEIL.ZIP D:\\C\\ *.*");
    EXPECT_NE(cut.exitCode, 0);
    // ERSTE.BIN needs the second part, which is why its loss is what the run must report. The host
    // file is TEIL.z02, but the message gives the name in capitals as DOS shows it.
    EXPECT_TRUE(Holds(cut.output, "the part TEIL.Z02 is missing")) << cut.output;
    EXPECT_FALSE(Holds(cut.output, "damaged")) << cut.output;
    EXPECT_FALSE(fs::exists(w.Host("D:\\C\\ERSTE.BIN")));
}

TEST(PkunzipStandin, AUnicodePathFieldNamesTheMemberOnlyWhenItsCrcIsTheHeaderName) {
    StandinWorld w;
    w.Install("C:\\P", {"PKUNZIP"});
    ASSERT_TRUE(w.Fs().MkDir("C:\\PROG"));
    // Header names in code page 437 (DOS), one field right, one written for another name.
    ZipMember right{"GR\x9aN.TXT", "gruen"}, wrong{"ALT.TXT", "alt"};
    // System 0 says MS-DOS made the members, which is what makes the header bytes DOS code page
    // text: 0x9A is Ü in code page 437.
    right.system = wrong.system = 0;
    right.extra = UnicodePath(right.name, "Grün€.txt", true);
    wrong.extra = UnicodePath(wrong.name, "Neu.txt", false);
    w.Write("D:\\A\\U.ZIP", MakeZip({right, wrong}));
    w.Run({"D:", "CD D:\\A", "C:\\P\\PKUNZIP.EXE -@C:\\PROG\\{TEMP}TP.DAT U.ZIP"});
    // The listing is in the Windows ANSI code page, where 0xFC is ü and 0x80 is the euro sign.
    // Code page 437 has no euro sign, so that name can only have come from the Unicode field. The
    // second member falls back to its header name because the CRC in its field does not match.
    EXPECT_EQ(ReadListingLines(w.Read("C:\\PROG\\{TEMP}TP.DAT")),
              (std::vector<std::string>{"Gr\xfcn\x80.txt", "ALT.TXT"}));
    auto r = w.Call("D:\\A", "C:\\P\\PKUNZIP.EXE -d U.ZIP D:\\Z\\");
    EXPECT_EQ(r.exitCode, 0) << r.output;
    EXPECT_EQ(Tree(w.Host("D:\\Z")), (std::set<std::string>{"Grün€.txt", "ALT.TXT"}));
    EXPECT_EQ(w.Read("D:\\Z\\ALT.TXT"), "alt");
    // Picked by its ANSI name: unzip is given the name as it writes it itself.
    auto picked = w.Call("D:\\A", "C:\\P\\PKUNZIP.EXE -e U.ZIP Gr\xfcn\x80.txt D:\\P\\");
    EXPECT_EQ(Tree(w.Host("D:\\P")), (std::set<std::string>{"Grün€.txt"})) << picked.output;
    EXPECT_EQ(ReadHostFile(w.Host("D:\\P") / "Grün€.txt").value_or(""), "gruen");
}

TEST(PkunzipStandin, EachMemberUnzipCannotGiveIsNotExtractedWithItsOwnReason) {
    StandinWorld w;
    w.Install("C:\\P", {"PKUNZIP"});
    ZipMember damaged{"KAPUTT.TXT", "kaputt", 0100644, true};
    ZipMember reduce{"REDUCE.TXT", "r"}, tokenize{"TOKEN.TXT", "t"}, lzma{"LZMA.TXT", "l"},
        zstd{"ZSTD.TXT", "z"}, newer{"NEU.TXT", "neu"};
    // Only the header fields change; MakeZip stores the data plainly whatever the method says. The
    // refusal therefore has to come from the method number, or for `newer` from the version, where
    // 63 means 6.3.
    reduce.method = 3;
    tokenize.method = 7;
    lzma.method = 14;
    zstd.method = 93;
    newer.needed = 63;
    // A good member stands before and after the bad ones, so the test also shows that a refusal in
    // the middle does not end the run.
    w.Write("D:\\A\\R.ZIP", MakeZip({{"GUT.TXT", "gut"},
                                     damaged,
                                     reduce,
                                     tokenize,
                                     lzma,
                                     zstd,
                                     newer,
                                     {"LETZT.TXT", "letzt"}}));
    auto r = w.Call("D:\\A", "C:\\P\\PKUNZIP.EXE -d R.ZIP D:\\Z\\ *.*");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_EQ(Tree(w.Host("D:\\Z")), (std::set<std::string>{"GUT.TXT", "LETZT.TXT"})) << r.output;
    for (const char* line :
         {"KAPUTT.TXT: damaged (CRC error)", "REDUCE.TXT: method Reduce not supported by unzip",
          "TOKEN.TXT: method Tokenize not supported by unzip",
          "LZMA.TXT: method LZMA not supported by unzip",
          "ZSTD.TXT: method Zstandard not supported by unzip",
          "NEU.TXT: needs version 6.3 to extract, unzip handles 4.6"})
        EXPECT_TRUE(Holds(r.output, line)) << line << "\n" << r.output;

    // Encrypted with zip -P: said so, not called damaged.
    w.Write("D:\\Q\\GEHEIM.TXT", "geheim");
    // The password is given on the command line because zip would otherwise ask for it at a
    // terminal.
    ASSERT_EQ(Host({"zip", "-q", "-P", "pw", (w.Host("D:\\A") / "P.ZIP").string(), "GEHEIM.TXT"},
                   w.Host("D:\\Q")),
              0);
    auto p = w.Call("D:\\A", "C:\\P\\PKUNZIP.EXE -d P.ZIP D:\\E\\ *.*");
    EXPECT_NE(p.exitCode, 0);
    EXPECT_TRUE(Holds(p.output, "GEHEIM.TXT: encrypted with a password")) << p.output;
    EXPECT_FALSE(fs::exists(w.Host("D:\\E\\GEHEIM.TXT")));
}

// The trees zip -y and arj -a1 store: a file, a link, a directory with a file and an empty
// one.
void WriteLinkTree(StandinWorld& w) {
    // This helper returns void because ASSERT_TRUE needs that. A failed assertion leaves only the
    // helper, and the calling test goes on.
    w.Write("D:\\Q\\T\\SUB\\A.TXT", "a");
    ASSERT_TRUE(w.Fs().MkDir("D:\\Q\\T\\LEER"));
    // The target is relative to the directory of the link, so it resolves to T/SUB/A.TXT. The host
    // file system makes the link.
    fs::create_symlink("SUB/A.TXT", w.Host("D:\\Q\\T") / "LINK");
}

TEST(ArchiveMembers, PickListsOfferFilesOnlyAndExtractionMakesDirectoriesAndNoLinks) {
    StandinWorld w;
    w.Install("C:\\P", {"PKUNZIP", "ARJ"});
    ASSERT_TRUE(w.Fs().MkDir("C:\\PROG"));
    WriteLinkTree(w);
    ASSERT_TRUE(w.Fs().MkDir("D:\\A"));
    // The switch -y means different things to the two tools: zip stores a link as a link instead
    // of the file behind it, while arj answers its own questions with yes.
    ASSERT_EQ(
        Host({"zip", "-q", "-r", "-y", (w.Host("D:\\A") / "L.ZIP").string(), "T"}, w.Host("D:\\Q")),
        0);
    ASSERT_EQ(Host({"arj", "a", "-r", "-a1", "-y", (w.Host("D:\\A") / "L.ARJ").string(), "T"},
                   w.Host("D:\\Q")),
              0);
    // Each case joins a listing command, the extraction from the same archive and the function
    // that reads member names out of that program's kind of listing. PKUNZIP writes its list to
    // the file named after -@, ARJ prints one that is redirected there.
    struct Case {
        const char* list;
        const char* extract;
        std::vector<std::string> (*filter)(const std::string&);
    };
    for (const Case& c : {Case{"C:\\P\\PKUNZIP.EXE -@C:\\PROG\\{TEMP}TP.DAT L.ZIP",
                               "C:\\P\\PKUNZIP.EXE -d L.ZIP D:\\Z\\ *.*", ReadListingLines},
                          Case{"C:\\P\\ARJ.EXE v L.ARJ >C:\\PROG\\{TEMP}TP.DAT",
                               "C:\\P\\ARJ.EXE x L.ARJ D:\\Z\\ *.*", ArjFilter}}) {
        SCOPED_TRACE(c.list);
        w.Run({"D:", "CD D:\\A", c.list});
        // (The ARJ filter keeps the blank after "001)".)
        auto names = c.filter(w.Read("C:\\PROG\\{TEMP}TP.DAT"));
        // This has to be an ASSERT, since the next line reads names[0]. One name means that the
        // link and both kinds of directory entry, full and empty, were left out of the list.
        ASSERT_EQ(names.size(), 1u);
        EXPECT_EQ(names[0].substr(names[0].find_first_not_of(' ')), "T\\SUB\\A.TXT");
        auto r = w.Call("D:\\A", c.extract);
        EXPECT_NE(r.exitCode, 0) << r.output;  // the link is not extracted
        EXPECT_EQ(Tree(w.Host("D:\\Z")),
                  (std::set<std::string>{"T/", "T/SUB/", "T/SUB/A.TXT", "T/LEER/"}))
            << r.output;
        EXPECT_TRUE(Holds(r.output, "Not extracted: T\\LINK: a link")) << r.output;
        EXPECT_TRUE(Holds(r.output, "Creating: T\\LEER\\")) << r.output;
        // Both cases extract to D:\Z, so it is cleared here; otherwise files left by PKUNZIP could
        // pass for those of ARJ.
        fs::remove_all(w.Host("D:\\Z"));
    }

    // An archive of links only: each is named, nothing is made, and it fails.
    ZipMember one{"EINS", "ziel", 0120777}, two{"ZWEI", "ziel", 0120777};
    w.Write("D:\\A\\NUR.ZIP", MakeZip({one, two}));
    auto r = w.Call("D:\\A", "C:\\P\\PKUNZIP.EXE -d NUR.ZIP D:\\N\\ *.*");
    EXPECT_NE(r.exitCode, 0);
    EXPECT_FALSE(Holds(r.output, "No file(s) found")) << r.output;
    EXPECT_TRUE(Holds(r.output, "EINS: a link") && Holds(r.output, "ZWEI: a link")) << r.output;
    EXPECT_EQ(Tree(w.Host("D:\\N")), (std::set<std::string>{}));
}

TEST(ArchiveMembers, AMemberWhereADirectoryStandsIsNamedAsSuch) {
    StandinWorld w;
    w.Install("C:\\P", {"PKUNZIP", "ARJ"});
    // Both hold BRIEF.TXT, the file SUB and then SUB\X.TXT.
    w.Write("D:\\A\\B.ZIP", MakeZip({{"BRIEF.TXT", "brief"}, {"SUB", "sub"}, {"SUB/X.TXT", "x"}}));
    for (const char* name : {"BRIEF.TXT", "S.TXT", "X.TXT"})
        w.Write(std::string("D:\\Q\\") + name, "x");
    ASSERT_EQ(Host({"arj", "a", "-y", (w.Host("D:\\A") / "B.ARJ").string(), "BRIEF.TXT", "S.TXT",
                    "X.TXT"},
                   w.Host("D:\\Q")),
              0);
    // One directory cannot hold a file SUB and a directory SUB at once, so arj packs harmless
    // names and they are patched afterwards. Index 1 is S.TXT and index 2 is X.TXT; index 0,
    // BRIEF.TXT, stays.
    w.Write("D:\\A\\B.ARJ",
            RenameArjMember(RenameArjMember(w.Read("D:\\A\\B.ARJ"), 1, "SUB"), 2, "SUB/X.TXT"));
    struct Case {
        const char* line;
        const char* sub;  // what is said of SUB or of SUB\X.TXT
        const char* made;
    };
    // PKUNZIP writes SUB first and then finds no place for SUB\X.TXT; ARJ places every
    // member before arj writes, and finds the directory in the way of the file SUB.
    for (const Case& c : {Case{"C:\\P\\PKUNZIP.EXE -d B.ZIP D:\\Z\\ *.*",
                               "SUB\\X.TXT: no plain place for it: D:\\Z\\SUB is a file", "SUB"},
                          Case{"C:\\P\\ARJ.EXE x B.ARJ D:\\Z\\ *.*",
                               "SUB: a directory D:\\Z\\SUB exists", "SUB/X.TXT"}}) {
        // Each case starts from a target that holds nothing but an empty directory named like the
        // first member. Without the clearing, the SUB left by the first case would decide the
        // second.
        fs::remove_all(w.Host("D:\\Z"));
        ASSERT_TRUE(w.Fs().MkDir("D:\\Z"));
        ASSERT_TRUE(w.Fs().MkDir("D:\\Z\\BRIEF.TXT"));
        auto r = w.Call("D:\\A", c.line);
        EXPECT_NE(r.exitCode, 0) << c.line;
        EXPECT_TRUE(Holds(r.output, "BRIEF.TXT: a directory D:\\Z\\BRIEF.TXT exists")) << r.output;
        EXPECT_TRUE(Holds(r.output, c.sub)) << r.output;
        EXPECT_FALSE(Holds(r.output, "old file")) << r.output;
        EXPECT_TRUE(fs::is_regular_file(w.Host("D:\\Z") / c.made)) << r.output;
    }
}

TEST(ArchiveMembers, WholeArchiveExtractionLeavesOutNamesDosCannotShow) {
    StandinWorld w;
    w.Install("C:\\P", {"PKUNZIP", "ARJ"});
    struct Name {
        std::string utf8;
        const char* why;
    };
    // These are the raw bytes for the header and the reason expected in the output. The literal
    // with the decomposed ü, a u followed by U+0308, is split because "ber" begins with hex
    // digits, which would otherwise be read as part of the \x88 escape.
    const std::vector<Name> names = {
        {"A*B.TXT", "the name holds *, which DOS does not allow in names"},
        {"FRAGE?.TXT", "the name holds ?, which DOS does not allow in names"},
        {"RO|HR.TXT", "the name holds |, which DOS does not allow in names"},
        {"SUB/WO<.TXT", "the name holds <, which DOS does not allow in names"},
        {"\xff\xfe.TXT", "the name holds characters DOS cannot show"},  // read as code page 850
        {"u\xcc\x88"
         "ber.txt",
         "the name holds decomposed accents, which DOS cannot show"},
        {"日本.txt", "the name holds characters DOS cannot show"},
        {"...", "the name is nothing but dots and blanks"},
    };
    std::vector<ZipMember> zip = {{"GUT.TXT", "gut"}};
    for (auto& n : names) {
        ZipMember m{n.utf8, "x"};
        m.flags = 0x0800;  // said to be UTF-8
        zip.push_back(m);
    }
    w.Write("D:\\A\\N.ZIP", MakeZip(zip));
    auto r = w.Call("D:\\A", "C:\\P\\PKUNZIP.EXE -d N.ZIP D:\\Z\\ *.*");
    EXPECT_NE(r.exitCode, 0);
    // The set has no "SUB/" either: refusing SUB/WO<.TXT must not leave its directory behind.
    EXPECT_EQ(Tree(w.Host("D:\\Z")), (std::set<std::string>{"GUT.TXT"})) << r.output;
    for (auto& n : names)
        EXPECT_TRUE(Holds(r.output, n.why)) << n.why << "\n" << r.output;

    // ARJ: names of a Unix arj (UTF-8), patched into a real archive.
    for (int i = 0; i < 4; ++i)
        w.Write("D:\\Q\\F" + std::to_string(i) + ".TXT", "f");
    ASSERT_TRUE(w.Fs().MkDir("D:\\B"));
    fs::path arj = w.Host("D:\\B") / "N.ARJ";
    ASSERT_EQ(Host({"arj", "a", "-y", arj.string(), "F0.TXT", "F1.TXT", "F2.TXT", "F3.TXT"},
                   w.Host("D:\\Q")),
              0);
    std::string bytes = w.Read("D:\\B\\N.ARJ");
    // RenameArjMember walks the headers afresh on each call, so the indexes still fit after an
    // earlier rename changed the length of the archive. F0.TXT keeps its name and is the one
    // member that may come out.
    bytes = RenameArjMember(bytes, 1, "A*B.TXT");
    bytes = RenameArjMember(bytes, 2,
                            "u\xcc\x88"
                            "ber.txt");
    bytes = RenameArjMember(bytes, 3, "RO|HR.TXT");
    w.Write("D:\\B\\N.ARJ", bytes);
    auto a = w.Call("D:\\B", "C:\\P\\ARJ.EXE x N.ARJ D:\\Y\\ *.*");
    EXPECT_NE(a.exitCode, 0);
    EXPECT_EQ(Tree(w.Host("D:\\Y")), (std::set<std::string>{"F0.TXT"})) << a.output;
    for (const char* why :
         {"the name holds *", "the name holds decomposed accents", "the name holds |"})
        EXPECT_TRUE(Holds(a.output, why)) << a.output;
}

TEST(ShownName, NamesDosCannotShowAreToldApartFromTheOnesItCan) {
    // A null reason means DOS can show the name. Here the text goes straight to WhyNotShown, so a
    // byte that is not UTF-8 is "not valid text"; in a ZIP header such bytes are first read as
    // code page 850 and get a different reason.
    const std::pair<const char*, const char*> cases[] = {
        {"BRIEF.TXT", nullptr},
        {"Grüße €uro.txt", nullptr},
        {"100%.TXT", "the name holds %, which DOS does not allow in names"},
        {"..X", nullptr},
        {"\xff.TXT", "the name is not valid text"},
        {"A\tB", "the name holds control characters"},
        {"Gru\xcc\x88\xc3\x9f", "the name holds decomposed accents, which DOS cannot show"},
        {"Ω.TXT", "the name holds characters DOS cannot show"},
        {"A:B", "the name holds :, which DOS does not allow in names"},
        {"A\"B", "the name holds \", which DOS does not allow in names"},
        {" . ", "the name is nothing but dots and blanks"},
    };
    for (auto& [name, why] : cases) {
        // Both sides turn "no reason" into "(shown)", so one comparison covers either outcome and
        // a failure prints readable text.
        auto got = standin::WhyNotShown(name);
        EXPECT_EQ(got.value_or("(shown)"), why ? why : "(shown)") << name;
    }
}

TEST(ArchiveMembers, AMissingBackEndIsNamedAsMissingNeverAsDamage) {
    StandinWorld w;
    w.Install("C:\\P", {"PKUNZIP", "ARJ"});
    w.Write("D:\\Q\\EINS.TXT", "eins");
    w.Write("D:\\Q\\ZWEI.TXT", "zwei");
    w.Write("D:\\Q\\GROSS.BIN", RandomBytes(150'000, 3));  // split into three parts
    ASSERT_TRUE(w.Fs().MkDir("D:\\A"));
    ASSERT_EQ(Host({"zip", "-q", (w.Host("D:\\A") / "E.ZIP").string(), "EINS.TXT", "ZWEI.TXT"},
                   w.Host("D:\\Q")),
              0);
    ASSERT_EQ(
        Host({"zip", "-q", "-0", "-s", "64k", (w.Host("D:\\A") / "S.ZIP").string(), "GROSS.BIN"},
             w.Host("D:\\Q")),
        0);
    // 150,000 stored bytes at 65,536 a part give S.z01, S.z02 and S.ZIP. Without this check the
    // split case could quietly become an ordinary one.
    ASSERT_TRUE(fs::exists(w.Host("D:\\A") / "S.z02"));
    ASSERT_EQ(
        Host({"arj", "a", "-y", (w.Host("D:\\A") / "E.ARJ").string(), "EINS.TXT"}, w.Host("D:\\Q")),
        0);
    // With this PATH neither unzip nor arj can be found. It goes only to the calls in the loop, so
    // the archives above are still made with the real tools.
    const std::map<std::string, std::string> noTools = {{"PATH", "/nonexistent"}};
    struct Case {
        const char* dir;
        const char* line;
        const char* said;
    };
    // Whole, picked and split extraction must name the member that was not extracted. The last
    // case packs instead and expects just the name of the tool. The cases share D:\Z without
    // clearing it, as none of them may write there.
    for (const Case& c : {
             Case{"D:\\A", "C:\\P\\PKUNZIP.EXE -d E.ZIP D:\\Z\\ *.*",
                  "EINS.TXT: unzip could not be started"},
             Case{"D:\\A", "C:\\P\\PKUNZIP.EXE -e E.ZIP ZWEI.TXT D:\\Z\\",
                  "ZWEI.TXT: unzip could not be started"},
             Case{"D:\\A", "C:\\P\\PKUNZIP.EXE -d S.ZIP D:\\Z\\ *.*",
                  "GROSS.BIN: unzip could not be started"},
             Case{"D:\\A", "C:\\P\\ARJ.EXE x E.ARJ D:\\Z\\ *.*",
                  "EINS.TXT: arj could not be started"},
             Case{"D:\\Q", "C:\\P\\ARJ.EXE a D:\\A\\NEU EINS.TXT", "arj could not be started"},
         }) {
        auto r = w.Call(c.dir, c.line, noTools);
        EXPECT_NE(r.exitCode, 0) << c.line;
        EXPECT_TRUE(Holds(r.output, c.said)) << c.line << "\n" << r.output;
        EXPECT_FALSE(Holds(r.output, "damaged")) << c.line << "\n" << r.output;
        EXPECT_FALSE(fs::exists(w.Host("D:\\Z\\EINS.TXT"))) << c.line;
    }
}

}  // namespace
}  // namespace standin_test
