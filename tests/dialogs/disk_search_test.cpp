// The disk search behind "Suchen", played through the directory dialogs and the headless
// frontend on a small drive.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_world.h"
#include "dialogs/disk_search.h"
#include "dialogs/path_dialog.h"
#include "platform/crt/crt_window.h"
#include "platform/dos/codepage.h"

namespace {

namespace fs = std::filesystem;

// Every completed line of the message window.
class MessageLines : public crt::CrtListener {
  public:
    void OnLineComplete(const crt::CrtWindow&, std::string_view text) override {
        Lines.emplace_back(text);
    }
    std::vector<std::string> Lines;
};

class DiskSearchTest : public DialogWorld {
  protected:
    void SetUp() override {
        DialogWorld::SetUp();
        text_.AddListener(&messages_);
        for (const char* dir : {"PACKER", "DATEN/ALT", "DATEN/ARCHIV.ZIP"})
            fs::create_directories(base_ / "c" / dir);
        for (const char* file : {"TEST.ZIP", "ROOT.TXT", "PACKER/PKZIP.EXE", "PACKER/PKZIPFIX.EXE",
                                 "PACKER/PKUNZIP.EXE", "PACKER/ARJ.EXE", "DATEN/ALT/X.ZIP",
                                 "DATEN/.HIDDEN.ZIP", "DATEN/NOTE.TXT"})
            PutFile(file, "x");
        ASSERT_TRUE(K().Fs.ChDir("C:\\DATEN"));
    }
    void TearDown() override {
        text_.RemoveListener(&messages_);
        DialogWorld::TearDown();
    }

    // Runs a directory dialog with `mask` over the script; answers its result.
    bool Run(const std::string& script, const std::string& mask = "*.*",
             std::string_view name = kofra::kHoleZuPackPfad, std::uint16_t help = 1006) {
        win::Window& owner = Play(script);
        return kofra::PathDialog(K(), owner, name, mask, help);
    }
    std::string Cwd() { return K().Fs.GetDir(); }

    // The finds shown in DATEIEN_SUCH_DIALOG when it was created, as the state line holds them.
    std::string FoundItems() {
        const auto states = Lines("state DATEIEN_SUCH_DIALOG");
        if (states.empty())
            return "<no search dialog>";
        const std::string& s = states.front();
        const std::string start = "\"101\":{\"items\":[";
        const std::size_t from = s.find(start);
        if (from == std::string::npos)
            return "<no list>";
        const std::size_t to = s.find(']', from);
        return s.substr(from + start.size(), to - from - start.size());
    }
    // The message window lines that begin with `prefix`.
    std::vector<std::string> Messages(const std::string& prefix) const {
        std::vector<std::string> out;
        for (const auto& l : messages_.Lines)
            if (l.starts_with(prefix))
                out.push_back(l);
        return out;
    }
    std::vector<std::string> FoundMessages() const { return Messages("Gefunden wurde: "); }

