// The convert command through the headless frontend: the refusal, the dialog chain with
// its help topics, what is stored, the batches it ends in (WinExec records them), and the
// cases that end without a batch.
#include <filesystem>
#include <string>
#include <vector>

#include "convert/convert_command.h"
#include "convert_world.h"
#include "settings/program_table.h"

namespace converttest {
namespace {

// Runs the whole convert command from a script of user actions. A test registers the packers,
// calls Run, and then reads the results from the transcript, the batch file, the message window,
// the protocol and the stored state. The script has to follow the order of the dialogs: source
// format, kind, target format (only for a conversion to another format), directory, archives. The
// transcript grows over several runs within a test, so tests that look at a single run empty it
// first.
class CommandTest : public ConvertWorld {
  protected:
    void SetUp() override {
        ConvertWorld::SetUp();
        // Two ARJ archives allow a choice of more than one, and the other names show that the
        // archive list is filtered by the source format.
        for (const char* name : {"TEST.ARJ", "ZWEI.ARJ", "TEST.ZIP", "TEST.LZH", "LIES.TXT"})
            Put("D", std::string("ARCH/") + name);
        // The start directory is not the one with the archives, so the scripts have to go to
        // D:\ARCH themselves unless a test stores another directory.
        K().State.ConvertSourceDir = "C:\\";
    }
    // Adds to the program table without clearing it. The paths in C:\PACKER appear again in the
    // expected batch lines.
    void Programs(const std::vector<kofra::ProgramId>& ids) {
        for (kofra::ProgramId id : ids)
            Program(id, "C:\\PACKER\\" + std::string(kofra::ProgramFileName(id)));
    }
    // Runs the command with the script; every action must be used.
    void Run(const std::string& script) {
        auto& main = Main(script);
        kofra::ConvertCommand(K(), main);
        EXPECT_EQ(Transcript("error").size(), 0u) << transcript_.str();
        // The names are released however the command ended.
        EXPECT_EQ(K().SelectionList.Count(), 0u);
        EXPECT_EQ(K().ArchiveList.Count(), 0u);
        EXPECT_TRUE(K().SelectionList.IsEmpty(0) && K().ArchiveList.IsEmpty(0));
    }
    // The dialogs in the order they were opened, by name: the word after "dialog ", which is 7
    // characters long.
    std::vector<std::string> Dialogs() const {
        std::vector<std::string> out;
        for (const auto& l : Transcript("dialog ")) {
            const std::string rest = l.substr(7);
            out.push_back(rest.substr(0, rest.find(' ')));
        }
        return out;
    }
    // The topic number is the last word of a help line.
    std::vector<std::string> HelpTopics() const {
        std::vector<std::string> out;
        for (const auto& l : Transcript("help "))
            out.push_back(l.substr(l.rfind(' ') + 1));
        return out;
    }
    // The batch lines recorded with each WinExec call, one list per call.
    std::vector<std::vector<std::string>> RecordedBatches() const {
        // An exec line opens a new list, and the lines marked with a bar after it belong to it.
        // This is the way to see several batches of one run, because the batch file itself holds
        // only the last one.
        std::vector<std::vector<std::string>> out;
        for (const auto& l : Transcript()) {
            if (l.starts_with("exec "))
                out.emplace_back();
            else if (l.starts_with("| ") && !out.empty())
                out.back().push_back(l.substr(2));
        }
        return out;
    }
};

// The user's answers from the kind dialog on: the directory and one archive.
std::string ChooseArch(const std::string& archives) {
    // A typed directory needs two OKs: the first goes to the directory, the second accepts it and
    // closes the dialog. An unchanged directory needs only one.
    return "type 100 D:\\ARCH\nok\nok\nselect 101 " + archives + "\nok\n";
}

TEST_F(CommandTest, FewerThanTwoPackersAreRefused) {
    // PKUNZIP and ZIP2EXE do not count for ZIP; only ARJ does.
    Programs({kofra::kPkunzip, kofra::kZip2exe, kofra::kArj});
    EXPECT_FALSE(kofra::ConversionAvailable(K()));
    Run("answer ok\n");
    EXPECT_EQ(Transcript("beep "), (std::vector<std::string>{"beep 48"}));
    EXPECT_EQ(Transcript("messagebox "),
              (std::vector<std::string>{
                  "messagebox 48 \"Kofra für Windows, V6.0\" \"Das Konvertieren von Archiven ist "
                  "im Augenblick nicht möglich.\\r\\rSie benötigen mindestens zwei "
                  "Kompressionsprogramme um Archive\\rkonvertieren zu können. Wählen Sie ggf. "
                  "OPTIONEN/NEU INITIALISIEREN.\""}));
    // The refusal comes before the first dialog, so the script needs no more than the answer to
    // the message box.
    EXPECT_TRUE(Dialogs().empty());
    EXPECT_FALSE(BatchExists());
}

TEST_F(CommandTest, AvailabilityCountsTheFivePackers) {
    struct Case {
        std::vector<kofra::ProgramId> Ids;
        bool Available;
    };
    // Two registered programs are not enough if one of them only unpacks, as with PKZIP and
    // PKUNZIP. The last row has four programs, but only LHA counts.
    const Case cases[] = {
        {{}, false},
        {{kofra::kSqz}, false},
        {{kofra::kPkzip, kofra::kPkunzip}, false},
        {{kofra::kPkzip, kofra::kSqz}, true},
        {{kofra::kLharc, kofra::kLha}, true},
        {{kofra::kUncrush, kofra::kCrush, kofra::kDiet, kofra::kLha}, false},
    };
    for (const auto& c : cases) {
        // Without the reset the programs of earlier rows would add up and the later rows would
        // find enough packers.
        K().Programs.Reset();
        Programs(c.Ids);
        EXPECT_EQ(kofra::ConversionAvailable(K()), c.Available) << c.Ids.size();
    }
}

TEST_F(CommandTest, ArjToZipChainWithHelpTopicsEndsInTheBatch) {
    Programs({kofra::kPkzip, kofra::kPkunzip, kofra::kArj});
    K().SelectionList.Set(5, "ALT");              // left over: emptied before the dialogs
    // Button 998 is pressed before the choice in each dialog, so one run also checks the five help
    // topics and that help leaves the dialog open.
    Run("click 998\nclick 102\nok\n"              // WELCHER_ENTPACKER_FUER_KONVERT: ARJ
        "click 998\nclick 101\nok\n"              // NACH_EXE_ODER_ANDERES: format
        "click 998\nclick 101\nok\n"              // WELCHER_PACKER_FUER_KONVERT: ZIP
        "click 998\ntype 100 D:\\ARCH\nok\nok\n"  // HOLEZUENTPACKPFAD
        "click 998\nselect 101 TEST.ARJ\nok\n");  // ANDERE_ARCHIVE_WAEHLEN
    EXPECT_EQ(Dialogs(),
              (std::vector<std::string>{"WELCHER_ENTPACKER_FUER_KONVERT", "NACH_EXE_ODER_ANDERES",
                                        "WELCHER_PACKER_FUER_KONVERT", "HOLEZUENTPACKPFAD",
                                        "ANDERE_ARCHIVE_WAEHLEN"}));
    EXPECT_EQ(HelpTopics(), (std::vector<std::string>{"1030", "1031", "1032", "1033", "1034"}));
    // Choices are stored counting from 0, while the radio buttons count from 101: button 102 is
    // stored as 1.
    EXPECT_EQ(K().State.ConvertSourceChoice, 1);
    EXPECT_EQ(K().State.ConvertKindChoice, 0);
    EXPECT_EQ(K().State.ConvertTargetChoice, 0);
    EXPECT_EQ(K().State.ConvertSourceDir.Str(), "D:\\ARCH");
    // The batch creates the scratch directory, unpacks into it from the archive's directory, packs
    // from inside it and removes it at the end. The new archive is named by its full path without
    // an extension, because the current directory is by then the scratch directory.
    EXPECT_EQ(Batch(),
              "SET PKTMP=C:\\\r\n"
              "MD C:\\TEMP{KF}\r\n"
              "D:\r\n"
              "CD D:\\ARCH\r\n"
              "C:\\PACKER\\ARJ.EXE  x -v  TEST.ARJ C:\\TEMP{KF}\\  *.*  \r\n"
              "C:\r\n"
              "CD C:\\TEMP{KF}\r\n"
              "C:\\PACKER\\PKZIP.EXE  -A -rp  D:\\ARCH\\TEST *.* \r\n"
              "C:\\KOFRA\\ZAPTREE NO_REQUEST_Q\r\n");
    EXPECT_EQ(Transcript("exec ").size(), 1u);
    // The archive list offered only the source format's archives.
    const auto states = Transcript("state ANDERE_ARCHIVE_WAEHLEN ");
    // The first state shows the list as it was offered, before the script selected anything.
    ASSERT_FALSE(states.empty());
    EXPECT_NE(states.front().find("[\"TEST.ARJ\",\"ZWEI.ARJ\"]"), std::string::npos)
        << states.front();
}

// One conversion with the lines that depend on its formats. The other lines of the batch are the
// same for all rows and are added in the loop.
struct FormatCase {
    const char* Name;
    int Source;  // radio button of the source format
    int Target;  // radio button of the target format
    const char* Archive;
    const char* FirstLine;  // empty: the batch begins with MD
    const char* ExtractLine;
    const char* PackLine;
};

TEST_F(CommandTest, FirstLineAndSwitchesFollowTheFormats) {
    // The SET line appears when ZIP is the source or the target, as the first and last rows show,
    // and is absent in the other four. The unpack switches follow the source format and the pack
    // switches the target.
    const FormatCase cases[] = {
        {"ZIP to SQZ", 101, 105, "TEST.ZIP", "SET PKTMP=C:\\",
         "C:\\PACKER\\PKUNZIP.EXE  -d  TEST.ZIP C:\\TEMP{KF}\\  *.*  ",
         "C:\\PACKER\\SQZ.EXE  A -S  D:\\ARCH\\TEST *.* "},
        {"ARJ to LHA", 102, 104, "TEST.ARJ", "",
         "C:\\PACKER\\ARJ.EXE  x -v  TEST.ARJ C:\\TEMP{KF}\\  *.*  ",
         "C:\\PACKER\\LHA.EXE  A -r -x  D:\\ARCH\\TEST *.* "},
        // Both write .LZH: the files go back into the source archive itself.
        {"LHARC to LHA", 103, 104, "TEST.LZH", "",
         "C:\\PACKER\\LHARC.EXE  e -x  TEST.LZH C:\\TEMP{KF}\\  *.*  ",
         "C:\\PACKER\\LHA.EXE  A -r -x  D:\\ARCH\\TEST *.* "},
        {"LHA to ARJ", 104, 102, "TEST.LZH", "",
         "C:\\PACKER\\LHA.EXE  e -x  TEST.LZH C:\\TEMP{KF}\\  *.*  ",
         "C:\\PACKER\\ARJ.EXE  A -r  D:\\ARCH\\TEST *.* "},
        {"LHA to LHARC", 104, 103, "TEST.LZH", "",
         "C:\\PACKER\\LHA.EXE  e -x  TEST.LZH C:\\TEMP{KF}\\  *.*  ",
         "C:\\PACKER\\LHARC.EXE  A -r  D:\\ARCH\\TEST *.* "},
        {"ARJ to ZIP", 102, 101, "TEST.ARJ", "SET PKTMP=C:\\",
         "C:\\PACKER\\ARJ.EXE  x -v  TEST.ARJ C:\\TEMP{KF}\\  *.*  ",
         "C:\\PACKER\\PKZIP.EXE  -A -rp  D:\\ARCH\\TEST *.* "},
    };
    for (const auto& c : cases) {
        K().Programs.Reset();
        Programs(
            {kofra::kPkzip, kofra::kPkunzip, kofra::kArj, kofra::kLharc, kofra::kLha, kofra::kSqz});
        // The clicks choose the source, then button 101 for another format, then the target. The
        // directory and the archive follow from ChooseArch.
        Run("click " + std::to_string(c.Source) + "\nok\nclick 101\nok\nclick " +
            std::to_string(c.Target) + "\nok\n" + ChooseArch(c.Archive));
        std::vector<std::string> expected;
        if (*c.FirstLine)
            expected.push_back(c.FirstLine);
        // The fixed frame around the two format lines: eight lines, or nine with the SET line.
        // Comparing the whole list also checks the order.
        for (std::string l :
             {std::string("MD C:\\TEMP{KF}"), std::string("D:"), std::string("CD D:\\ARCH"),
              std::string(c.ExtractLine), std::string("C:"), std::string("CD C:\\TEMP{KF}"),
              std::string(c.PackLine), std::string("C:\\KOFRA\\ZAPTREE NO_REQUEST_Q")})
            expected.push_back(l);
        EXPECT_EQ(BatchLines(), expected) << c.Name;
    }
}

TEST_F(CommandTest, SourceExcludedInTheTargetDialogButAccepted) {
    Programs({kofra::kPkzip, kofra::kPkunzip, kofra::kArj});
    // A value different from the one clicked, so the check below shows that the dialog really
    // stored its choice.
    K().State.ConvertTargetChoice = 3;
    // ARJ to ARJ: offered as not available, still accepted, and nothing is converted.
    Run("click 102\nok\nok\nclick 102\nok\n" + ChooseArch("TEST.ARJ"));
    EXPECT_EQ(K().State.ConvertTargetChoice, 1);
    const auto states = Transcript("state WELCHER_PACKER_FUER_KONVERT ");
    ASSERT_GE(states.size(), 2u);
    // The last state is the one after the click on ARJ. State lines double each backslash, which
    // is why the searched path has two of them between its parts.
    EXPECT_EQ(states.back().find("C:\\\\PACKER\\\\ARJ.EXE"), std::string::npos) << states.back();
    EXPECT_EQ(Dialogs().back(), "ANDERE_ARCHIVE_WAEHLEN");
    // The command goes through all the dialogs and only then does nothing: no batch, no start, no
    // protocol entry.
    EXPECT_TRUE(Transcript("exec ").empty());
    EXPECT_FALSE(BatchExists());
    EXPECT_TRUE(ProtocolLines().empty());
}

TEST_F(CommandTest, SelfExtractingConversionsOneBatchPerArchive) {
    Programs({kofra::kPkzip, kofra::kPkunzip, kofra::kZip2exe, kofra::kArj, kofra::kLha});
    Run("click 101\nok\nclick 102\nok\n" + ChooseArch("TEST.ZIP"));
    // A self-extracting archive has no target format, so the dialog for it is left out of the
    // chain.
    EXPECT_EQ(Dialogs(),
              (std::vector<std::string>{"WELCHER_ENTPACKER_FUER_KONVERT", "NACH_EXE_ODER_ANDERES",
                                        "HOLEZUENTPACKPFAD", "ANDERE_ARCHIVE_WAEHLEN"}));
    EXPECT_EQ(Batch(), "C:\\PACKER\\ZIP2EXE.EXE   TEST.ZIP\r\n");
    EXPECT_EQ(K().State.ConvertKindChoice, 1);

    // Two ARJ archives: two batches, each with its own archive, in list order.
    transcript_.str("");
    Run("click 102\nok\nclick 102\nok\n" + ChooseArch("TEST.ARJ ZWEI.ARJ"));
    const auto batches = RecordedBatches();
    ASSERT_EQ(batches.size(), 2u);
    // ZWEI.ARJ is converted first, although the script names TEST.ARJ first.
    EXPECT_EQ(batches[0], (std::vector<std::string>{"C:\\PACKER\\ARJ.EXE  y -je  ZWEI.ARJ"}));
    EXPECT_EQ(batches[1], (std::vector<std::string>{"C:\\PACKER\\ARJ.EXE  y -je  TEST.ARJ"}));

    Run("click 104\nok\nclick 102\nok\n" + ChooseArch("TEST.LZH"));
    // The batch file is written anew for each conversion, so nothing of the ARJ batches is left in
    // it.
    EXPECT_EQ(Batch(), "C:\\PACKER\\LHA.EXE  s /x  TEST.LZH\r\n");
}

// PKZIP and ARJ make conversion available, so the command starts and all the dialogs pass. The
// missing ZIP2EXE shows only at the end, as lines in the message window and not as a message box.
TEST_F(CommandTest, SelfExtractingZipWithoutZip2exeWritesNothing) {
    Programs({kofra::kPkzip, kofra::kPkunzip, kofra::kArj});
    Run("click 101\nok\nclick 102\nok\n" + ChooseArch("TEST.ZIP"));
    EXPECT_FALSE(BatchExists());
    EXPECT_TRUE(Transcript("exec ").empty());
    EXPECT_EQ(messages_.Lines, (std::vector<std::string>{
                                   "** FEHLER **",
                                   "Das Programm ZIP2EXE ist nicht verzeichnet. Bitte wählen Sie "
                                   "OPTIONEN/NEU INITIALISIEREN"_ansi}));
}

TEST_F(CommandTest, CancelsAndUnknownKindsEndWithoutABatch) {
    Programs({kofra::kPkzip, kofra::kPkunzip, kofra::kArj});
    // Kind is the stored choice before the run. With 1 the target dialog is skipped, so the script
    // goes from the kind dialog straight to the directory.
    struct Case {
        const char* Name;
        std::uint16_t Kind;
        std::string Script;
        const char* LastDialog;
    };
    const Case cases[] = {
        {"source", 0, "cancel\n", "WELCHER_ENTPACKER_FUER_KONVERT"},
        {"kind", 0, "ok\ncancel\n", "NACH_EXE_ODER_ANDERES"},
        {"target", 0, "ok\nok\ncancel\n", "WELCHER_PACKER_FUER_KONVERT"},
        {"directory", 1, "click 102\nok\nok\ncancel\n", "HOLEZUENTPACKPFAD"},
        {"archives", 1, "click 102\nok\nok\ntype 100 D:\\ARCH\nok\nok\ncancel\n",
         "ANDERE_ARCHIVE_WAEHLEN"},
        {"none chosen", 1, "click 102\nok\nok\ntype 100 D:\\ARCH\nok\nok\nok\n",
         "ANDERE_ARCHIVE_WAEHLEN"},
        // A kind from saved options that names nothing ends after its dialog.
        {"kind 7", 7, "ok\nok\n", "NACH_EXE_ODER_ANDERES"},
    };
    for (const auto& c : cases) {
        // Set for each row, because an earlier run may have stored another kind.
        K().State.ConvertKindChoice = c.Kind;
        // Without this, Dialogs().back() could show a dialog of an earlier row and hide a run that
        // opened none.
        transcript_.str("");
        Run(c.Script);
        EXPECT_EQ(Dialogs().back(), c.LastDialog) << c.Name;
        EXPECT_TRUE(Transcript("exec ").empty()) << c.Name;
        EXPECT_FALSE(BatchExists()) << c.Name;
    }
    // The unknown kind stays as it was: the dialog was accepted without a click and does not
    // correct the value.
    EXPECT_EQ(K().State.ConvertKindChoice, 7);
}

TEST_F(CommandTest, StoredDirectoryIsTheStartAndAcceptedOneIsKept) {
    Programs({kofra::kPkzip, kofra::kPkunzip, kofra::kArj});
    K().State.ConvertSourceDir = "D:\\ARCH\\";  // shortened once, as stored directories are
    K().State.ConvertKindChoice = 1;
    // The third OK accepts the stored directory as it stands. That TEST.ARJ can then be selected
    // shows that the dialog really began in D:\ARCH.
    Run("click 102\nok\nok\nok\nselect 101 TEST.ARJ\nok\n");
    EXPECT_EQ(K().State.ConvertSourceDir.Str(), "D:\\ARCH");
    EXPECT_EQ(Batch(), "C:\\PACKER\\ARJ.EXE  y -je  TEST.ARJ\r\n");
}

// A conversion packs all the scratch directory holds, and only ZAPTREE clears it: without
// ZAPTREE, or with the directory still there, nothing is written for any chosen archive,
// and what the directory holds stays.
TEST_F(CommandTest, NoBatchWithoutZaptreeOrWithTheScratchDirLeftOver) {
    // The text names ZWEI.ARJ, since that archive comes first when both are chosen.
    const std::vector<std::string> leftOver = {
        "** FEHLER **", "C:\\TEMP{KF} besteht bereits, wohl von einer abgebrochenen Konvertierung.",
        "Archiv \"ZWEI.ARJ\" wird nicht konvertiert, damit keine fremden Dateien hineingelangen.",
        "Bitte löschen Sie C:\\TEMP{KF} (z.B. mit ZAPTREE) und konvertieren Sie dann erneut."_ansi};
    struct Case {
        const char* Name;
        bool WithZaptree;
        const char* ScratchFile;  // made before the command; empty: none
        std::vector<std::string> Messages;
    };
    const Case cases[] = {
        {"ZAPTREE missing",
         false,
         "",
         {"** FEHLER **", "Das Programm ZAPTREE.EXE fehlt im Programmverzeichnis C:\\KOFRA\\.",
          "Ohne ZAPTREE bliebe C:\\TEMP{KF} nach der Konvertierung zurück. Es wird nicht "
          "konvertiert."_ansi}},
        {"scratch directory left over", true, "TEMP{KF}/FREMD.TXT", leftOver},
        {"a file of that name", true, "TEMP{KF}", leftOver},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Each row needs fresh drives and lists. The first SetUp and the last TearDown are made by
        // googletest, so this pair in between keeps them balanced.
        TearDown();
        SetUp();
        Programs({kofra::kPkzip, kofra::kPkunzip, kofra::kArj});
        // The fixture provides ZAPTREE.EXE, so the row without it has to take it away.
        if (!c.WithZaptree)
            std::filesystem::remove(Host("C", "KOFRA/ZAPTREE.EXE"));
        // A path below TEMP{KF} creates the directory with a file in it. The name alone creates a
        // plain file, which blocks the conversion just the same.
        if (*c.ScratchFile)
            Put("C", c.ScratchFile, "aus einem anderen Archiv");
        // Only lines written by the command itself are to be compared below.
        messages_.Lines.clear();
        // The first archive in the list is refused, and with it the second.
        Run("click 102\nok\nclick 101\nok\nclick 101\nok\n" + ChooseArch("TEST.ARJ ZWEI.ARJ"));
        EXPECT_FALSE(BatchExists());
        EXPECT_TRUE(Transcript("exec ").empty());
        // The comparison is exact, so it also shows that the refusal is reported once and not
        // repeated for the second archive.
        EXPECT_EQ(messages_.Lines, c.Messages);
        EXPECT_TRUE(ProtocolLines().empty());  // nothing was converted
        if (*c.ScratchFile) {
            // The leftover file must keep its contents: the command neither clears the directory
            // nor unpacks into it.
            EXPECT_EQ(Slurp(Host("C", c.ScratchFile)), "aus einem anderen Archiv");
        }
    }
}

// The batch calls ZAPTREE by its name alone, so a ZAPTREE.COM does as well.
TEST_F(CommandTest, ZaptreeAsComDoes) {
    // With the EXE gone, only the COM file can satisfy the check for ZAPTREE.
    std::filesystem::remove(Host("C", "KOFRA/ZAPTREE.EXE"));
    Put("C", "KOFRA/ZAPTREE.COM", "program");
    Programs({kofra::kPkzip, kofra::kPkunzip, kofra::kArj});
    Run("click 102\nok\nclick 101\nok\nclick 101\nok\n" + ChooseArch("TEST.ARJ"));
    EXPECT_EQ(Transcript("exec ").size(), 1u);
    // The line is the same as with the EXE, since it names no extension.
    EXPECT_EQ(BatchLines().back(), "C:\\KOFRA\\ZAPTREE NO_REQUEST_Q");
}

}  // namespace
}  // namespace converttest
