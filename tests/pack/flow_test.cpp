// The pack command's dialog chain through the headless frontend: which dialogs open, with
// which help topics, what is stored when, and the batch it ends in.
#include <string>
#include <vector>

#include "pack/pack_command.h"
#include "pack_world.h"
#include "settings/program_table.h"

namespace packtest {
namespace {

// Runs PackCommand in-process on a scripted window and follows its chain of dialogs through the
// transcript. Run feeds the answers, Dialogs and HelpTopics read back what was opened, and the
// batch helpers show the commands it ended in. The context's State carries choices into the
// dialogs and results out of them, so tests preset it to steer the chain and check it to see when
// a value is stored. Packers are only registered by path here and no archive is made.
class FlowTest : public PackWorld {
  protected:
    void SetUp() override {
        // Comes first, because the files, program entries and State below belong to the world and
        // context of the base class.
        PackWorld::SetUp();
        Put("C", "DATEN/BRIEF.TXT");
        Put("C", "DATEN/TABELLE.XLS");
        std::filesystem::create_directories(Host("D", "ARCHIV"));
        // DIET and LZEXE are left out, so the dialog for the kind of files is skipped unless a
        // test registers one of them.
        Program(kofra::kPkzip, "C:\\PACKER\\PKZIP.EXE");
        Program(kofra::kZip2exe, "C:\\PACKER\\ZIP2EXE.EXE");
        Program(kofra::kArj, "C:\\PACKER\\ARJ.EXE");
        Program(kofra::kCrush, "C:\\PACKER\\CRUSH.EXE");
        K().State.PackSourceDir = "C:\\DATEN";
    }
    // Runs the command with the script; every action must be used.
    void Run(const std::string& script) {
        auto& main = Main(script);
        kofra::PackCommand(K(), main);
        // A script that does not fit the dialogs shows up as an error line, which is why this
        // check follows each run and prints the transcript.
        EXPECT_EQ(Transcript("error").size(), 0u) << transcript_.str();
    }
    // The dialogs opened, in order.
    std::vector<std::string> Dialogs() const {
        std::vector<std::string> out;
        for (const auto& l : Transcript("dialog ")) {
            // Drops the seven characters of "dialog " and then cuts at the next blank, so the
            // title after the name is left off.
            const std::string rest = l.substr(7);
            out.push_back(rest.substr(0, rest.find(' ')));
        }
        return out;
    }
    // The help topics asked for, in order.
    std::vector<std::string> HelpTopics() const {
        std::vector<std::string> out;
        // The topic is the last word of the line, whatever stands before it.
        for (const auto& l : Transcript("help "))
            out.push_back(l.substr(l.rfind(' ') + 1));
        return out;
    }
    // The state line of the last opening of a dialog.
    std::string FirstState(const std::string& name) const {
        // The blank after the name keeps a dialog whose name merely begins the same from matching.
        const auto states = Transcript("state " + name + " ");
        // With no such line the empty string lets the caller's search fail in the ordinary way,
        // instead of reading from an empty list.
        return states.empty() ? std::string() : states.front();
    }
};

// The user's answers, one dialog per line.
const char* kTargetArchiv =
    "type 100 D:\\ARCHIV\nok\nok\n"  // HOLENACHPACKPFAD: move, then accept
    "type 100 SICHER\nok\n";         // ARCHIV_NAME_LESEN

TEST_F(FlowTest, PickedFilesChainWithHelpTopicsEndsInThePkzipBatch) {
    // Brings in WELCHEDATENPACKEN, so this test passes through eight dialogs rather than seven.
    Program(kofra::kDiet, "C:\\PACKER\\DIET.EXE");
    // Each dialog is first asked for help with 998, which must leave it open for the real answer.
    // The last click, 102, adds the second half of the batch: it changes to the target folder,
    // because ZIP2EXE is given the bare name SICHER, and then deletes the ZIP.
    Run(
        std::string("click 998\nok\n"                                    // HOLEZUPACKPFAD
                    "click 998\nclick 101\nok\n"                         // WELCHEDATENPACKEN
                    "click 998\nclick 101\nok\n"                         // WAEHLEN_MASKE_VERZ
                    "click 998\nselect 101 BRIEF.TXT TABELLE.XLS\nok\n"  // ANDERE_DATEIEN
                    "click 998\nclick 101\nok\n"                // WELCHER_PACKER_FUER_ANDERE
                    "click 998\ntype 100 D:\\ARCHIV\nok\nok\n"  // HOLENACHPACKPFAD
                    "click 998\ntype 100 SICHER\nok\n"          // ARCHIV_NAME_LESEN
                    "click 998\nclick 102\nok\n"));             // PKZIP_PACKOPTIONEN
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"HOLEZUPACKPFAD", "WELCHEDATENPACKEN",
                                                   "WAEHLEN_MASKE_VERZ", "ANDERE_DATEIEN_WAEHLEN",
                                                   "WELCHER_PACKER_FUER_ANDERE", "HOLENACHPACKPFAD",
                                                   "ARCHIV_NAME_LESEN", "PKZIP_PACKOPTIONEN"}));
    EXPECT_EQ(HelpTopics(), (std::vector<std::string>{"1006", "1007", "1010", "1011", "1012",
                                                      "1013", "1014", "1015"}));
    // The list hands the names over last selected first.
    EXPECT_EQ(Batch(),
              "SET PKTMP=C:\\\r\n"
              "C:\r\n"
              "CD C:\\DATEN\r\n"
              "C:\\PACKER\\PKZIP.EXE  -A D:\\ARCHIV\\SICHER TABELLE.XLS BRIEF.TXT \r\n"
              "D:\r\n"
              "CD D:\\ARCHIV\r\n"
              "C:\\PACKER\\ZIP2EXE.EXE SICHER\r\n"
              "DEL SICHER.ZIP\r\n"
              "PAUSE\r\n");
    EXPECT_EQ(Transcript("exec ").size(), 1u);
    EXPECT_EQ(K().State.PackSourceDir.Str(), "C:\\DATEN");
    EXPECT_EQ(K().State.ArchiveName.Str(), "SICHER");
    // Button 102 set the second word; the options are kept for the next pack.
    EXPECT_EQ(K().State.PackOptions[kofra::kPkzipOptions].Words,
              (std::array<std::uint16_t, 4>{0, 1, 0, 0}));
    // The picked names must not linger, or the next pack would start with them.
    EXPECT_EQ(K().SelectionList.Count(), 0u);
}

