// The unpack command through the headless frontend: the dialog chain for every program,
// the loop over the chosen archives with its cancel rules, the listing step with the
// filters, and the batches handed to WinExec.
#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "unpack/unpack_command.h"
#include "unpack_world.h"

namespace unpacktest {
namespace {

using Lines = std::vector<std::string>;

// Each test sets the stored state, plays a dialog script through the real command and then reads
// three records: the transcript for dialogs and message boxes, tasks_.Batches for the batch files
// started, and messages_.Lines for the message window. Batches and stored state carry over from
// one Run to the next within a test, so a test that runs twice either clears the records or counts
// on.
class CommandTest : public UnpackWorld {
  protected:
    void SetUp() override {
        UnpackWorld::SetUp();
        // The mixed extensions show which archive mask a run applied: with the PKUNZIP choice just
        // A.ZIP and B.ZIP may turn up in the picker, and README.TXT serves as a file to be
        // filtered out.
        for (const char* name :
             {"A.ZIP", "B.ZIP", "X.ARJ", "T.LZH", "S.SQZ", "A.EXE", "B.EXE", "C.EXE", "README.TXT"})
            Put("C", std::string("ARCH/") + name);
        std::filesystem::create_directories(Host("D", "ZIEL"));
        K().State.UnpackSourceDir = "C:\\ARCH";
        K().State.UnpackTargetDir = "D:\\ZIEL";
        AllPrograms();
    }
    // Plays `script` through the command.
    void Run(const std::string& script) {
        auto& main = Main(script);
        // A script that does not fit the dialogs becomes a test failure with the transcript
        // printed, which shows how far the run came. The test then goes on to its own
        // expectations.
        try {
            kofra::UnpackCommand(K(), main);
        } catch (const ScriptFailed&) {
            ADD_FAILURE() << "script failed:\n" << transcript_.str();
        }
    }
    // The command lines of a started batch that call `program`.
    Lines Calls(std::size_t batch, const std::string& program) const {
        // The match is by prefix, so "C:\\PACKER" picks out the archiver calls and passes over the
        // SET, CD and PAUSE lines around them. A batch number that was never started makes at()
        // throw instead of reading past the end.
        Lines out;
        for (const auto& line : tasks_.Batches.at(batch))
            if (line.starts_with(program))
                out.push_back(line);
        return out;
    }
    // The items of list box `list` in the first state line of dialog `name`.
    std::string FirstState(const std::string& name) const {
        // The blank after the name keeps a dialog with a longer name from matching. A dialog that
        // never opened gives an empty string, so the caller's find() fails with a readable message
        // and front() is not called on an empty list.
        const auto states = Transcript("state " + name + " ");
        return states.empty() ? std::string() : states.front();
    }
    // Both lists must be empty however the command ended. The slots are looked at one by one as
    // well as the count, so an entry left behind under a count of 0 is still found.
    void ExpectListsReleased() {
        EXPECT_EQ(K().SelectionList.Count(), 0u);
        EXPECT_EQ(K().ArchiveList.Count(), 0u);
        for (std::size_t slot = 0; slot < kofra::NameList::kSlots; ++slot) {
            EXPECT_TRUE(K().SelectionList.IsEmpty(slot));
            EXPECT_TRUE(K().ArchiveList.IsEmpty(slot));
        }
    }
};

TEST_F(CommandTest, CancelInTheProgramChoiceEndsWithoutABatch) {
    K().State.UnpackerChoice = 3;
    // A leftover entry from before the run: even a cancel in the very first dialog has to clear
    // the lists. The choice of 3 set above must survive as well, because the click on 102 was
    // never confirmed.
    K().SelectionList.Set(5, "OLD");
    Run("click 102\ncancel");
    EXPECT_EQ(Dialogs(), Lines{"WELCHER_ENTPACKER_FUER_ALLE"});
    EXPECT_TRUE(tasks_.Batches.empty());
    EXPECT_FALSE(std::filesystem::exists(Host("C", "KOFRA/{TEMP}TP.BAT")));
    EXPECT_EQ(K().State.UnpackerChoice, 3);
    ExpectListsReleased();
}

TEST_F(CommandTest, TwoWholeZipArchivesGetTheirDialogsAndBatchesInSlotOrder) {
    // Stored with a final backslash: the second change of directory succeeds.
    K().State.UnpackSourceDir = "C:\\ARCH\\";
    // The second line of the script answers for B.ZIP, where the click on 103 takes the whole
    // archive, and the third for A.ZIP. The third needs no click, since the mask dialog comes up
    // with the choice just confirmed, kept as UnpackFilesChoice 2.
    Run("ok\nok\nselect 101 A.ZIP B.ZIP\nok\n"
        "click 103\nok\nok\n"
        "ok\nok\n");
    EXPECT_EQ(Dialogs(),
              (Lines{"WELCHER_ENTPACKER_FUER_ALLE", "HOLEZUENTPACKPFAD", "ANDERE_ARCHIVE_WAEHLEN",
                     "DATEIEN_MASKE_KOMPLETT", "HOLENACHENTPACKPFAD", "DATEIEN_MASKE_KOMPLETT",
                     "HOLENACHENTPACKPFAD"}));
    // Only the archive mask's files are offered.
    const std::string archives = FirstState("ANDERE_ARCHIVE_WAEHLEN");
    EXPECT_NE(archives.find("\"items\":[\"A.ZIP\",\"B.ZIP\"]"), std::string::npos) << archives;
    // The final backslash given at the start is gone from the stored directory after the run, and
    // the CD line of the batch is written without it too.
    EXPECT_EQ(K().State.UnpackSourceDir.Str(), "C:\\ARCH");
    EXPECT_EQ(K().State.UnpackFilesChoice, 2);
    ASSERT_EQ(tasks_.Batches.size(), 2u);
    // The last selected entry stands in slot 1.
    EXPECT_EQ(tasks_.Batches[0],
              (Lines{"SET PKTMP=C:\\", "C:", "CD C:\\ARCH",
                     "C:\\PACKER\\PKUNZIP.EXE  -d  B.ZIP D:\\ZIEL\\   *.*  ", "PAUSE"}));
    EXPECT_EQ(Calls(1, "C:\\PACKER"),
              Lines{"C:\\PACKER\\PKUNZIP.EXE  -d  A.ZIP D:\\ZIEL\\   *.*  "});
    ExpectListsReleased();
}

TEST_F(CommandTest, PickedNamesOfTheFirstArchiveDoNotReachTheSecondsMaskBatch) {
    tasks_.Listing = Slurp(std::filesystem::path(KOFRA_LISTING_DIR) / "pkunzip_standin_list.txt");
    // B.ZIP comes first and has two members picked from its listing; A.ZIP then gets the typed
    // mask *.DOC. The names picked for B.ZIP must be out of the selection list by then, or they
    // would stand in the call for A.ZIP.
    Run("ok\nok\nselect 101 A.ZIP B.ZIP\nok\n"
        "click 101\nok\n"
        "select 101 BRIEF.TXT TABELLE.XLS\nok\nok\n"
        "click 102\nok\ntype 100 *.DOC\nok\nok\n");
    EXPECT_EQ(Dialogs(),
              (Lines{"WELCHER_ENTPACKER_FUER_ALLE", "HOLEZUENTPACKPFAD", "ANDERE_ARCHIVE_WAEHLEN",
                     "DATEIEN_MASKE_KOMPLETT", "DATEIEN_AUS_ARCHIV_WAEHLEN", "HOLENACHENTPACKPFAD",
                     "DATEIEN_MASKE_KOMPLETT", "DATEI_MASKE_LESEN", "HOLENACHENTPACKPFAD"}));
    const std::string members = FirstState("DATEIEN_AUS_ARCHIV_WAEHLEN");
    // The raw string holds two backslashes because the state line writes a backslash escaped. The
    // picker shows the members sorted, not in the order of the listing.
    EXPECT_NE(members.find(R"("items":["BILDER\\FOTO.BMP","BRIEF.TXT","TABELLE.XLS"])"),
              std::string::npos)
        << members;
    // One listing and one extraction for B.ZIP, then one extraction for A.ZIP: a typed mask needs
    // no listing.
    ASSERT_EQ(tasks_.Batches.size(), 3u);
    // The listing batch: PKUNZIP writes the names itself; no PAUSE.
    EXPECT_EQ(tasks_.Batches[0],
              (Lines{"SET PKTMP=C:\\", "C:", "CD C:\\ARCH",
                     "C:\\PACKER\\PKUNZIP.EXE -@C:\\KOFRA\\{TEMP}TP.DAT B.ZIP"}));
    EXPECT_EQ(
        tasks_.Batches[1],
        (Lines{"SET PKTMP=C:\\", "C:", "CD C:\\ARCH",
               "C:\\PACKER\\PKUNZIP.EXE  -e  B.ZIP  TABELLE.XLS BRIEF.TXT  D:\\ZIEL\\", "PAUSE"}));
    EXPECT_EQ(Calls(2, "C:\\PACKER"),
              Lines{"C:\\PACKER\\PKUNZIP.EXE  -d  A.ZIP D:\\ZIEL\\  *.DOC "});
    EXPECT_EQ(K().State.FileMask.Str(), "*.DOC");
    ExpectListsReleased();
}

TEST_F(CommandTest, ACancelInsideTheLoopSkipsOnlyThatArchive) {
    // B.ZIP is cancelled in its mask dialog and A.ZIP one step later, in the target dialog. The
    // second mask dialog in the expected chain proves that the first cancel did not end the loop.
    Run("ok\nok\nselect 101 A.ZIP B.ZIP\nok\n"
        "cancel\n"
        "click 103\nok\ncancel\n");
    EXPECT_EQ(Dialogs(),
              (Lines{"WELCHER_ENTPACKER_FUER_ALLE", "HOLEZUENTPACKPFAD", "ANDERE_ARCHIVE_WAEHLEN",
                     "DATEIEN_MASKE_KOMPLETT", "DATEIEN_MASKE_KOMPLETT", "HOLENACHENTPACKPFAD"}));
    EXPECT_TRUE(tasks_.Batches.empty());
    ExpectListsReleased();

    // Cancelled for the first archive, confirmed for the second.
    transcript_.str("");
    Run("ok\nok\nselect 101 A.ZIP B.ZIP\nok\ncancel\nok\nok\n");
    // The first run started no batch, so batch 0 belongs to this run and is the one for A.ZIP.
    ASSERT_EQ(tasks_.Batches.size(), 1u);
    EXPECT_EQ(Calls(0, "C:\\PACKER"),
              Lines{"C:\\PACKER\\PKUNZIP.EXE  -d  A.ZIP D:\\ZIEL\\   *.*  "});
}

TEST_F(CommandTest, NoArchiveChosenEndsTheCommand) {
    // The third ok confirms the archive picker with nothing selected, which ends the command just
    // as the cancel in the path dialog does further down.
    Run("ok\nok\nok\n");
    EXPECT_EQ(Dialogs(), (Lines{"WELCHER_ENTPACKER_FUER_ALLE", "HOLEZUENTPACKPFAD",
                                "ANDERE_ARCHIVE_WAEHLEN"}));
    EXPECT_TRUE(tasks_.Batches.empty());
    // Dialogs() reads the whole transcript, so the first run's dialogs have to go before the
    // second chain is compared exactly.
    transcript_.str("");
    Run("ok\ncancel\n");
    EXPECT_EQ(Dialogs(), (Lines{"WELCHER_ENTPACKER_FUER_ALLE", "HOLEZUENTPACKPFAD"}));
    EXPECT_TRUE(tasks_.Batches.empty());
}

TEST_F(CommandTest, DietAndUnlzexeTreatAllChosenFilesInOneBatchWithoutATargetDialog) {
    // These two programs work on the chosen files where they stand, so the chain ends with the
    // file picker. DIET gets the three names on one line, UNLZEXE one call for each file, and both
    // take them from the end of the list: C, B, A.
    Run("click 107\nok\nok\nselect 101 A.EXE B.EXE C.EXE\nok\n");
    EXPECT_EQ(Dialogs(), (Lines{"WELCHER_ENTPACKER_FUER_ALLE", "HOLEZUENTPACKPFAD",
                                "ANDERE_ARCHIVE_WAEHLEN"}));
    ASSERT_EQ(tasks_.Batches.size(), 1u);
    EXPECT_EQ(
        tasks_.Batches[0],
        (Lines{"C:", "CD C:\\ARCH", "C:\\PACKER\\DIET.EXE   -RA    C.EXE B.EXE A.EXE ", "PAUSE"}));
    ExpectListsReleased();

    Run("click 108\nok\nok\nselect 101 A.EXE B.EXE C.EXE\nok\n");
    ASSERT_EQ(tasks_.Batches.size(), 2u);
    EXPECT_EQ(tasks_.Batches[1],
              (Lines{"C:", "CD C:\\ARCH", "C:\\PACKER\\UNLZEXE.EXE C.EXE",
                     "C:\\PACKER\\UNLZEXE.EXE B.EXE", "C:\\PACKER\\UNLZEXE.EXE A.EXE", "PAUSE"}));
    ExpectListsReleased();
}

TEST_F(CommandTest, UncrushWithArjListsArjArchivesAndSetsThePathAroundTheCall) {
    // The directory of this entry, C:\ARJ\, is what the batch sets as PATH around the UNCRUSH
    // call. The old PATH is kept in OPATH and put back before PAUSE, and OPATH is then emptied.
    K().Programs.Add(kofra::kArj, "C:\\ARJ\\ARJ.EXE");
    K().State.PackOptions[kofra::kCrushOptions].Words = {1, 0, 1, 0};
    K().State.UnpackMaskChoice = 0;
    // The second ok answers the extra dialog for the companion archiver. The mask dialog here is
    // MASKE_KOMPLETT, which is confirmed without a click, so the stored choice 0 leads on to
    // typing a mask.
    Run("click 106\nok\nok\nok\nselect 101 X.ARJ\nok\n"
        "ok\ntype 100 *.TXT\nok\nok\n");
    EXPECT_EQ(Dialogs(), (Lines{"WELCHER_ENTPACKER_FUER_ALLE", "WELCHER_ENTPACKER_FUER_CRUSH",
                                "HOLEZUENTPACKPFAD", "ANDERE_ARCHIVE_WAEHLEN", "MASKE_KOMPLETT",
                                "DATEI_MASKE_LESEN", "HOLENACHENTPACKPFAD"}));
    const std::string files = FirstState("HOLEZUENTPACKPFAD");
    // The file list already follows the companion: with ARJ chosen, X.ARJ is offered although the
    // program being run is UNCRUSH.
    EXPECT_NE(files.find("\"102\":{\"items\":[\"X.ARJ\"]"), std::string::npos) << files;
    ASSERT_EQ(tasks_.Batches.size(), 1u);
    EXPECT_EQ(tasks_.Batches[0],
              (Lines{"SET OPATH=%PATH%", "SET PATH=C:\\ARJ\\", "C:", "CD C:\\ARCH",
                     "C:\\PACKER\\UNCRUSH.EXE   X.ARJ D:\\ZIEL\\  *.TXT ", "SET PATH=%OPATH%",
                     "SET OPATH=", "PAUSE"}));
    EXPECT_EQ(K().State.FileMask.Str(), "*.TXT");
    ExpectListsReleased();
}

TEST_F(CommandTest, UncrushWithNoCompanionChosenEndsTheCommand) {
    // With all four words at 0 and no click in the companion dialog there is no archiver to work
    // with, so the command ends before it asks for a path.
    K().State.PackOptions[kofra::kCrushOptions].Words = {0, 0, 0, 0};
    Run("click 106\nok\nok\n");
    EXPECT_EQ(Dialogs(), (Lines{"WELCHER_ENTPACKER_FUER_ALLE", "WELCHER_ENTPACKER_FUER_CRUSH"}));
    EXPECT_TRUE(tasks_.Batches.empty());
}

TEST_F(CommandTest, PickedMembersOfArjLharcLhaAndSqzComeThroughTheirFilters) {
    // One archiver's run from end to end: Radio is its button in the program dialog, Fixture the
    // listing it is made to write, ListingLine and Extraction the calls expected in the first and
    // the second batch.
    struct Case {
        std::string Radio;
        std::string Archive;
        std::string Fixture;
        std::string Program;
        std::string ListingLine;
        std::string Pick;  // the entries to select, as the script writes them
        Lines Names;       // the name list left in the data file
        std::string Extraction;
    };
    // Names go into the call from the end of the sorted list, whatever order the script selects
    // them in: ARJ's pick names BRIEF first and SQZ's names TABELLE first, yet both calls read
    // TABELLE.XLS BRIEF.TXT. The ARJ names keep a leading blank, in the data file as in the
    // picker, and so are quoted in the script.
    const Case cases[] = {
        {"102",
         "X.ARJ",
         "arj_real_v.txt",
         "C:\\PACKER\\ARJ.EXE",
         "C:\\PACKER\\ARJ.EXE v X.ARJ >C:\\KOFRA\\{TEMP}TP.DAT",
         "\" BRIEF.TXT\" \" TABELLE.XLS\"",
         {" BRIEF.TXT", " TABELLE.XLS", " BILDER/FOTO.BMP"},
         "C:\\PACKER\\ARJ.EXE  e -v  C:\\ARCH\\X.ARJ   TABELLE.XLS BRIEF.TXT "},
        {"103",
         "T.LZH",
         "lharc_standin_v.txt",
         "C:\\PACKER\\LHARC.EXE",
         "C:\\PACKER\\LHARC.EXE v T.LZH >C:\\KOFRA\\{TEMP}TP.DAT",
         "BILDER\\FOTO.BMP",
         {"BRIEF.TXT", "TABELLE.XLS", "BILDER\\FOTO.BMP"},
         "C:\\PACKER\\LHARC.EXE  e  C:\\ARCH\\T.LZH  BILDER\\FOTO.BMP "},
        {"104",
         "T.LZH",
         "lha_standin_v.txt",
         "C:\\PACKER\\LHA.EXE",
         "C:\\PACKER\\LHA.EXE v T.LZH >C:\\KOFRA\\{TEMP}TP.DAT",
         "BRIEF.TXT",
         {"BRIEF.TXT", "TABELLE.XLS", "BILDER\\FOTO.BMP"},
         "C:\\PACKER\\LHA.EXE  e  C:\\ARCH\\T.LZH  BRIEF.TXT "},
        {"105",
         "S.SQZ",
         "sqz_standin_v.txt",
         "C:\\PACKER\\SQZ.EXE",
         "C:\\PACKER\\SQZ.EXE v S.SQZ >C:\\KOFRA\\{TEMP}TP.DAT",
         "TABELLE.XLS BRIEF.TXT",
         {"BRIEF.TXT", "TABELLE.XLS", "BILDER\\FOTO.BMP"},
         "C:\\PACKER\\SQZ.EXE  e  C:\\ARCH\\S.SQZ  TABELLE.XLS BRIEF.TXT "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Program);
        // The batches are read by index below, so those of the case before must be gone: 0 is the
        // listing, 1 the extraction.
        tasks_.Batches.clear();
        tasks_.Listing = Slurp(std::filesystem::path(KOFRA_LISTING_DIR) / c.Fixture);
        Put("C", "KOFRA/{TEMP}TP.TMP", "stale\r\n");  // an earlier parse's file is replaced
        Run("click " + c.Radio + "\nok\nok\nselect 101 " + c.Archive + "\nok\nclick 101\nok\n" +
            "select 101 " + c.Pick + "\nok\nok\n");
        ASSERT_EQ(tasks_.Batches.size(), 2u);
        EXPECT_EQ(tasks_.Batches[0], (Lines{"C:", "CD C:\\ARCH", c.ListingLine}));
        // After the run the data file holds the bare names left by the filter, no longer the
        // archiver's raw table, and the temporary file is gone.
        EXPECT_EQ(CrLfLines(Slurp(Host("C", "KOFRA/{TEMP}TP.DAT"))), c.Names);
        EXPECT_FALSE(std::filesystem::exists(Host("C", "KOFRA/{TEMP}TP.TMP")));
        // Unlike PKUNZIP, which is given the target as an argument, these archivers unpack into
        // the current directory. The batch therefore changes to the target and names the archive
        // by its full path.
        EXPECT_EQ(tasks_.Batches[1], (Lines{"CD D:\\ZIEL", c.Extraction, "PAUSE"}));
        ExpectListsReleased();
    }
}

TEST_F(CommandTest, AListingThatNeverComesAsksAndRetriesAndCancelSkipsTheArchive) {
    // Neither a listing nor an exit code: the command cannot tell a slow archiver from a failed
    // one, so it asks. With an exit code it reports the failure instead and shows no box.
    tasks_.Listing.reset();
    tasks_.ListingExit.reset();
    Run("click 102\nok\nok\nselect 101 X.ARJ\nok\nclick 101\nok\nanswer retry\nanswer cancel\n");
    const Lines boxes = Transcript("messagebox ");
    // The retry looks for the file again and asks a second time without starting another listing,
    // hence two boxes but one batch. The cancel then skips the archive before any picker opens.
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0],
              "messagebox 37 \"Kofra für Windows, V6.0\" \"Datendatei konnte nicht geöffnet "
              "werden.\\rDieser Fehler tritt unter OS2/WARP oder WINDOWS\\rgelegentlich auf.\\r- "
              "Bitte wählen Sie mindestens einmal wiederholen! -\"");
    EXPECT_EQ(Dialogs().back(), "DATEIEN_MASKE_KOMPLETT");
    EXPECT_EQ(tasks_.Batches.size(), 1u);  // the listing only
    ExpectListsReleased();
}

