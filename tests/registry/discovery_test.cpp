/*
 * Runs the program discovery on a temporary drive and checks its three results: the lines shown to
 * the listener, the paths stored in WDA_SIND.SIE and the slots of the program table. Tests lay out
 * files with Put, then Discover builds a Kofra and starts the discovery. An existing WDA_SIND.SIE
 * is read instead of searching, unless a parameter forces the search, so what a test leaves in
 * that file decides the path of its next run. Listener events pile up as well, so loops clear them
 * before each round. The memory rating, which ends a successful discovery, is also tested alone.
 */
#include "registry/discovery.h"

#include "../settings/kofra_world.h"
#include "settings/program_table.h"

namespace {

using namespace kofra;

class Discovery : public KofraWorld {
  protected:
    std::filesystem::path Found() const { return Host("KOFRA/WDA_SIND.SIE"); }
    // Builds a Kofra for the given parameters on each call, while the files on the drive stay. A
    // second call therefore meets the WDA_SIND.SIE that the first one wrote.
    void Discover(std::vector<std::string> params = {kExe}) {
        auto& k = MakeKofra(std::move(params));
        DiscoverPrograms(k);
    }
    // The tail that a successful discovery adds when there is plenty of memory; tests append it to
    // the lines they expect.
    const std::vector<std::string> memoryLines_ = {"Speicher - Sehr gut", "", ""};
};

TEST_F(Discovery, SearchReportsEveryProgramAndStoresTheFoundPaths) {
    // No WDA_SIND.SIE is put here, so the discovery has to search. The three programs lie in the
    // root and in two directories, yet their slots follow the order of the report: PKZIP 1, ARJ 2,
    // LHA 3.
    Put(Host("PACKER/PKZIP.EXE"));
    Put(Host("ARJ.EXE"));
    Put(Host("UTIL/LHA.EXE"));
    Discover();
    std::vector<std::string> expected = {
        "Programm sucht nach verfügbaren Kompressionsprogrammen."_ansi,
        "",
        "LHARC   -nicht gefunden!",
        "LZEXE   -nicht gefunden!",
        "UNLZEXE -nicht gefunden!",
        "PKZIP   -O.K.",
        "PKUNZIP -nicht gefunden!",
        "ZIP2EXE -nicht gefunden!",
        "ARJ     -O.K.",
        "LHA     -O.K.",
        "DIET    -nicht gefunden!",
        "SQZ     -nicht gefunden!",
        "CRUSH   -nicht gefunden!",
        "UNCRUSH -nicht gefunden!",
        "DUPSEL  -nicht gefunden!",
        "Speicher - Sehr gut",
        "",
        ""};
    EXPECT_EQ(listener_.Lines(), expected);
    EXPECT_EQ(Slurp(Found()), "C:\\PACKER\\PKZIP.EXE\r\nC:\\ARJ.EXE\r\nC:\\UTIL\\LHA.EXE\r\n");
    const auto& t = kofra_->Programs;
    EXPECT_EQ(t.Count(), 3);
    EXPECT_EQ(t.FindProgram(kPkzip), 1);
    EXPECT_EQ(t.FindProgram(kArj), 2);
    EXPECT_EQ(t.PathOf(kLha), "C:\\UTIL\\LHA.EXE");
    EXPECT_EQ(t.FindProgram(kLharc), kNotAvailable);
}

// Backups beside the programs have long names that only begin like the programs': they are
// no finds, and every stored path names a file that exists.
TEST_F(Discovery, BackupsBesideTheProgramsAreNotTakenForThem) {
    Put(Host("ALT/ARJ.EXE.BAK"));
    Put(Host("ALT/PKZIP.EXE~"));
    Put(Host("ALT/lha.exe.orig"));
    Put(Host("PACKER/ARJ.EXE"));
    Put(Host("PACKER/ARJ.EXE.BAK"));
    Discover();
    EXPECT_EQ(Slurp(Found()), "C:\\PACKER\\ARJ.EXE\r\n");
    const auto lines = listener_.Lines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "PKZIP   -nicht gefunden!"), lines.end());
    EXPECT_NE(std::find(lines.begin(), lines.end(), "LHA     -nicht gefunden!"), lines.end());
    // Slots count from 1, so the loop includes Count() itself.
    for (std::uint8_t slot = 1; slot <= kofra_->Programs.Count(); ++slot)
        EXPECT_TRUE(fs_->Exists(kofra_->Programs.SlotPath(slot)))
            << kofra_->Programs.SlotPath(slot);
}