TEST_F(FlowTest, WithoutDietOrLzexeTheKindDialogIsSkipped) {
    // A value other than 0, so that the reset is visible: a skipped dialog must not leave an old
    // choice in force.
    K().State.PackKindChoice = 1;
    // There is no answer for the kind dialog; if it opened, it would take the cancel meant for the
    // next one.
    Run("ok\ncancel\n");  // HOLEZUPACKPFAD, then WAEHLEN_MASKE_VERZ cancelled
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"HOLEZUPACKPFAD", "WAEHLEN_MASKE_VERZ"}));
    EXPECT_EQ(K().State.PackKindChoice, 0);
    EXPECT_FALSE(BatchExists());
}

TEST_F(FlowTest, CrushIsRefusedForPickedFiles) {
    // Preselects picked files, so a plain ok is enough in WAEHLEN_MASKE_VERZ.
    K().State.PackSelectChoice = 0;
    Run("ok\nok\nselect 101 BRIEF.TXT\nok\n"
        "click 106\nok\ncancel\n");  // OK with CRUSH does nothing; cancel ends
    const auto ends = Transcript("end WELCHER_PACKER_FUER_ANDERE");
    // One end line with result 0 shows that the ok did not close the dialog and that it was the
    // cancel that did.
    ASSERT_EQ(ends.size(), 1u);
    EXPECT_EQ(ends[0], "end WELCHER_PACKER_FUER_ANDERE 0");
    EXPECT_EQ(Dialogs().back(), "WELCHER_PACKER_FUER_ANDERE");
    EXPECT_FALSE(BatchExists());
    // The click on 106 is not stored, since the dialog was never accepted.
    EXPECT_EQ(K().State.PackerChoice, 0);
    // BRIEF.TXT had already been picked, so the list has to be emptied on this way out too.
    EXPECT_EQ(K().SelectionList.Count(), 0u);
}