    MessageLines messages_;
};

const std::string kSearchStarts = "Der Datenträger wird durchforstet, bitte etwas Geduld.."_ansi;
const std::string kTooMany = "*** Zu viele Unterverzeichnisse, Ergebnis unsicher! ***";

TEST_F(DiskSearchTest, ArchiveMaskSearchesAtOnceAndLeavesSearchNameAlone) {
    K().State.SearchName = "alt*.txt";
    // The Hilfe after the search shows the directory dialog's state again.
    EXPECT_TRUE(Run("click 991\nok\nclick 998\nok\n", "*.ZIP", kofra::kHoleZuEntpackPfad, 1019));
    EXPECT_TRUE(Lines("dialog DATEI_MASKE_LESEN").empty());
    EXPECT_EQ(Lines("dialog DATEIEN_SUCH_DIALOG"),
              std::vector<std::string>{
                  "dialog DATEIEN_SUCH_DIALOG \"Zu welchem Verzeichnis wechseln?\""});
    // Files, hidden files and directories alike, sorted by the list box.
    EXPECT_EQ(FoundItems(),
              "\"C:\\\\DATEN\\\\ALT\\\\X.ZIP\",\"C:\\\\DATEN\\\\ARCHIV.ZIP\","
              "\"C:\\\\DATEN\\\\HIDDEN~1.ZIP\",\"C:\\\\TEST.ZIP\"");
    EXPECT_EQ(K().State.SearchName.Str(), "alt*.txt");
    ASSERT_FALSE(messages_.Lines.empty());
    EXPECT_EQ(messages_.Lines.front(), kSearchStarts);
    EXPECT_EQ(FoundMessages().size(), 4u);
    EXPECT_EQ(frontend_->Extents, (std::vector<int>{0, 0, 1500}));
    // OK without a choice: the root, which the directory dialog then shows.
    EXPECT_EQ(Cwd(), "C:\\");
    const auto states = Lines("state HOLEZUENTPACKPFAD");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_NE(states[1].find("\"101\":\"c:\\\\\""), std::string::npos) << states[1];
    EXPECT_NE(states[1].find("\"102\":{\"items\":[\"TEST.ZIP\"]"), std::string::npos) << states[1];
}

TEST_F(DiskSearchTest, TypedMaskIsStoredInUpperCaseAndMatchesByPrefix) {
    K().State.SearchName = "arj.exe";
    K().State.FileMask = "*.TXT";
    for (std::size_t slot = 1; slot <= 3; ++slot)
        K().SelectionList.Set(slot, "NAME" + std::to_string(slot));
    EXPECT_TRUE(
        Run("click 991\nclick 998\ntype 100 pkzip.exe\nok\nclick 998\n"
            "select 101 C:\\PACKER\\PKZIPFIX.EXE\nok\ntype 100 \"\"\nok\n"));
    // The mask entry offers the last search mask, with its own help topic.
    const auto maskStates = Lines("state DATEI_MASKE_LESEN");
    ASSERT_FALSE(maskStates.empty());
    EXPECT_NE(maskStates.front().find("\"100\":\"arj.exe\""), std::string::npos)
        << maskStates.front();
    EXPECT_EQ(Lines("help "),
              (std::vector<std::string>{"help \"C:\\\\KOFRA\\\\kofragui.hlp\" 1 1001",
                                        "help \"C:\\\\KOFRA\\\\kofragui.hlp\" 1 1002"}));
    EXPECT_EQ(K().State.SearchName.Str(), "PKZIP.EXE");
    EXPECT_EQ(FoundItems(), "\"C:\\\\PACKER\\\\PKZIP.EXE\",\"C:\\\\PACKER\\\\PKZIPFIX.EXE\"");
    EXPECT_EQ(Cwd(), "C:\\PACKER");
    const auto states = Lines("state HOLEZUPACKPFAD");
    ASSERT_EQ(states.size(), 3u);
    EXPECT_NE(states[1].find("\"101\":\"c:\\\\packer\""), std::string::npos) << states[1];
    // What the flow had put aside is all still there.
    EXPECT_EQ(K().State.FileMask.Str(), "*.TXT");
    EXPECT_EQ(K().SelectionList.Count(), 3u);
    for (std::size_t slot = 1; slot <= 3; ++slot)
        EXPECT_EQ(K().SelectionList.Get(slot), "NAME" + std::to_string(slot));
}

// A typed mask with umlauts meets the names DOS gives in capitals: the short names of long
// umlaut names too, and the chosen find's directory becomes current.
TEST_F(DiskSearchTest, UmlautMaskFindsUmlautNames) {
    fs::create_directories(base_ / "c" / "grüße");
    PutFile("grüße/bär.txt", "x");
    PutFile("DATEN/Bärenfell Rechnung.txt", "x");
    PutFile("DATEN/BAR.TXT", "x");
    PutFile("DATEN/élan.bär", "x");
    EXPECT_TRUE(Run("click 991\ntype 100 bär*.*\nok\nselect 101 C:\\GRÜßE\\BÄR.TXT\nok\nok\n"));
    EXPECT_EQ(K().State.SearchName.Str(), "BÄR*.*"_ansi);
    EXPECT_EQ(FoundItems(), "\"C:\\\\DATEN\\\\BÄRENF~1.TXT\",\"C:\\\\GRÜßE\\\\BÄR.TXT\"");
    EXPECT_EQ(Cwd(), "C:\\GRÜßE"_ansi);

    ASSERT_TRUE(K().Fs.ChDir("C:\\"));
    transcript_.str("");
    EXPECT_TRUE(Run("click 991\ntype 100 *.bär\nok\nok\nok\n"));
    EXPECT_EQ(FoundItems(), "\"C:\\\\DATEN\\\\ÉLAN.BÄR\"");

    // é stays small in the stored mask and still meets the É of the name.
    ASSERT_TRUE(K().Fs.ChDir("C:\\"));
    transcript_.str("");
    EXPECT_TRUE(Run("click 991\ntype 100 élan*.*\nok\nok\nok\n"));
    EXPECT_EQ(K().State.SearchName.Str(), "éLAN*.*"_ansi);
    EXPECT_EQ(FoundItems(), "\"C:\\\\DATEN\\\\ÉLAN.BÄR\"");
}

TEST_F(DiskSearchTest, MaskEntryLeavesAnEmptySlotOneEmpty) {
    EXPECT_TRUE(Run("click 991\ntype 100 *.zip\nok\nok\nok\n"));
    EXPECT_TRUE(K().SelectionList.IsEmpty(1));
    EXPECT_EQ(K().State.SearchName.Str(), "*.ZIP");
}

TEST_F(DiskSearchTest, ChosenFindMakesItsDirectoryCurrent) {
    struct Case {
        std::string find;
        std::string cwd;
    };
    const std::vector<Case> cases = {
        {"C:\\TEST.ZIP", "C:\\"},
        {"C:\\DATEN\\ALT\\X.ZIP", "C:\\DATEN\\ALT"},
        {"C:\\DATEN\\ARCHIV.ZIP", "C:\\DATEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.find);
        TearDown();
        transcript_.str("");
        SetUp();
        ASSERT_TRUE(K().Fs.ChDir("C:\\PACKER"));
        EXPECT_TRUE(Run("click 991\nselect 101 " + c.find + "\nok\nok\n", "*.ZIP",
                        kofra::kHoleZuEntpackPfad, 1019));
        EXPECT_EQ(Cwd(), c.cwd);
        EXPECT_EQ(Lines("end DATEIEN_SUCH_DIALOG"),
                  std::vector<std::string>{"end DATEIEN_SUCH_DIALOG 1"});
    }
}

TEST_F(DiskSearchTest, CancelledMaskEntrySearchesNothing) {
    K().State.SearchName = "alt.zip";
    EXPECT_FALSE(Run("click 991\ntype 100 *.zip\ncancel\ncancel\n"));
    EXPECT_TRUE(Lines("dialog DATEIEN_SUCH_DIALOG").empty());
    EXPECT_TRUE(messages_.Lines.empty());
    EXPECT_EQ(Cwd(), "C:\\DATEN");
    EXPECT_EQ(K().State.SearchName.Str(), "alt.zip");
}

TEST_F(DiskSearchTest, CancelledSearchLeavesTheRootCurrent) {
    ASSERT_TRUE(K().Fs.ChDir("C:\\DATEN\\ALT"));
    EXPECT_TRUE(Run("click 991\nselect 101 C:\\DATEN\\ALT\\X.ZIP\ncancel\nok\n", "*.ZIP",
                    kofra::kHoleZuEntpackPfad, 1019));
    EXPECT_EQ(Lines("end DATEIEN_SUCH_DIALOG"),
              std::vector<std::string>{"end DATEIEN_SUCH_DIALOG 0"});
    EXPECT_EQ(Cwd(), "C:\\");
}

// The walk searches a directory's own entries in the order the directory gives them, then
// its subdirectories, the last one found first.
TEST_F(DiskSearchTest, SubdirectoriesAreWalkedInReverseOrder) {
    for (const char* dir : {"W1/INNER", "W2", "W3"}) {
        fs::create_directories(base_ / "c" / "WALK" / dir);
        PutFile(std::string("WALK/") + dir + "/F.ARC", "x");
    }
    PutFile("WALK/TOP.ARC", "x");
    PutFile("WALK/W1/F.ARC", "x");
    EXPECT_TRUE(Run("click 991\nok\nok\n", "*.ARC", kofra::kHoleZuEntpackPfad, 1019));

    std::vector<std::string> want = {"Gefunden wurde: C:\\WALK\\TOP.ARC"};
    std::vector<std::string> subdirectories;
    for (const auto& e : K().Fs.Find("C:\\WALK\\*.*", dos::kAnyFile))
        if ((e.attr & dos::kDirectory) && e.name != "." && e.name != "..")
            subdirectories.push_back(e.name);
    ASSERT_EQ(subdirectories.size(), 3u);
    for (auto it = subdirectories.rbegin(); it != subdirectories.rend(); ++it) {
        want.push_back("Gefunden wurde: C:\\WALK\\" + *it + "\\F.ARC");
        if (*it == "W1")
            want.push_back("Gefunden wurde: C:\\WALK\\W1\\INNER\\F.ARC");
    }
    EXPECT_EQ(FoundMessages(), want);
}

// A directory that cannot be entered (its path is too long for DOS) is skipped; the walk
// neither searches its parent again nor climbs above it.
TEST_F(DiskSearchTest, UnenterableDirectoryIsSkipped) {
    // C:\DEEP and seven levels of eight characters: the last is too long to become current.
    std::string deep = "DEEP";
    for (int i = 0; i < 7; ++i)
        deep += "/" + std::string(8, char('A' + i));
    fs::create_directories(base_ / "c" / deep);
    PutFile(deep + "/Z.ZIP", "x");
    PutFile("DEEP/Y.ZIP", "x");
    EXPECT_TRUE(Run("click 991\nok\nok\n", "*.ZIP", kofra::kHoleZuEntpackPfad, 1019));
    auto found = FoundMessages();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{
                         "Gefunden wurde: C:\\DATEN\\ALT\\X.ZIP",
                         "Gefunden wurde: C:\\DATEN\\ARCHIV.ZIP",
                         "Gefunden wurde: C:\\DATEN\\HIDDEN~1.ZIP",
                         "Gefunden wurde: C:\\DEEP\\Y.ZIP",
                         "Gefunden wurde: C:\\TEST.ZIP",
                     }));
    EXPECT_EQ(Cwd(), "C:\\");
}

