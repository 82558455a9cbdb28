// DOS names of host names: the DOS case map, 8.3 names as they are, short names for the rest,
// and every operation of the DOS world taking the short name for the host file.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "dos_world.h"
#include "platform/dos/codepage.h"
#include "platform/dos/dos_name.h"

namespace {

namespace fs = std::filesystem;

TEST(DosCase, CapitalsAreThoseOfTheDosCodePage) {
    struct Case {
        std::string in, out;
    } cases[] = {
        {"bär.txt", "BÄR.TXT"},
        {"grüße", "GRÜßE"},
        {"öl", "ÖL"},
        {"élan", "ÉLAN"},
        {"çà", "ÇÀ"},
        {"øå", "ØÅ"},
        {"ñþý", "ÑÞÝ"},
        {"ÿ", "ÿ"},
        {"šœž", "šœž"},
        {"µ÷", "µ÷"},
        {"ABC~1.TXT", "ABC~1.TXT"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(dos::UpperDos(*dos::Utf8ToAnsi(c.in)), *dos::Utf8ToAnsi(c.out)) << c.in;
    // Only letters whose small and capital forms code page 850 both holds change.
    int changed = 0;
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const char up = dos::UpperDosChar(c);
        if (up == c)
            continue;
        ++changed;
        EXPECT_TRUE(dos::Utf8ToOem(dos::AnsiToUtf8(std::string(1, c))).has_value()) << b;
        EXPECT_TRUE(dos::Utf8ToOem(dos::AnsiToUtf8(std::string(1, up))).has_value()) << b;
        EXPECT_EQ(dos::UpperDosChar(up), up) << b;
    }
    EXPECT_EQ(changed, 26 + 30);
    EXPECT_EQ(dos::UpperAscii("bär"_ansi), "BäR"_ansi);
}

TEST(DosCase, WildcardsCompareByTheDosCaseMap) {
    EXPECT_TRUE(dos::WildcardMatch("BÄR*.*"_ansi, "bär.txt"_ansi));
    EXPECT_TRUE(dos::WildcardMatch("*.ÖL"_ansi, "X.öl"_ansi));
    EXPECT_TRUE(dos::WildcardMatch("GR?SSE.TXT", "GRÜSSE.TXT"_ansi));
    EXPECT_FALSE(dos::WildcardMatch("STRASSE", "STRAßE"_ansi));
}

// Host names (UTF-8) of one directory in its order, and the DOS names (UTF-8 here) they get.
TEST(ShortNames, HostNamesBecomeDosNames) {
    struct Case {
        std::vector<std::string> host;
        std::vector<std::string> dos;  // empty: not shown
    } cases[] = {
        // Valid 8.3 names stay, in DOS upper case.
        {{"readme.txt", "bär.txt", "Grüße.txt", "élan.doc", "x+y.txt", "t~1", "ÿš.txt"},
         {"README.TXT", "BÄR.TXT", "GRÜßE.TXT", "ÉLAN.DOC", "X+Y.TXT", "T~1", "ÿš.TXT"}},
        // Long names, blanks, several dots, dot names, long extensions.
        {{"meine_daten_2024.zip", "Langer Dateiname.txt", "a b.txt", "  lead.txt", "archiv.tar.gz",
          "my.file.name.txt", ".bashrc", "abc.", "kurz.text", "Übersicht_Daten.txt", "Ünterordner",
          "datei mit blank", "ARJ.EXE.BAK", "PKZIP.EXE~", "x.txtlong", "a.b.c"},
         {"MEINE_~1.ZIP", "LANGER~1.TXT", "AB~1.TXT", "LEAD~1.TXT", "ARCHIV~1.GZ", "MY~1.TXT",
          "BASHRC~1", "ABC", "KURZ~1.TEX", "ÜBERSI~1.TXT", "ÜNTERO~1", "DATEIM~1", "ARJ~1.BAK",
          "PKZIP~1.EXE", "X~1.TXT", "A~1.C"}},
        // A short base takes the numbers of the names it begins, as far as their bases fit
        // beside their numbers: "A B" follows "A B.TXT", "ABC D" too, "ABCDEFGH" does not.
        {{"a b.txt", "a b", "abc d", "abcdefghij"}, {"AB~1.TXT", "AB~2", "ABCD~3", "ABCDEF~1"}},
        // One number for each copied base, in the directory's order, across extensions.
        {{"meine_daten_2025.zip", "meine_datei.txt", "MEINE_DATEN_2024.ZIP", "mybigfile.txt",
          "my.file.txt"},
         {"MEINE_~1.ZIP", "MEINE_~2.TXT", "MEINE_~3.ZIP", "MYBIGF~1.TXT", "MY~1.TXT"}},
        // Two names that differ in case only: the first keeps the name.
        {{"readme.txt", "README.TXT"}, {"README.TXT", "README~1.TXT"}},
        {{"README.TXT", "ReadMe.Txt"}, {"README.TXT", "README~1.TXT"}},
        // A valid name keeps its name also against a short name made before it.
        {{"meine_daten.zip", "MEINE_~1.ZIP"}, {"MEINE_~2.ZIP", "MEINE_~1.ZIP"}},
        // From ten on the base gives a place to the number.
        {{"verylongname_1.dat", "verylongname_2.dat", "verylongname_3.dat", "verylongname_4.dat",
          "verylongname_5.dat", "verylongname_6.dat", "verylongname_7.dat", "verylongname_8.dat",
          "verylongname_9.dat", "verylongname_10.dat", "verylongname_11.dat"},
         {"VERYLO~1.DAT", "VERYLO~2.DAT", "VERYLO~3.DAT", "VERYLO~4.DAT", "VERYLO~5.DAT",
          "VERYLO~6.DAT", "VERYLO~7.DAT", "VERYLO~8.DAT", "VERYLO~9.DAT", "VERYL~10.DAT",
          "VERYL~11.DAT"}},
        // Names that cannot be shown stay hidden, but take their numbers as DOSBox gives them.
        {{"report_☃.txt", "report_final.txt", "pct%long.txt", "co:lon long.txt", "tab\tx", "   ",
          "100%.txt"},
         {"", "REPORT~2.TXT", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        std::vector<std::string_view> host(c.host.begin(), c.host.end());
        std::vector<std::string> got;
        for (const std::string& name : dos::DosNamesOf(host))
            got.push_back(dos::AnsiToUtf8(name));
        EXPECT_EQ(got, c.dos) << c.host.front();
    }
}

// DOSBox's numbering as it stands, a sorted list walked name by name, for names that are
// all long: the short names must come out the same.
std::vector<std::string> ReferenceShortNames(const std::vector<std::string>& upper) {
    std::vector<std::pair<std::string, unsigned>> made;  // sorted by name
    auto compare = [](const std::string& name, const std::string& shortName) {
        const std::size_t tilde = shortName.find('~');
        std::size_t count = tilde;
        const std::size_t numberSize =
            std::min(shortName.find('.', tilde), shortName.size()) - tilde;
        const std::size_t base = std::min<std::size_t>(std::min(name.find('.'), name.size()), 8);
        if (base > count + numberSize)
            count = base - numberSize;
        return std::strncmp(name.c_str(), shortName.c_str(), count);
    };
    std::vector<std::string> out;
    for (const std::string& full : upper) {
        std::string tmp;
        for (char c : full)
            if (c != ' ')
                tmp += c;
        const std::size_t dot = tmp.find('.');
        const std::size_t length = dot == std::string::npos ? tmp.size() : dot;
        unsigned found = 0;
        long low = 0, high = long(made.size()) - 1;
        while (low <= high) {
            long mid = (low + high) / 2;
            const int res = compare(tmp, made[std::size_t(mid)].first);
            if (res > 0) {
                low = mid + 1;
            } else if (res < 0) {
                high = mid - 1;
            } else {
                do
                    found = made[std::size_t(mid++)].second;
                while (std::size_t(mid) < made.size() &&
                       compare(tmp, made[std::size_t(mid)].first) == 0);
                break;
            }
        }
        unsigned number = found + 1;
        std::string name;
        for (;; ++number) {
            const std::string digits = std::to_string(number);
            name = tmp.substr(0, std::min(length, 7 - digits.size())) + "~" + digits +
                   (dot == std::string::npos ? "" : tmp.substr(tmp.rfind('.'), 4));
            if (std::none_of(made.begin(), made.end(), [&](auto& m) { return m.first == name; }))
                break;
        }
        made.insert(std::upper_bound(made.begin(), made.end(), name,
                                     [](const std::string& a, auto& b) { return a < b.first; }),
                    {name, number});
        out.push_back(name);
    }
    return out;
}

TEST(ShortNames, NumbersAsDosboxCountsThemInLargeDirectories) {
    std::mt19937 random(1516);
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE(round);
        // Long names from few letters, so that bases, blanks and numbers collide often.
        std::vector<std::string> names;
        const std::size_t count = round < 36 ? 200 : 3000;
        for (std::size_t i = 0; i < count; ++i) {
            std::string base;
            const std::size_t length = 9 + random() % 6;
            for (std::size_t k = 0; k < length; ++k)
                base += "AAB "[random() % (round % 2 ? 4 : 3)];
            if (random() % 4 == 0)
                base = base.substr(0, 1 + random() % 3) + " " + base.substr(4);
            names.push_back(base + (random() % 2 ? ".TXT" : ".DOCX"));
        }
        std::vector<std::string_view> views(names.begin(), names.end());
        std::vector<std::string> ours = dos::DosNamesOf(views);
        EXPECT_EQ(ours, ReferenceShortNames(names));
    }
}

std::vector<std::string> Sorted(std::vector<std::string> v) {
    std::sort(v.begin(), v.end());
    return v;
}

// The names of a directory as Find lists them, in its order.
std::vector<std::string> Listed(dos::FileSystem& fs, const std::string& pattern) {
    std::vector<std::string> names;
    for (const auto& e : fs.Find(pattern, dos::kAnyFile))
        if (e.name != "." && e.name != "..")
            names.push_back(e.name);
    return names;
}

TEST_F(DosWorld, EveryOperationTakesTheShortName) {
    Put(c_ / "Langer Ordner" / "meine_daten_2024.zip", "PK");
    Put(c_ / "Langer Ordner" / "kurz.txt", "k");
    EXPECT_EQ(Listed(Fs(), "C:\\*.*"), std::vector<std::string>{"LANGER~1"});
    EXPECT_EQ(Sorted(Listed(Fs(), "C:\\LANGER~1\\*.*")),
              (std::vector<std::string>{"KURZ.TXT", "MEINE_~1.ZIP"}));
    EXPECT_EQ(Listed(Fs(), "C:\\LANGER~1\\MEINE*.ZIP"), std::vector<std::string>{"MEINE_~1.ZIP"});

    const fs::path host = c_ / "Langer Ordner" / "meine_daten_2024.zip";
    const std::string dosPath = "C:\\LANGER~1\\MEINE_~1.ZIP";
    EXPECT_EQ(Fs().HostPath("c:\\langer~1\\meine_~1.zip"), host);
    EXPECT_EQ(Fs().DosPath(host), dosPath);
    EXPECT_TRUE(Fs().Exists(dosPath));
    EXPECT_EQ(Fs().GetAttr(dosPath), dos::kArchive);
    EXPECT_EQ(Fs().Identity(dosPath), Fs().Identity("C:\\LANGER~1\\MEINE_DATEN_2024.ZIP"));
    auto f = Fs().Open(dosPath, dos::OpenMode::kRead);
    ASSERT_TRUE(f);
    std::string line;
    ASSERT_TRUE(f->ReadLine(line));
    EXPECT_EQ(line, "PK");
    f.reset();

    ASSERT_TRUE(Fs().ChDir("C:\\LANGER~1"));
    EXPECT_EQ(Fs().GetDir(), "C:\\LANGER~1");
    EXPECT_FALSE(Fs().RmDir("C:\\LANGER~1"));  // the current directory

    // Renaming to the name it has changes nothing; a new name lands on the host file.
    EXPECT_TRUE(Fs().Rename("MEINE_~1.ZIP", "meine_~1.zip"));
    EXPECT_TRUE(fs::exists(host));
    ASSERT_TRUE(Fs().Rename("MEINE_~1.ZIP", "DATEN.ZIP"));
    EXPECT_EQ(Slurp(c_ / "Langer Ordner" / "DATEN.ZIP"), "PK");
    EXPECT_TRUE(Fs().SetAttr("C:\\LANGER~1\\DATEN.ZIP", dos::kReadOnly));
    EXPECT_FALSE(Fs().Delete("DATEN.ZIP"));
    EXPECT_TRUE(Fs().SetAttr("DATEN.ZIP", 0));
    EXPECT_TRUE(Fs().Delete("DATEN.ZIP"));
    EXPECT_TRUE(Fs().MkDir("C:\\LANGER~1\\NEU"));
    EXPECT_TRUE(fs::is_directory(c_ / "Langer Ordner" / "NEU"));
    EXPECT_TRUE(Fs().RmDir("NEU"));
    ASSERT_TRUE(Fs().ChDir("C:\\"));
    EXPECT_TRUE(Fs().Delete("C:\\LANGER~1\\KURZ.TXT"));
    EXPECT_TRUE(Fs().RmDir("LANGER~1"));
    EXPECT_FALSE(fs::exists(c_ / "Langer Ordner"));
}

// The names follow the directory: stable while it stays as it is, made anew when it changes,
// each leading to its own host file. A table read long enough after the last change is kept
// and still sees the next change at once.
TEST_F(DosWorld, ShortNamesFollowTheDirectory) {
    const fs::path dir = c_ / "d";
    Put(dir / "Bericht Januar.txt", "jan");
    Put(dir / "Bericht Februar.txt", "feb");
    auto check = [&](std::size_t count) {
        const auto names = Listed(Fs(), "C:\\D\\*.*");
        EXPECT_EQ(names.size(), count);
        // Numbered in the order of the directory, each leading to its own host file.
        std::map<fs::path, std::string> seen;
        for (std::size_t i = 0; i < names.size(); ++i) {
            EXPECT_EQ(names[i], "BERICH~" + std::to_string(i + 1) + ".TXT");
            auto host = Fs().HostPath("C:\\D\\" + names[i]);
            ASSERT_TRUE(host) << names[i];
            EXPECT_EQ(Fs().DosPath(*host), "C:\\D\\" + names[i]);
            EXPECT_TRUE(seen.emplace(*host, names[i]).second) << names[i];
        }
        EXPECT_EQ(Listed(Fs(), "C:\\D\\*.*"), names);
    };
    check(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    check(2);
    const fs::path first = *Fs().HostPath("C:\\D\\BERICH~1.TXT");
    const fs::path second = *Fs().HostPath("C:\\D\\BERICH~2.TXT");

    // Removed: the other one is BERICH~1 now, as DOSBox would name it afresh.
    fs::remove(first);
    check(1);
    EXPECT_EQ(Fs().HostPath("C:\\D\\BERICH~1.TXT"), second);
    EXPECT_FALSE(Fs().Exists("C:\\D\\BERICH~2.TXT"));

    // Re-added: two names again, each to its own file.
    Put(first, "wieder");
    check(2);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    check(2);
    Put(dir / "Bericht Maerz.txt", "mrz");
    check(3);
}

}  // namespace