TEST_F(Discovery, FoundPathsAreStoredInSearchOrder) {
    // The files are created in the reverse of the search order, so storing them in order of
    // creation would fail. PAK and 7PLUS are known programs but not searched for: 15 files give 13
    // slots.
    const char* names[] = {"DUPSEL.EXE",  "UNCRUSH.EXE", "CRUSH.EXE",   "SQZ.EXE",     "DIET.EXE",
                           "LHA.EXE",     "ARJ.EXE",     "ZIP2EXE.EXE", "PKUNZIP.EXE", "PKZIP.EXE",
                           "UNLZEXE.EXE", "LZEXE.EXE",   "LHARC.EXE",   "PAK.EXE",     "7PLUS.EXE"};
    for (const char* n : names)
        Put(Host(std::string("PACKER/") + n));
    Discover();
    std::string expected;
    for (const char* n : {"LHARC", "LZEXE", "UNLZEXE", "PKZIP", "PKUNZIP", "ZIP2EXE", "ARJ", "LHA",
                          "DIET", "SQZ", "CRUSH", "UNCRUSH", "DUPSEL"})
        expected += std::string("C:\\PACKER\\") + n + ".EXE\r\n";
    EXPECT_EQ(Slurp(Found()), expected);
    EXPECT_EQ(kofra_->Programs.Count(), 13);
    EXPECT_EQ(kofra_->Programs.FindProgram(kPak), kNotAvailable);
}

TEST_F(Discovery, NoUsableProgramIsAFatalStopThatKeepsTheOldFile) {
    // The second round adds DUPSEL, which is reported as found but does not count as a usable
    // program when it is the only one, so the stop comes all the same.
    for (bool withDupsel : {false, true}) {
        SCOPED_TRACE(withDupsel);
        listener_.Events.clear();
        if (withDupsel)
            Put(Host("DUPSEL/DUPSEL.EXE"));
        Put(Found(), "C:\\ALT\\ARJ.EXE\r\n");
        // "NEU" is needed to get a search at all, because the old file just written would
        // otherwise be read.
        auto& k = MakeKofra({kExe, "NEU"});
        EXPECT_THROW(DiscoverPrograms(k), FatalStopped);
        const auto lines = listener_.Lines();
        ASSERT_GE(lines.size(), 3u);
        EXPECT_EQ(
            std::vector<std::string>(lines.end() - 3, lines.end()),
            (std::vector<std::string>{"", "Kein Programm gefunden!", "  >>>>>>Abbruch<<<<<<<<"}));
        EXPECT_EQ(lines[lines.size() - 4],
                  withDupsel ? "DUPSEL  -O.K." : "DUPSEL  -nicht gefunden!");
        EXPECT_EQ(Slurp(Found()), "C:\\ALT\\ARJ.EXE\r\n");
    }
    // The counter runs on over both rounds, one stop in each.
    EXPECT_EQ(fatal_.Stops, 2);
}

TEST_F(Discovery, OnlyTheFourSpellingsOfNeuForceASearch) {
    Put(Host("PACKER/SQZ.EXE"));
    struct Case {
        const char* param;
        bool search;
    };
    const Case cases[] = {{"neu", true},  {"Neu", true},  {"NEu", true},
                          {"NEU", true},  {"nEU", false}, {"neU", false},
                          {"NeU", false}, {"", false},    {"neu ", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.param);
        // Written anew in each round, because a forced search replaces it with the SQZ path and
        // the next case would then start from the wrong file.
        Put(Found(), "C:\\ALT\\ARJ.EXE\r\n");
        listener_.Events.clear();
        Discover({kExe, c.param});
        // The second line tells the two ways apart: a search shows its announcement and then an
        // empty line, while reading shows an empty line and then the heading.
        EXPECT_EQ(listener_.Lines().at(1), c.search ? "" : "Verfügbare Programme:"_ansi);
        EXPECT_EQ(Slurp(Found()), c.search ? "C:\\PACKER\\SQZ.EXE\r\n" : "C:\\ALT\\ARJ.EXE\r\n");
        EXPECT_EQ(kofra_->Programs.FindProgram(c.search ? kSqz : kArj), 1);
    }
}

