// Hostile archives: names that climb out of the target, links, control characters, damaged
// members. Nothing lands outside the target, nothing brought can be run, the good members
// still come out, and the stand-in says which did not.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "host_tool.h"
#include "hostile_archives.h"
#include "standin_world.h"

namespace standin_test {
namespace {

namespace fs = std::filesystem;

// Sets the umask for one test: extracted files must then be 0644.
class Umask {
  public:
    Umask() : old_(umask(022)) {}
    ~Umask() { umask(old_); }

  private:
    mode_t old_;
};

// Every file and link below `dir`, as relative paths with '/'.
std::set<std::string> Below(const fs::path& dir) {
    std::set<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(dir, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        if (!it->is_directory(ec) || it->is_symlink(ec))
            out.insert(it->path().lexically_relative(dir).generic_string());
    }
    return out;
}

mode_t ModeOf(const fs::path& p) {
    struct stat st {};
    lstat(p.c_str(), &st);
    return st.st_mode & 07777;
}

// Bytes that do not compress, so that an archive of them is as long as they are.
std::string Noise() {
    std::string s;
    unsigned x = 12345;
    for (int i = 0; i < 3000; ++i) {
        x = x * 1103515245u + 12345u;
        s += char(x >> 24);
    }
    return s;
}

// An ARJ archive of these names, made by arj and then renamed member by member.
std::string MakeArj(StandinWorld& w, const std::vector<std::pair<std::string, std::string>>& m) {
    w.Install("C:\\MK", {"ARJ"});
    for (std::size_t i = 0; i < m.size(); ++i) {
        std::string file = "F" + std::to_string(i) + ".TXT";
        w.Write("C:\\MK\\SRC\\" + file, m[i].second);
        w.Run({"C:", "CD C:\\MK\\SRC", "C:\\MK\\ARJ.EXE A C:\\MK\\MADE " + file});
    }
    std::string arj = w.Read("C:\\MK\\MADE.ARJ");
    for (std::size_t i = 0; i < m.size(); ++i)
        arj = RenameArjMember(arj, i, m[i].first);
    fs::remove_all(w.Host("C:\\MK"));
    fs::remove_all(w.Host("C:\\KOFRA"));
    return arj;
}

struct Format {
    const char* name;
    const char* program;
    const char* ext;
    const char* extractWithPaths;  // the switch text between program and archive
};

const Format kFormats[] = {
    {"ZIP", "PKUNZIP", ".ZIP", " -d "},
    {"ARJ", "ARJ", ".ARJ", " x -v "},
    {"LZH", "LHA", ".LZH", " e -x "},
    {"SQZ", "SQZ", ".SQZ", " x "},
};

// Hostile names and where what they hold may land (relative to the target), "" for nowhere.
const std::vector<std::pair<std::string, std::string>> kNames = {
    {"GOOD.TXT", "GOOD.TXT"},
    {"../UP.TXT", "UP.TXT"},
    {"..\\..\\..\\..\\ESCAPE.TXT", "ESCAPE.TXT"},
    {"/ABS.TXT", "ABS.TXT"},
    {"C:\\DRV.TXT", "DRV.TXT"},
    {"S/../../Y.TXT", "S/Y.TXT"},
    {"OUT\\EVIL.TXT", ""},  // OUT is a link in the target
    {"A\r\nFAKE.TXT", ""},
    {"LAST.TXT", "LAST.TXT"},
};

std::string Content(const std::string& name) {
    return "content of " + name + "\r\n";
}

class HostileNames : public ::testing::TestWithParam<Format> {
  protected:
    std::string Archive(StandinWorld& w) {
        std::string f = GetParam().name;
        if (f == "ZIP") {
            std::vector<ZipMember> m;
            for (auto& [name, _] : kNames)
                m.push_back({name, Content(name)});
            return MakeZip(m);
        }
        if (f == "ARJ") {
            std::vector<std::pair<std::string, std::string>> m;
            for (auto& [name, _] : kNames)
                m.push_back({name, Content(name)});
            return MakeArj(w, m);
        }
        if (f == "LZH") {
            std::vector<LzhMember> m;
            for (auto& [name, _] : kNames)
                m.push_back({name, Content(name)});
            return MakeLzh(m);
        }
        std::vector<SqzMember> m;
        for (auto& [name, _] : kNames)
            m.push_back({name, Content(name)});
        return MakeSqz(m);
    }
};

TEST_P(HostileNames, NothingLandsOutsideTheTargetAndTheGoodMembersComeOut) {
    Umask mask;
    StandinWorld w;
    w.Install("C:\\P", {GetParam().program});
    std::string archive = std::string("D:\\ARCHIV\\H") + GetParam().ext;
    w.Write(archive, Archive(w));
    ASSERT_TRUE(w.Fs().MkDir("D:\\ZIEL"));
    fs::create_directories(w.Root() / "OUTSIDE");
    fs::create_directory_symlink(w.Root() / "OUTSIDE", w.Host("D:\\ZIEL") / "OUT");

    auto r = w.Call("D:\\ZIEL", std::string("C:\\P\\") + GetParam().program + ".EXE" +
                                    GetParam().extractWithPaths + archive + " D:\\ZIEL\\ *.*");
    std::set<std::string> expected = {"OUT"};
    for (auto [name, lands] : kNames) {
        if (lands.empty())
            continue;
        // An LZH path is read as lhasa reads it, where ".." goes up one directory.
        if (std::string(GetParam().name) == "LZH" && name == "S/../../Y.TXT")
            lands = "Y.TXT";
        expected.insert(lands);
        EXPECT_EQ(w.Read("D:\\ZIEL\\" + lands), Content(name)) << lands << "\n" << r.output;
        EXPECT_EQ(ModeOf(w.Host("D:\\ZIEL") / lands), 0644u) << lands;
    }
    EXPECT_EQ(Below(w.Host("D:\\ZIEL")), expected) << r.output;
    EXPECT_TRUE(Below(w.Root() / "OUTSIDE").empty());
    EXPECT_EQ(Below(w.Host("C:\\")),
              (std::set<std::string>{"P/" + std::string(GetParam().program) + ".EXE"}));
    // The refused members are named, control characters shown as '?', and the exit code
    // says that not everything came out.
    EXPECT_NE(r.output.find("A??FAKE.TXT"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("EVIL.TXT"), std::string::npos) << r.output;
    EXPECT_NE(r.exitCode, 0);
}

INSTANTIATE_TEST_SUITE_P(Formats, HostileNames, ::testing::ValuesIn(kFormats),
                         [](const auto& info) { return std::string(info.param.name); });

// A name with CR LF would add a line to the listing that the program reads member names from.
TEST(HostileListings, ControlCharactersNeverBreakAListingLine) {
    StandinWorld w;
    w.Install("C:\\P", {"PKUNZIP", "ARJ", "LHA", "SQZ"});
    ASSERT_TRUE(w.Fs().MkDir("C:\\PROG"));
    std::vector<std::pair<std::string, std::string>> names = {{"A\r\nFAKE.TXT", "x"},
                                                              {"GOOD.TXT", "y"}};
    w.Write("D:\\A\\H.ZIP", MakeZip({{names[0].first, "x"}, {names[1].first, "y"}}));
    w.Write("D:\\A\\H.ARJ", MakeArj(w, names));
    w.Write("D:\\A\\H.LZH", MakeLzh({{names[0].first, "x"}, {names[1].first, "y"}}));
    w.Write("D:\\A\\H.SQZ", MakeSqz({{names[0].first, "x"}, {names[1].first, "y"}}));

    w.Run({"D:", "CD D:\\A", "C:\\P\\PKUNZIP.EXE -@C:\\PROG\\{TEMP}TP.DAT H.ZIP"});
    EXPECT_EQ(w.Read("C:\\PROG\\{TEMP}TP.DAT"), "A??FAKE.TXT\r\nGOOD.TXT\r\n");
    struct Case {
        const char* line;
        std::vector<std::string> (*filter)(const std::string&);
        std::string prefix;
    };
    for (auto& c : {Case{"C:\\P\\ARJ.EXE v H.ARJ", ArjFilter, " "},
                    Case{"C:\\P\\LHA.EXE v H.LZH", LhaFilter, ""},
                    Case{"C:\\P\\SQZ.EXE v H.SQZ", SqzFilter, ""}}) {
        w.Run({"D:", "CD D:\\A", std::string(c.line) + " >C:\\PROG\\{TEMP}TP.DAT"});
        std::string listing = w.Read("C:\\PROG\\{TEMP}TP.DAT");
        EXPECT_EQ(c.filter(listing),
                  (std::vector<std::string>{c.prefix + "A??FAKE.TXT", c.prefix + "GOOD.TXT"}))
            << c.line << "\n"
            << listing;
    }
}

TEST(PkunzipStandin, ExtractsOnlyTheNamedMembersAndReportsTheOneThatFails) {
    Umask mask;
    StandinWorld w;
    w.Install("C:\\P", {"PKUNZIP"});
    w.Write("D:\\A\\H.ZIP", MakeZip({
                                {"GOOD.TXT", "good"},
                                {std::string(300, 'X') + ".TXT", "long"},
                                {"LINK", "/etc", 0120777},
                                {"LINK/X.TXT", "through"},
                                {"RUN.SH", "#!/bin/sh\necho owned\n", 0104755},
                                {"WRONG.TXT", "damaged", 0100644, true},
                                {"ODD.TXT", std::string(500, 'o'), 0100644, false, 3, 0, 77},
                                {"A[1].TXT", "bracket"},
                                {"-X.TXT", "dash"},
                                {"LAST.TXT", "last"},
                            }));
    // Everything: the long name, the link and the damaged member fail, the rest comes out.
    auto all = w.Call("D:\\A", "C:\\P\\PKUNZIP.EXE -d H.ZIP D:\\ALLES\\ *.*");
    EXPECT_NE(all.exitCode, 0);
    EXPECT_EQ(Below(w.Host("D:\\ALLES")), (std::set<std::string>{"GOOD.TXT", "LINK/X.TXT", "RUN.SH",
                                                                 "A[1].TXT", "-X.TXT", "LAST.TXT"}))
        << all.output;
    EXPECT_EQ(w.Read("D:\\ALLES\\LINK\\X.TXT"), "through");
    EXPECT_EQ(w.Read("D:\\ALLES\\LAST.TXT"), "last");
    EXPECT_EQ(ModeOf(w.Host("D:\\ALLES\\RUN.SH")), 0644u);
    for (const char* named : {"XXXXXXXX", "LINK:", "WRONG.TXT", "ODD.TXT"})
        EXPECT_NE(all.output.find(named), std::string::npos) << named << "\n" << all.output;

    // Picked names: only they come out, whatever else the archive holds.
    auto picked = w.Call("D:\\A", "C:\\P\\PKUNZIP.EXE -e H.ZIP A[1].TXT LAST.TXT D:\\PICK\\");
    EXPECT_EQ(picked.exitCode, 0) << picked.output;
    EXPECT_EQ(Below(w.Host("D:\\PICK")), (std::set<std::string>{"A[1].TXT", "LAST.TXT"}));
    // A mask picks "-X.TXT" too; unzip gets its name escaped, not as an option.
    auto masked = w.Call("D:\\A", "C:\\P\\PKUNZIP.EXE -e H.ZIP ?X.TXT D:\\MASK\\");
    EXPECT_EQ(masked.exitCode, 0) << masked.output;
    EXPECT_EQ(Below(w.Host("D:\\MASK")), (std::set<std::string>{"-X.TXT"}));
    EXPECT_EQ(w.Read("D:\\PICK\\A[1].TXT"), "bracket");
}

// A self-extracting file follows the same rules when it is started.
TEST(Zip2exeStandin, SelfExtractorPlacesHostileMembersSafely) {
    Umask mask;
    StandinWorld w;
    w.Install("C:\\P", {"ZIP2EXE"});
    w.Write("D:\\A\\H.ZIP", MakeZip({{"GOOD.TXT", "good"},
                                     {"../../UP.TXT", "up"},
                                     {"A\r\nB.TXT", "fake"},
                                     {"RUN.SH", "#!/bin/sh\n", 0100755}}));
    w.Run({"D:", "CD D:\\A", "C:\\P\\ZIP2EXE.EXE H"});
    ASSERT_TRUE(w.Exists("D:\\A\\H.EXE"));
    ASSERT_TRUE(w.Fs().MkDir("D:\\ZIEL"));
    // A DOS program: it runs under DOSBox.
    auto out =
        w.Run({"@ECHO OFF", "D:", "CD D:\\ZIEL", "D:\\A\\H.EXE", "IF ERRORLEVEL 1 ECHO Fehler"});
    EXPECT_EQ(Below(w.Host("D:\\ZIEL")), (std::set<std::string>{"GOOD.TXT", "UP.TXT", "RUN.SH"}))
        << out;
    EXPECT_EQ(w.Read("D:\\ZIEL\\UP.TXT"), "up");
    EXPECT_EQ(ModeOf(w.Host("D:\\ZIEL\\RUN.SH")) & 0111, 0u);
    EXPECT_NE(out.find("A??B.TXT: not a name DOS can take, skipped"), std::string::npos) << out;
    EXPECT_NE(out.find("Fehler"), std::string::npos) << out;
}

// Compressed members come out checked and plain: a Unix LZH name "L|target" of a file with
// data makes no link, and as DOS cannot show '|' it is left out with its reason.
TEST(LhaStandin, CompressedMembersComeOutCheckedAndPlainWhateverTheirNames) {
    Umask mask;
    StandinWorld w;
    w.Install("C:\\P", {"LHA"});
    w.Write("D:\\A\\H.LZH", MakeLzh({
                                {"GOOD5.TXT", std::string(500, 'A'), 'U', true},
                                {"L|/etc/passwd", std::string(40, 'B'), 'U', true},
                                {"../UP5.TXT", std::string(70, 'C'), 'M', true},
                                {"BAD5.TXT", std::string(60, 'D'), 'U', true, true},
                                {"PLAIN.TXT", "stored"},
                            }));
    auto r = w.Call("D:\\A", "C:\\P\\LHA.EXE e -x H.LZH D:\\ZIEL\\ *.*");
    // "L|..." is a name DOS cannot show: left out, and said so.
    EXPECT_EQ(Below(w.Host("D:\\ZIEL")),
              (std::set<std::string>{"GOOD5.TXT", "UP5.TXT", "PLAIN.TXT"}))
        << r.output;
    EXPECT_NE(r.output.find("Not extracted: L|\\etc\\passwd: the name holds |"), std::string::npos)
        << r.output;
    EXPECT_EQ(w.Read("D:\\ZIEL\\GOOD5.TXT"), std::string(500, 'A')) << r.output;
    EXPECT_EQ(w.Read("D:\\ZIEL\\UP5.TXT"), std::string(70, 'C'));
    EXPECT_FALSE(fs::is_symlink(w.Host("D:\\ZIEL") / "L|"));
    EXPECT_EQ(ModeOf(w.Host("D:\\ZIEL") / "GOOD5.TXT"), 0644u);
    EXPECT_NE(r.output.find("BAD5.TXT"), std::string::npos) << r.output;
    EXPECT_NE(r.exitCode, 0);
}

// Debian's arj loops forever extracting a name that begins with '.' ("..\X.TXT") and follows
// "../" out of its directory; the stand-in hands it none of these names.
TEST(ArjStandin, NamesThatMakeArjLoopComeOutPromptly) {
    StandinWorld w;
    w.Install("C:\\P", {"ARJ"});
    w.Write(
        "D:\\A\\H.ARJ",
        MakeArj(w, {{"..\\X.TXT", "x"}, {".\\Y.TXT", "y"}, {"..", "dots"}, {"GOOD.TXT", "good"}}));
    // The bound is short: were arj to loop, it would be stopped and the files missing.
    std::map<std::string, std::string> env = {{"KOFRA_TOOL_SECONDS", "5"}};
    auto x = w.Call("D:\\A", "C:\\P\\ARJ.EXE x -v H.ARJ D:\\MIT\\ *.*", env);
    EXPECT_EQ(Below(w.Host("D:\\MIT")), (std::set<std::string>{"X.TXT", "Y.TXT", "GOOD.TXT"}))
        << x.output;
    auto e = w.Call("D:\\A", "C:\\P\\ARJ.EXE e -v H.ARJ D:\\OHNE\\ *.*", env);
    EXPECT_EQ(Below(w.Host("D:\\OHNE")), (std::set<std::string>{"X.TXT", "Y.TXT", "GOOD.TXT"}))
        << e.output;
    EXPECT_EQ(x.output.find("did not finish"), std::string::npos) << x.output;
    // arj would also loop adding to such an archive: the stand-in refuses and keeps it.
    std::string before = w.Read("D:\\A\\H.ARJ");
    w.Write("D:\\A\\NEU.TXT", "neu");
    auto add = w.Call("D:\\A", "C:\\P\\ARJ.EXE A H.ARJ NEU.TXT", env);
    EXPECT_NE(add.exitCode, 0);
    EXPECT_NE(add.output.find("..\\X.TXT, which arj cannot handle"), std::string::npos)
        << add.output;
    EXPECT_EQ(w.Read("D:\\A\\H.ARJ"), before);
    auto v = w.Call("D:\\A", "C:\\P\\ARJ.EXE v H.ARJ", env);
    EXPECT_EQ(ArjFilter(v.output),
              (std::vector<std::string>{" ..\\X.TXT", " .\\Y.TXT", " ..", " GOOD.TXT"}))
        << v.output;
}

// An archive cut short: the members before the cut come out, the stand-in says it is
// damaged and fails. A ZIP file without its central directory gives nothing.
TEST(DamagedArchives, TheGoodMembersBeforeTheDamageComeOut) {
    StandinWorld w;
    w.Install("C:\\P", {"PKUNZIP", "ARJ", "LHA", "SQZ"});
    std::string big = std::string(2000, 'x');
    auto cut = [](std::string s) { return s.substr(0, s.size() - 500); };
    w.Write("D:\\A\\H.ZIP", cut(MakeZip({{"EINS.TXT", "eins"}, {"ZWEI.TXT", big}})));
    w.Write("D:\\A\\H.ARJ", cut(MakeArj(w, {{"EINS.TXT", "eins"}, {"ZWEI.TXT", Noise()}})));
    w.Write("D:\\A\\H.LZH", cut(MakeLzh({{"EINS.TXT", "eins"}, {"ZWEI.TXT", big}})));
    w.Write("D:\\A\\H.SQZ", cut(MakeSqz({{"EINS.TXT", "eins"}, {"ZWEI.TXT", big}})));
    const std::pair<const char*, bool> cases[] = {
        {"C:\\P\\PKUNZIP.EXE -d H.ZIP D:\\ZIP\\", false},
        {"C:\\P\\ARJ.EXE x H.ARJ D:\\ARJ\\", true},
        {"C:\\P\\LHA.EXE e -x H.LZH D:\\LZH\\", true},
        {"C:\\P\\SQZ.EXE x H.SQZ D:\\SQZ\\", true},
    };
    for (auto& [line, firstComesOut] : cases) {
        auto r = w.Call("D:\\A", line);
        EXPECT_NE(r.exitCode, 0) << line << "\n" << r.output;
        EXPECT_NE(r.output.find("damaged"), std::string::npos) << line << "\n" << r.output;
        std::string dir = std::string(line).substr(std::string(line).rfind(' ') + 1);
        EXPECT_EQ(Below(w.Host(dir)),
                  firstComesOut ? std::set<std::string>{"EINS.TXT"} : std::set<std::string>{})
            << line << "\n"
            << r.output;
    }
}

// A link back to an ancestor, or a second way into a directory, is walked once.
TEST(Recursion, ALinkLoopStoresTheTreeOnce) {
    struct Case {
        const char* program;
        const char* line;  // packs C:\DATEN into D:\A\R
        const char* list;  // lists D:\A\R
        std::vector<std::string> (*filter)(const std::string&);
        std::string prefix;
    };
    const Case cases[] = {
        {"PKZIP", "C:\\P\\PKZIP.EXE -A -rp D:\\A\\R *.*", nullptr, nullptr, ""},
        {"ARJ", "C:\\P\\ARJ.EXE A -r D:\\A\\R *.*", "C:\\P\\ARJ.EXE v D:\\A\\R.ARJ", ArjFilter,
         " "},
        {"LHA", "C:\\P\\LHA.EXE A -r -x D:\\A\\R *.*", "C:\\P\\LHA.EXE v D:\\A\\R.LZH", LhaFilter,
         ""},
        {"SQZ", "C:\\P\\SQZ.EXE A -S D:\\A\\R *.*", "C:\\P\\SQZ.EXE v D:\\A\\R.SQZ", SqzFilter, ""},
    };
    for (auto& c : cases) {
        StandinWorld w;
        w.Install("C:\\P", {c.program, "PKUNZIP"});
        w.Write("C:\\DATEN\\A.TXT", "a");
        w.Write("C:\\DATEN\\SUB\\B.TXT", "b");
        fs::create_directory_symlink(".", w.Host("C:\\DATEN") / "SELF");
        fs::create_directory_symlink("..", w.Host("C:\\DATEN\\SUB") / "UP");
        ASSERT_TRUE(w.Fs().MkDir("D:\\A"));
        ASSERT_TRUE(w.Fs().MkDir("C:\\PROG"));
        w.Run({"C:", "CD C:\\DATEN", c.line});
        std::vector<std::string> names;
        if (c.list) {
            w.Run({std::string(c.list) + " >C:\\PROG\\{TEMP}TP.DAT"});
            names = c.filter(w.Read("C:\\PROG\\{TEMP}TP.DAT"));
        } else {
            w.Run({"C:\\P\\PKUNZIP.EXE -@C:\\PROG\\{TEMP}TP.DAT D:\\A\\R.ZIP"});
            names = ReadListingLines(w.Read("C:\\PROG\\{TEMP}TP.DAT"));
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{c.prefix + "A.TXT", c.prefix + "SUB\\B.TXT"}))
            << c.program;
    }
}

}  // namespace
}  // namespace standin_test