TEST_F(FlowTest, MaskWithCrushPacksTheMaskWithoutRecursion) {
    // Preselects the mask, which opens DATEI_MASKE_LESEN in place of the file list.
    K().State.PackSelectChoice = 1;
    Run(std::string("ok\nok\n"                         // source, WAEHLEN_MASKE_VERZ (mask)
                    "click 998\ntype 100 *.DOC\nok\n"  // DATEI_MASKE_LESEN
                    "click 106\nok\n") +
        kTargetArchiv + "click 998\nclick 103\nok\n");  // CRUSH_PACKOPTIONEN with ARJ
    EXPECT_EQ(Dialogs().back(), "CRUSH_PACKOPTIONEN");
    EXPECT_EQ(HelpTopics(), (std::vector<std::string>{"1017", "1016"}));
    EXPECT_EQ(K().State.FileMask.Str(), "*.DOC");
    // Button 106 is stored as 5. Unlike with picked files, CRUSH is accepted here.
    EXPECT_EQ(K().State.PackerChoice, 5);
    const auto lines = BatchLines();
    // Fatal, because the lines are read by index below.
    ASSERT_EQ(lines.size(), 8u);
    // PATH is set before the CRUSH line, so programs in the packers' folder can be found while it
    // runs.
    EXPECT_EQ(lines[3], "SET PATH=C:\\PACKER\\");
    // Button 103 gives -j; a mask in one folder brings no -r.
    EXPECT_EQ(lines[4], "C:\\PACKER\\CRUSH.EXE  -j D:\\ARCHIV\\SICHER *.DOC");
}

TEST_F(FlowTest, WholeTreePacksAllFilesRecursively) {
    // Preselects the whole tree, which adds the question ALLE_ODER_MASKE.
    K().State.PackSelectChoice = 2;
    Run(std::string("ok\nok\n"                    // source, WAEHLEN_MASKE_VERZ (tree)
                    "click 998\nclick 101\nok\n"  // ALLE_ODER_MASKE: all files
                    "click 102\nok\n") +          // ARJ
        kTargetArchiv +
        "ok\n");  // ARJ_PACKOPTIONEN
    EXPECT_EQ(Dialogs(),
              (std::vector<std::string>{"HOLEZUPACKPFAD", "WAEHLEN_MASKE_VERZ", "ALLE_ODER_MASKE",
                                        "WELCHER_PACKER_FUER_ANDERE", "HOLENACHPACKPFAD",
                                        "ARCHIV_NAME_LESEN", "ARJ_PACKOPTIONEN"}));
    EXPECT_EQ(HelpTopics(), (std::vector<std::string>{"1018"}));
    const auto lines = BatchLines();
    ASSERT_EQ(lines.size(), 4u);
    // "All files" becomes the mask *.* and the tree becomes -r, so no file names need to be
    // collected.
    EXPECT_EQ(lines[2], "C:\\PACKER\\ARJ.EXE  A  -r D:\\ARCHIV\\SICHER *.* ");
    EXPECT_EQ(K().SelectionList.Count(), 0u);
}

TEST_F(FlowTest, TreeWithMaskPacksTheMaskRecursivelyAndCrushIsAllowed) {
    K().State.PackSelectChoice = 2;
    // Saved options, to show that a plain ok in the options dialog takes them over without a
    // click.
    K().State.PackOptions[kofra::kCrushOptions].Words = {0, 1, 0, 0};
    Run(std::string("ok\nok\n"
                    "click 102\nok\n"       // ALLE_ODER_MASKE: a mask
                    "type 100 *.TXT\nok\n"  // DATEI_MASKE_LESEN
                    "click 106\nok\n") +    // CRUSH
        kTargetArchiv +
        "ok\n");  // CRUSH_PACKOPTIONEN as it is
    const auto lines = BatchLines();
    ASSERT_EQ(lines.size(), 8u);
    // The typed mask and -r come together here, while the preset second word brings no -j.
    EXPECT_EQ(lines[4], "C:\\PACKER\\CRUSH.EXE  -r D:\\ARCHIV\\SICHER *.TXT");
    EXPECT_EQ(K().State.FileMask.Str(), "*.TXT");
}