TEST_F(Discovery, ReadingShowsTheFileNamesAndIdentifiesThePrograms) {
    // Each line tries one form: a known name, lower case, a bare name ended by LF alone, a name
    // too long to show, a path ending in a backslash. The line end after the last path opens no
    // eighth slot.
    Put(Found(),
        "C:\\X\\PAK.EXE\r\nC:\\P\\pkzip.exe\r\nC:\\P\\PKZIP.EXE\r\nARJ.EXE\n"
        "C:\\TOOLS\\VERYLONGFILENAME.EXE\r\nC:\\DIR\\\r\nC:\\P\\LHA.EXE\r\n");
    Discover();
    // The shown name is what follows the last backslash, cut to 14 characters, so
    // VERYLONGFILENAME.EXE loses its last six. For "C:\DIR\" the directory name is shown with its
    // backslash.
    std::vector<std::string> expected = {"",
                                         "Verfügbare Programme:"_ansi,
                                         "PAK.EXE",
                                         "pkzip.exe",
                                         "PKZIP.EXE",
                                         "ARJ.EXE",
                                         "VERYLONGFILENA",
                                         "DIR\\",
                                         "LHA.EXE",
                                         ""};
    expected.insert(expected.end(), memoryLines_.begin(), memoryLines_.end());
    EXPECT_EQ(listener_.Lines(), expected);
    const auto& t = kofra_->Programs;
    ASSERT_EQ(t.Count(), 7);
    EXPECT_EQ(t.Slot(1).Id, kPak);
    EXPECT_EQ(t.SlotPath(1), "C:\\X\\PAK.EXE");
    // Names are matched with their case, so "pkzip.exe" takes up a slot without being identified,
    // and PKZIP is found in slot 3.
    EXPECT_EQ(t.Slot(2).Id, kNoProgram);
    EXPECT_EQ(t.FindProgram(kPkzip), 3);
    EXPECT_EQ(t.PathOf(kArj), "ARJ.EXE");
    EXPECT_EQ(t.Slot(5).Id, kNoProgram);
    EXPECT_EQ(t.Slot(6).Id, kNoProgram);
    EXPECT_EQ(t.FindProgram(kLha), 7);
    // Reading never rewrites the file.
    EXPECT_EQ(Slurp(Found()).substr(0, 13), "C:\\X\\PAK.EXE\r");
}

TEST_F(Discovery, AnEmptyFileGivesOneEmptySlotAndTheProgramGoesOn) {
    // The file exists, so it is read, and its empty content counts as one empty line. That fills a
    // slot without a program, and unlike a search without finds it causes no fatal stop.
    Put(Found(), "");
    Discover();
    const auto& t = kofra_->Programs;
    EXPECT_EQ(t.Count(), 1);
    EXPECT_EQ(t.Slot(1).Id, kNoProgram);
    EXPECT_EQ(t.SlotPath(1), "");
    EXPECT_EQ(fatal_.Stops, 0);
    std::vector<std::string> expected = {"", "Verfügbare Programme:"_ansi, "", ""};
    expected.insert(expected.end(), memoryLines_.begin(), memoryLines_.end());
    EXPECT_EQ(listener_.Lines(), expected);
}

TEST_F(Discovery, LinesAfterTheEighteenthAreIgnored) {
    std::string content;
    for (int i = 1; i <= 20; ++i)
        content += "C:\\P" + std::to_string(i) + "\\SQZ.EXE\r\n";
    Put(Found(), content);
    Discover();
    EXPECT_EQ(kofra_->Programs.Count(), 18);
    EXPECT_EQ(kofra_->Programs.PathOf(kSqz), "C:\\P18\\SQZ.EXE");
    // An empty line and the heading, 18 names, one empty line, and the three lines of the memory
    // rating.
    EXPECT_EQ(listener_.Lines().size(), 2u + 18u + 1u + 3u);
}

TEST_F(Discovery, ReinitializeDeletesDaSindSieAndAlwaysSearches) {
    Put(Host("PACKER/DIET.EXE"));
    Put(Host("KOFRA/DA_SIND.SIE"), "alt");
    // This file would be read by a plain discovery; reinitializing has to search and replace it
    // without any "NEU" parameter.
    Put(Found(), "C:\\ALT\\ARJ.EXE\r\n");
    auto& k = MakeKofra();
    ReinitializePrograms(k);
    EXPECT_FALSE(std::filesystem::exists(Host("KOFRA/DA_SIND.SIE")));
    EXPECT_FALSE(k.State.RereadProgramsFlag);
    EXPECT_EQ(Slurp(Found()), "C:\\PACKER\\DIET.EXE\r\n");
    EXPECT_EQ(k.Programs.Count(), 1);
    // Without DA_SIND.SIE it still works.
    ReinitializePrograms(k);
    EXPECT_EQ(k.Programs.PathOf(kDiet), "C:\\PACKER\\DIET.EXE");
}