TEST_F(CommandTest, AFailedListingIsReportedAndOffersNoNames) {
    struct Case {
        std::string Radio;
        std::string Archive;
        std::string Fixture;  // what the archiver wrote before it failed
    };
    const Case cases[] = {
        {"101", "A.ZIP", "pkunzip_standin_list.txt"}, {"102", "X.ARJ", "arj_real_v.txt"},
        {"103", "T.LZH", "lharc_standin_v.txt"},      {"104", "T.LZH", "lha_standin_v.txt"},
        {"105", "S.SQZ", "sqz_standin_v.txt"},
    };
    // How the listing ends: its exit code, whether a data file was written, and the reason
    // expected in the message. A code other than 0 counts as failure even when a listing was
    // written; code 0 fails when there is no file.
    struct End {
        std::optional<int> Exit;
        bool WritesListing;
        std::string Why;
    };
    const End ends[] = {
        {9, true, "(Fehlercode 9)."},
        {1, false, "(Fehlercode 1)."},
        {0, false, "(keine Datendatei)."},
    };
    for (const Case& c : cases)
        for (const End& end : ends) {
            SCOPED_TRACE(c.Archive + " " + end.Why);
            // All three records are emptied for each of the 15 runs, since the checks count
            // messages and batches and FirstState takes the first matching state line in the
            // transcript.
            tasks_.Batches.clear();
            messages_.Lines.clear();
            transcript_.str("");
            tasks_.ListingExit = end.Exit;
            tasks_.Listing.reset();
            if (end.WritesListing)
                tasks_.Listing = Slurp(std::filesystem::path(KOFRA_LISTING_DIR) / c.Fixture);
            Run("click " + c.Radio + "\nok\nok\nselect 101 " + c.Archive +
                "\nok\nclick 101\nok\nok\n");
            const std::string report =
                "Das Archiv \"" + c.Archive + "\" ließ sich nicht auflisten "_ansi + end.Why;
            EXPECT_EQ(std::count(messages_.Lines.begin(), messages_.Lines.end(), report), 1);
            // The picker opens as for an empty archive, and nobody is asked to wait longer.
            EXPECT_EQ(Dialogs().back(), "DATEIEN_AUS_ARCHIV_WAEHLEN");
            const std::string members = FirstState("DATEIEN_AUS_ARCHIV_WAEHLEN");
            EXPECT_NE(members.find(R"("101":{"items":[],)"), std::string::npos) << members;
            EXPECT_TRUE(Transcript("messagebox ").empty());
            // Whatever the archiver wrote before it failed must not remain, or part of a listing
            // would pass for the whole.
            EXPECT_EQ(Slurp(Host("C", "KOFRA/{TEMP}TP.DAT")), "");
            EXPECT_EQ(tasks_.Batches.size(), 1u);  // the listing only
            ExpectListsReleased();
        }
}