// Links back to where the walk already was are finds by their names but are not walked:
// with "*.*" every entry of every walked directory is a find, so every entry of the drive
// is found exactly once, and nothing is reported as uncertain. A link to an ancestor or to
// itself leaves every find at its real path; of a directory reached both directly and
// through a link to a sibling, the one the walk comes to first counts.
TEST_F(DiskSearchTest, LinksToVisitedDirectoriesAreNotWalkedAgain) {
    struct Case {
        const char* what;
        std::vector<std::pair<fs::path, fs::path>> links;  // link -> target
        bool realPaths;
    };
    const std::vector<Case> cases = {
        {"to an ancestor", {{"DATEN/ALT/BACK.LNK", ".."}, {"PACKER/UP.LNK", ".."}}, true},
        {"to itself, twice", {{"DATEN/L.LNK", "."}, {"DATEN/M.LNK", "."}}, true},
        {"to a sibling", {{"PACKER/DAT.LNK", "../DATEN"}, {"DATEN/PAK.LNK", "../PACKER"}}, false},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.what);
        TearDown();
        transcript_.str("");
        SetUp();
        messages_.Lines.clear();
        const fs::path c = base_ / "c";
        for (const auto& [link, target] : cs.links)
            fs::create_directory_symlink(target, c / link);
        EXPECT_TRUE(Run("click 991\ntype 100 *.*\nok\nok\nok\n"));

        // Every host entry of the drive that "*.*" takes (a DOS name with a dot), links as
        // themselves, by its DOS path.
        std::vector<std::string> want;
        for (const auto& e : fs::recursive_directory_iterator(c)) {
            // A link's own path: the DOS path of what it leads to is another.
            std::string path = e.is_symlink()
                                   ? K().Fs.DosPath(e.path().parent_path()).value_or("") + "\\" +
                                         dos::UpperAscii(e.path().filename().string())
                                   : K().Fs.DosPath(e.path()).value_or("");
            if (path.substr(path.rfind('\\') + 1).find('.') == std::string::npos)
                continue;
            want.push_back(cs.realPaths ? path : path.substr(path.rfind('\\') + 1));
        }
        std::vector<std::string> found;
        for (const auto& line : FoundMessages()) {
            const std::string path = line.substr(std::string("Gefunden wurde: ").size());
            found.push_back(cs.realPaths ? path : path.substr(path.rfind('\\') + 1));
        }
        std::sort(want.begin(), want.end());
        std::sort(found.begin(), found.end());
        EXPECT_EQ(found, want);
        EXPECT_TRUE(Messages("***").empty());
        EXPECT_EQ(Cwd(), "C:\\");
    }
}