TEST_F(Discovery, WdaSindSieIsFoundInProgramDirWhateverTheCurrentDirectory) {
    Put(Found(), "C:\\P\\ARJ.EXE\r\n");
    // The file x serves only to bring the directory WORK into being, so that ChDir can enter it.
    Put(Host("WORK/x"));
    ASSERT_TRUE(fs_->ChDir("C:\\WORK"));
    Discover();
    EXPECT_EQ(kofra_->Programs.FindProgram(kArj), 1);
    EXPECT_EQ(fs_->GetDir(), "C:\\WORK");
}

TEST_F(Discovery, MemoryRatings) {
    struct Case {
        std::uint32_t bytes;
        const char* rating;
    };
    // Each rating is tested at its lowest value and one byte below, where the next rating begins.
    // The upper two limits lie one byte under 384 and 352 KiB, the lower two exactly at 320 and
    // 288 KiB, so they cannot be written as one uniform step.
    const Case cases[] = {
        {4000000, "Speicher - Sehr gut"},     {393215, "Speicher - Sehr gut"},
        {393214, "Speicher - Gut"},           {360447, "Speicher - Gut"},
        {360446, "Speicher - Kritisch"},      {327680, "Speicher - Kritisch"},
        {327679, "Speicher - Sehr kritisch"}, {294912, "Speicher - Sehr kritisch"}};
    for (const auto& c : cases) {
        listener_.Events.clear();
        memory_ = c.bytes;
        auto& k = MakeKofra();
        RateMemory(k);
        EXPECT_EQ(listener_.Lines(), (std::vector<std::string>{c.rating, "", ""})) << c.bytes;
    }
}

TEST_F(Discovery, TooLittleMemoryIsAFatalStop) {
    // One byte below the lowest value that still gets a rating.
    memory_ = 294911;
    auto& k = MakeKofra();
    EXPECT_THROW(RateMemory(k), FatalStopped);
    // Events is compared instead of Lines because it also holds the bell, which has to come before
    // the messages.
    EXPECT_EQ(
        listener_.Events,
        (std::vector<std::string>{
            "bell", "msg Das System hat zu wenig freien DOS-Speicher.",
            "msg Die Kompressionsprogramme benötigen ein Minimum an freien DOS-Speicher."_ansi,
            "msg Benutzen Sie ggf. das Programm MEMMAKER um den Systemspeicherplatz zu",
            "msg erhöhen."_ansi}));
}

}  // namespace

namespace {

// A drive whose tree loops through links (one directory linked to itself twice, links to
// an ancestor and to the root, a /usr-like bin/X11 -> .): the search ends, reports exactly
// what it reports without the links, and stores the programs under their real paths. The
// same for "Neu Initialisieren".
TEST_F(Discovery, LinkLoopsChangeNothingInTheSearch) {
    Put(Host("PACKER/PKZIP.EXE"));
    Put(Host("KOFRA/ARJ.EXE"));
    Put(Host("USR/BIN/DUPSEL.EXE"));
    const std::string stored =
        "C:\\PACKER\\PKZIP.EXE\r\nC:\\KOFRA\\ARJ.EXE\r\nC:\\USR\\BIN\\DUPSEL.EXE\r\n";
    // The run without links supplies the lines that the later runs have to reproduce exactly.
    Discover();
    const auto withoutLinks = listener_.Lines();
    ASSERT_EQ(Slurp(Found()), stored);

    // Relative targets are resolved from the directory that holds the link: "." in KOFRA is KOFRA
    // itself, while ".." there and "../" in PACKER are the root.
    for (const auto& [link, target] :
         std::vector<std::pair<std::string, std::string>>{{"KOFRA/L", "."},
                                                          {"KOFRA/M", "."},
                                                          {"KOFRA/UP", ".."},
                                                          {"USR/BIN/X11", "."},
                                                          {"PACKER/ROOT", "../"}})
        std::filesystem::create_directory_symlink(target, Host(link));
    for (bool reinitialize : {false, true}) {
        SCOPED_TRACE(reinitialize);
        // Without this, Discover would read the paths stored by the run before and not search
        // through the links at all.
        std::filesystem::remove(Found());
        listener_.Events.clear();
        if (reinitialize)
            ReinitializePrograms(*kofra_);
        else
            Discover();
        EXPECT_EQ(listener_.Lines(), withoutLinks);
        EXPECT_EQ(Slurp(Found()), stored);
        EXPECT_EQ(kofra_->Programs.PathOf(kArj), "C:\\KOFRA\\ARJ.EXE");
    }
}

}  // namespace