TEST_F(CommandTest, ADataFileThatCannotGoStartsNoListing) {
    // An earlier archive's names would pass for this archive's listing.
    tasks_.Listing = Slurp(std::filesystem::path(KOFRA_LISTING_DIR) / "lha_standin_v.txt");
    Put("C", "KOFRA/{TEMP}TP.DAT", "ALT.TXT\r\n");
    // Without a write bit the old data file is read-only and the command's attempt to delete it is
    // refused. It must then stop before the listing starts, for ALT.TXT would be offered as a
    // member of T.LZH.
    std::filesystem::permissions(Host("C", "KOFRA/{TEMP}TP.DAT"),
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    Run("click 104\nok\nok\nselect 101 T.LZH\nok\nclick 101\nok\n");
    const std::string report =
        "Die Datendatei \"C:\\KOFRA\\{TEMP}TP.DAT\" läßt sich nicht löschen."_ansi;
    EXPECT_EQ(std::count(messages_.Lines.begin(), messages_.Lines.end(), report), 1);
    EXPECT_TRUE(tasks_.Batches.empty());
    EXPECT_NE(Dialogs().back(), "DATEIEN_AUS_ARCHIV_WAEHLEN");
    ExpectListsReleased();
}

TEST_F(CommandTest, CancelledOrEmptyPickWritesNoExtraction) {
    tasks_.Listing = Slurp(std::filesystem::path(KOFRA_LISTING_DIR) / "lha_standin_v.txt");
    // A name is selected here, but the picker is cancelled; the run below confirms the picker with
    // nothing selected. Each adds its listing batch and nothing more, so the count goes from 1 to
    // 2.
    Run("click 104\nok\nok\nselect 101 T.LZH\nok\nclick 101\nok\nselect 101 BRIEF.TXT\ncancel\n");
    EXPECT_EQ(Dialogs().back(), "DATEIEN_AUS_ARCHIV_WAEHLEN");
    EXPECT_EQ(tasks_.Batches.size(), 1u);
    Run("click 104\nok\nok\nselect 101 T.LZH\nok\nclick 101\nok\nok\n");
    EXPECT_EQ(Dialogs().back(), "DATEIEN_AUS_ARCHIV_WAEHLEN");
    EXPECT_EQ(tasks_.Batches.size(), 2u);
    ExpectListsReleased();
}

TEST_F(CommandTest, ALongListingLineIsShownWholeAndPickedAsItsFirst128Characters) {
    // The closing E tells the two lengths apart: the picker must show all 200 characters, while
    // the call ends after the L and 127 X, without the E.
    const std::string longLine = "L" + std::string(198, 'X') + "E";  // 200 characters
    tasks_.Listing = "SHORT.TXT\r\n" + longLine + "\r\n";
    Run("ok\nok\nselect 101 B.ZIP\nok\nclick 101\nok\nselect 101 " + longLine + "\nok\nok\n");
    const std::string members = FirstState("DATEIEN_AUS_ARCHIV_WAEHLEN");
    EXPECT_NE(members.find("\"" + longLine + "\""), std::string::npos) << members;
    ASSERT_EQ(tasks_.Batches.size(), 2u);
    const Lines calls = Calls(1, "C:\\PACKER");
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0],
              "C:\\PACKER\\PKUNZIP.EXE  -e  B.ZIP  " + longLine.substr(0, 128) + "  D:\\ZIEL\\");
}