TEST_F(DiskSearchTest, DirectoriesBeyondTheLevelLimitAreReportedAndNotWalked) {
    const std::size_t count = kofra::kMaxSubdirectories + 2;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string dir = "MANY/D" + std::to_string(1000 + i);
        fs::create_directories(base_ / "c" / dir);
        PutFile(dir + "/F.ARC", "x");
    }
    EXPECT_TRUE(Run("click 991\nok\nok\n", "*.ARC", kofra::kHoleZuEntpackPfad, 1019));
    EXPECT_EQ(Messages("***"), (std::vector<std::string>{kTooMany, kTooMany}));
    EXPECT_EQ(FoundMessages().size(), kofra::kMaxSubdirectories);
}

// Two branches 40 levels deep: each is reported once where DOS can go no deeper, and what
// lies below is not found; the levels above are searched.
TEST_F(DiskSearchTest, BranchesTooDeepForDosAreReportedOnceEach) {
    std::string d = "DEEP", e = "DEEP/E";
    for (int i = 0; i < 40; ++i) {
        d += "/D";
        e += "/E";
    }
    fs::create_directories(base_ / "c" / e);
    PutFile(d + "/DEEP.ZIP", "x");
    PutFile("DEEP/D/D/FLACH.ZIP", "x");
    EXPECT_TRUE(Run("click 991\nok\nok\n", "*.ZIP", kofra::kHoleZuEntpackPfad, 1019));
    const std::string tooDeep = "*** Zu hohe Verschachtelung, Ergebnis unsicher! ***";
    EXPECT_EQ(Messages("***"), (std::vector<std::string>{tooDeep, tooDeep}));
    const std::string items = FoundItems();
    EXPECT_NE(items.find("C:\\\\DEEP\\\\D\\\\D\\\\FLACH.ZIP"), std::string::npos) << items;
    EXPECT_EQ(items.find("DEEP.ZIP"), std::string::npos) << items;
}