TEST_F(FlowTest, CancellingTheOptionsKeepsTargetAndName) {
    K().State.PackSelectChoice = 1;
    // Old values that differ from the typed ones, so that it shows whether they were overwritten.
    K().State.PackTargetDir = "C:\\";
    K().State.ArchiveName = "ALT";
    Run(std::string("ok\nok\ntype 100 *.TXT\nok\nclick 101\nok\n") + kTargetArchiv +
        "click 101\ncancel\n");  // PKZIP_PACKOPTIONEN: a click, then Abbruch
    EXPECT_FALSE(BatchExists());
    EXPECT_TRUE(Transcript("exec ").empty());
    // Target and name were stored when the name dialog was accepted, and a later cancel does not
    // take them back.
    EXPECT_EQ(K().State.PackTargetDir.Str(), "D:\\ARCHIV");
    EXPECT_EQ(K().State.ArchiveName.Str(), "SICHER");
    // The click on 101 was made but not accepted, so the options keep their zeros.
    EXPECT_EQ(K().State.PackOptions[kofra::kPkzipOptions].Words,
              (std::array<std::uint16_t, 4>{0, 0, 0, 0}));
}

TEST_F(FlowTest, NameCancelledStoresNoTarget) {
    K().State.PackSelectChoice = 1;
    K().State.PackTargetDir = "C:\\";
    Run("ok\nok\ntype 100 *.TXT\nok\nclick 101\nok\n"
        "type 100 D:\\ARCHIV\nok\nok\ncancel\n");
    // The target dialog was accepted with D:\ARCHIV, yet the folder is stored only together with
    // the name.
    EXPECT_EQ(K().State.PackTargetDir.Str(), "C:\\");
    EXPECT_EQ(Dialogs().back(), "ARCHIV_NAME_LESEN");
}

// The saved target without its trailing backslash is stored and the target dialog opens
// there; one that is gone, or none saved, opens it in the source directory.
TEST_F(FlowTest, SavedTargetIsShortenedAndOpensTheTargetDialog) {
    struct Case {
        std::string Saved, Stored, OpensIn;
    };
    // OpensIn is written as the state line shows it, in small letters and with doubled
    // backslashes. The second case still stores the shortened path although the folder is gone;
    // only the place where the dialog opens falls back to the source.
    const Case cases[] = {
        {"D:\\ARCHIV\\", "D:\\ARCHIV", "d:\\\\archiv"},
        {"D:\\FEHLT\\", "D:\\FEHLT", "c:\\\\daten"},
        {"", "", "c:\\\\daten"},  // the first run
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Saved);
        // Clears the previous round, otherwise FirstState would find the dialog line of an earlier
        // case.
        ForgetRun();
        K().State.PackSelectChoice = 1;
        K().State.PackTargetDir = c.Saved;
        Run("ok\nok\ntype 100 *.TXT\nok\nclick 101\nok\ncancel\n");  // cancel HOLENACHPACKPFAD
        EXPECT_EQ(K().State.PackTargetDir.Str(), c.Stored);
        // Control 101 shows the current folder, so its text in the state line tells where the
        // dialog opened.
        EXPECT_NE(FirstState("HOLENACHPACKPFAD").find("\"101\":\"" + c.OpensIn + "\""),
                  std::string::npos)
            << FirstState("HOLENACHPACKPFAD");
    }
}

TEST_F(FlowTest, SourceIsStoredOnlyOnOk) {
    Put("C", "ANDERS/X.TXT");
    // The first ok only moves to the folder, so the cancel still meets the source dialog and the
    // move is lost.
    Run("type 100 C:\\ANDERS\nok\ncancel\n");  // moves, then Abbruch
    EXPECT_EQ(K().State.PackSourceDir.Str(), "C:\\DATEN");
    // Here the second ok accepts the folder. The source is stored at that point, and cancelling
    // the following dialog does not undo it.
    Run("type 100 C:\\ANDERS\nok\nok\ncancel\n");  // moves, accepts, cancels the next
    EXPECT_EQ(K().State.PackSourceDir.Str(), "C:\\ANDERS");
}

TEST_F(FlowTest, EmptyPickOrEmptyMaskEndsSilently) {
    K().State.PackSelectChoice = 0;
    // The third ok accepts the file list with nothing picked; the chain ends there without asking
    // for a packer.
    Run("ok\nok\nok\n");  // ANDERE_DATEIEN_WAEHLEN with nothing selected
    EXPECT_EQ(Dialogs().back(), "ANDERE_DATEIEN_WAEHLEN");
    EXPECT_TRUE(Transcript("messagebox").empty());
    EXPECT_FALSE(BatchExists());
}

}  // namespace
}  // namespace packtest