TEST_F(CommandTest, AMemberListLongerThanTheListBoxSaysSoInTheMessageWindow) {
    // Four more than the list box takes, which is the 4 in the expected message; the total it
    // names is the full number of members.
    const int members = win::kListBoxMaxItems + 4;
    std::string listing;
    for (int i = 0; i < members; ++i)
        listing += "M" + std::to_string(i) + ".TXT\r\n";
    tasks_.Listing = listing;
    messages_.Lines.clear();
    Run("ok\nok\nselect 101 B.ZIP\nok\nclick 101\nok\ncancel\n");
    EXPECT_EQ(Dialogs().back(), "DATEIEN_AUS_ARCHIV_WAEHLEN");
    const Lines tail(messages_.Lines.end() - 3, messages_.Lines.end());
    EXPECT_EQ(tail, (Lines{"Liste kann wegen Speicherplatzmangel nicht vollständig erstellt "
                           "werden!"_ansi,
                           "Das Archiv enthält "_ansi + std::to_string(members) +
                               " Einträge, 4 werden nicht angezeigt."_ansi,
                           "Das ganze Archiv läßt sich trotzdem entpacken."_ansi}));
    EXPECT_TRUE(Transcript("messagebox ").empty());
    // A list that fits says nothing of the kind.
    messages_.Lines.clear();
    tasks_.Listing = "A.TXT\r\n";
    Run("ok\nok\nselect 101 B.ZIP\nok\nclick 101\nok\ncancel\n");
    EXPECT_EQ(std::count_if(messages_.Lines.begin(), messages_.Lines.end(),
                            [](const std::string& l) { return l.starts_with("Liste kann"); }),
              0);
    ExpectListsReleased();
}