// More finds than a list box holds: the message box, and the finds so far stay choosable.
TEST_F(DiskSearchTest, FullFoundListStopsTakingFinds) {
    const int perDirectory = 16500;
    for (const char* dir : {"BULK1", "BULK2"}) {
        fs::create_directories(base_ / "c" / dir);
        for (int i = 0; i < perDirectory; ++i)
            std::ofstream(base_ / "c" / dir / ("F" + std::to_string(10000 + i) + ".ZIP"));
    }
    EXPECT_TRUE(Run("click 991\nanswer ok\nselect 101 C:\\TEST.ZIP\nok\nok\n", "*.ZIP",
                    kofra::kHoleZuEntpackPfad, 1019));
    EXPECT_EQ(
        Lines("messagebox "),
        std::vector<std::string>{"messagebox 48 \"Kofra für Windows, V6.0\" \"Liste kann wegen "
                                 "Speicherplatzmangel nicht vollständig erstellt werden!\""});
    // The find that did not fit is the last one reported; nothing is taken after it.
    EXPECT_EQ(FoundMessages().size(), std::size_t(win::kListBoxMaxItems) + 1);
    const std::string items = FoundItems();
    EXPECT_EQ(std::count(items.begin(), items.end(), ','), win::kListBoxMaxItems - 1);
    EXPECT_EQ(Cwd(), "C:\\");
}