TEST_F(CommandTest, HostileMemberNamesAreListedButLeftOutOfTheBatch) {
    // The heading line must not show up among the members. Of the four names, those with > or |
    // would redirect or pipe the archiver's output if they stood in a batch line, so they are
    // listed but dropped from the call with a message each.
    tasks_.Listing =
        "Listing of archive : C:\\ARCH\\T.LZH\r\n"
        "A.TXT >C:\\KOFRA\\KOFRAGUI.OPT\r\n"
        "X|Y\r\n"
        "100%.TXT\r\n"
        "OK.TXT\r\n";
    // Inside quotes the script reads a doubled backslash as one, so the entry matches the name
    // with single backslashes in the listing.
    Run("click 104\nok\nok\nselect 101 T.LZH\nok\nclick 101\nok\n"
        "select 101 \"A.TXT >C:\\\\KOFRA\\\\KOFRAGUI.OPT\" X|Y 100%.TXT OK.TXT\nok\nok\n");
    const std::string members = FirstState("DATEIEN_AUS_ARCHIV_WAEHLEN");
    EXPECT_NE(members.find(R"(["100%.TXT","A.TXT >C:\\KOFRA\\KOFRAGUI.OPT","OK.TXT","X|Y"])"),
              std::string::npos)
        << members;
    ASSERT_EQ(tasks_.Batches.size(), 2u);
    // The percent sign is doubled because a batch file takes a single one as the start of a
    // variable; 100%%.TXT reaches the archiver as 100%.TXT.
    EXPECT_EQ(tasks_.Batches[1],
              (Lines{"CD D:\\ZIEL", "C:\\PACKER\\LHA.EXE  e  C:\\ARCH\\T.LZH  OK.TXT 100%%.TXT ",
                     "PAUSE"}));
    EXPECT_FALSE(std::filesystem::exists(Host("C", "KOFRA/KOFRAGUI.OPT")));
    int reported = 0;
    for (const auto& line : messages_.Lines)
        reported += line.starts_with("Name enthält unzulässige Zeichen"_ansi);
    EXPECT_EQ(reported, 2);
}

}  // namespace
}  // namespace unpacktest