TEST(NameFilterTest, SplitsTheMaskAtItsFirstDotAndCutsAtAsterisks) {
    struct Case {
        std::string mask;
        std::string name;
        std::string extension;
        bool anyExtension;
    };
    const std::vector<Case> cases = {
        {"*.ZIP", "", ".ZIP", false},      {"PK*.EXE", "PK", ".EXE", false},
        {"ARJ.EXE", "ARJ", ".EXE", false}, {"*.*", "", ".", false},
        {"A.B.C", "A", ".B.C", false},     {"README", "README", "", true},
        {"READ*ME", "READ", "", true},     {"*", "", "", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask);
        const kofra::NameFilter f = kofra::MakeNameFilter(c.mask);
        EXPECT_EQ(f.NamePrefix, c.name);
        EXPECT_EQ(f.ExtensionPrefix, c.extension);
        EXPECT_EQ(f.AnyExtension, c.anyExtension);
    }
}

TEST(NameFilterTest, MatchesBaseAndExtensionPrefixes) {
    struct Case {
        std::string mask;
        std::string entry;
        bool match;
    };
    const std::vector<Case> cases = {
        {"*.ZIP", "TEST.ZIP", true},
        {"*.ZIP", "ARCHIV.ZIP", true},
        {"*.ZIP", "HIDDEN~1.ZIP", true},
        {"*.ZIP", "TEST.ZIX", false},
        {"*.ZIP", "ZIP", false},
        {"PKZIP.EXE", "PKZIP.EXE", true},
        {"PKZIP.EXE", "PKZIPFIX.EXE", true},
        {"PKZIP.EXE", "PKUNZIP.EXE", false},
        {"PKZIP.EXE", "PK.EXE", false},
        {"*.*", "NOTE.TXT", true},
        {"*.*", "README", false},  // a name without a dot has no extension to match "."
        {"README", "README", true},
        {"README", "README.TXT", true},
        {"README", "README.DOC", true},
        {"README", "READ.ME", false},
        {"READ*", "READ.ME", true},
        {"ARJ.EXE", "A.B.EXE", false},  // split at the last dot: base "A.B"
        {"A.B.EXE", "A.B.EXE", false},  // the mask's extension ".B.E" never fits four places
        {"*.TEXT", "FILE.TEXT", true},  // four places of the extension count
        {"LONGNAMEX.TXT", "LONGNAME.TXT", true},  // eight places of the base count
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mask + " " + c.entry);
        EXPECT_EQ(kofra::MatchesNameFilter(kofra::MakeNameFilter(c.mask), c.entry), c.match);
    }
}

// The stored mask: a to z, ä, ö and ü in capitals, everything else as typed.
TEST(NameFilterTest, StoredMaskCapitalizesAToZAndUmlautsOnly) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"pkzip.exe", "PKZIP.EXE"},
        {"äöüé*.*"_ansi, "ÄÖÜé*.*"_ansi},
        {"ßàçñø?.zip"_ansi, "ßàçñø?.ZIP"_ansi},
        {"ÄÖÜÉ*.ZIP"_ansi, "ÄÖÜÉ*.ZIP"_ansi},
        {"ÿšœž"_ansi, "ÿšœž"_ansi},
        {"a{~}z 1_@[`].kfm", "A{~}Z 1_@[`].KFM"},
    };
    for (const auto& [typed, stored] : cases) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(kofra::UpperSearchName(typed), stored);
    }
}

}  // namespace
