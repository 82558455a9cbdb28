// EXE compression: the choice of DIET or LZEXE, one line per file appended to the batch,
// and the fatal stop when the batch file cannot be written.
#include <string>
#include <vector>

#include "pack/exe_compression.h"
#include "pack_world.h"
#include "settings/program_table.h"

namespace packtest {
namespace {

// Calls the EXE compression directly with scripted answers and checks the batch it writes, the
// protocol, the messages and the stored packer choice. SetUp lays out three EXE files and a text
// file and makes their directory current, since the commands carry bare names. Run plays a script
// and fails on an error line in the transcript. The test of the fatal stop calls the function
// itself, because there an exception has to come out.
class ExeTest : public PackWorld {
  protected:
    void SetUp() override {
        PackWorld::SetUp();
        for (const char* name : {"A.EXE", "B.EXE", "C.EXE"})
            Put("C", std::string("DATEN/") + name, "MZ");
        Put("C", "DATEN/LIESMICH.TXT");
        ASSERT_TRUE(fs_->ChDir("C:\\DATEN"));
    }
    void Run(const std::string& script) {
        auto& main = Main(script);
        kofra::ExeCompression(K(), main);
        EXPECT_TRUE(Transcript("error").empty()) << transcript_.str();
    }
    std::vector<std::string> Dialogs() const {
        std::vector<std::string> out;
        for (const auto& l : Transcript("dialog ")) {
            // Skips the seven characters of "dialog " and cuts at the next space, which leaves the
            // dialog's name; without a further space the whole rest is taken.
            const std::string rest = l.substr(7);
            out.push_back(rest.substr(0, rest.find(' ')));
        }
        return out;
    }
};

// With a single packer installed the choice dialog does not open, yet the stored choice still
// becomes 1, the value for LZEXE.
TEST_F(ExeTest, OnlyLzexeNeedsNoChoice) {
    Program(kofra::kLzexe, "C:\\PACKER\\LZEXE.EXE");
    Run("click 998\nselect 101 B.EXE\nok\n");
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"EXE_DATEIEN_WAEHLEN"}));
    EXPECT_EQ(Transcript("help ").size(), 1u);
    EXPECT_TRUE(Transcript("help ")[0].ends_with(" 1 1009"));
    EXPECT_EQ(K().State.ExePackerChoice, 1);
    // The LZEXE line has just the program and the file, without the -G that DIET gets.
    EXPECT_EQ(Batch(), "C:\\PACKER\\LZEXE.EXE B.EXE\r\nPAUSE\r\n");
    EXPECT_EQ(Protocol(), "Datei \"B.EXE\" mit LZEXE komprimiert\r\n");
    ASSERT_GE(messages_.Lines.size(), 1u);
    EXPECT_EQ(messages_.Lines[0], "Befehlszeile \"C:\\PACKER\\LZEXE.EXE B.EXE\" vorbereitet");
}

TEST_F(ExeTest, ListOffersOnlyExeFiles) {
    Program(kofra::kDiet, "C:\\PACKER\\DIET.EXE");
    Run("cancel\n");
    const auto states = Transcript("state EXE_DATEIEN_WAEHLEN ");
    ASSERT_FALSE(states.empty());
    EXPECT_NE(states[0].find("\"items\":[\"A.EXE\",\"B.EXE\",\"C.EXE\"]"), std::string::npos)
        << states[0];
    // Cancelling the list leaves no batch file behind, not even one holding only PAUSE.
    EXPECT_FALSE(BatchExists());
}

TEST_F(ExeTest, BothInstalledAndChoiceCancelledDoesNothing) {
    Program(kofra::kDiet, "C:\\PACKER\\DIET.EXE");
    Program(kofra::kLzexe, "C:\\PACKER\\LZEXE.EXE");
    // An older batch is put in place so that an untouched file can be told from one written anew.
    Put("C", "KOFRA/{TEMP}TP.BAT", "OLD\r\n");
    Run("click 998\nclick 102\ncancel\n");
    EXPECT_EQ(Dialogs(), (std::vector<std::string>{"WELCHER_PACKER_FUER_EXE"}));
    EXPECT_TRUE(Transcript("help ")[0].ends_with(" 1 1008"));
    // The script clicked LZEXE before cancelling; the choice is stored on ok only, so it is still
    // 0.
    EXPECT_EQ(K().State.ExePackerChoice, 0);
    EXPECT_EQ(Batch(), "OLD\r\n");
    EXPECT_TRUE(Transcript("exec ").empty());
}

TEST_F(ExeTest, ThreeFilesWithDiet) {
    Program(kofra::kDiet, "C:\\PACKER\\DIET.EXE");
    Program(kofra::kLzexe, "C:\\PACKER\\LZEXE.EXE");
    // Starts from LZEXE, so that the 0 checked afterwards must come from the click on 101.
    K().State.ExePackerChoice = 1;
    Run("click 101\nok\nselect 101 A.EXE B.EXE C.EXE\nok\n");
    EXPECT_EQ(K().State.ExePackerChoice, 0);
    // The list hands over the last selected name first: A, B, C become the lines C, B, A, and the
    // protocol follows the same order.
    EXPECT_EQ(Batch(),
              "C:\\PACKER\\DIET.EXE -G  C.EXE\r\n"
              "C:\\PACKER\\DIET.EXE -G  B.EXE\r\n"
              "C:\\PACKER\\DIET.EXE -G  A.EXE\r\n"
              "PAUSE\r\n");
    EXPECT_EQ(Protocol(),
              "Datei \"C.EXE\" mit DIET komprimiert\r\n"
              "Datei \"B.EXE\" mit DIET komprimiert\r\n"
              "Datei \"A.EXE\" mit DIET komprimiert\r\n");
    EXPECT_EQ(Transcript("exec ").size(), 1u);
    EXPECT_EQ(K().SelectionList.Count(), 0u);
}

TEST_F(ExeTest, RecordingAMacroLeavesOutPause) {
    Program(kofra::kDiet, "C:\\PACKER\\DIET.EXE");
    K().State.MacroRecording = true;
    // Recording needs both the flag and an open file, as the batch lines are written to the macro
    // too.
    K().State.MacroFile = K().Fs.Open("C:\\KOFRA\\TEST.KFM", dos::OpenMode::kCreate);
    Run("select 101 A.EXE\nok\n");
    // Closed before the host reads the file, so that the comparison sees its full content.
    EXPECT_TRUE(K().State.MacroFile->Close());
    EXPECT_EQ(Batch(), "C:\\PACKER\\DIET.EXE -G  A.EXE\r\n");
    EXPECT_EQ(Slurp(Host("C", "KOFRA/TEST.KFM")), Batch());
}

TEST_F(ExeTest, ChoiceOutOfRangeSkipsEveryName) {
    Program(kofra::kDiet, "C:\\PACKER\\DIET.EXE");
    Program(kofra::kLzexe, "C:\\PACKER\\LZEXE.EXE");
    // Neither 0 nor 1, so no packer matches. The dialog's ok keeps the 7, no name yields a command
    // or a protocol line, and the batch is left with PAUSE alone but is still started once.
    K().State.ExePackerChoice = 7;
    Run("ok\nselect 101 A.EXE B.EXE\nok\n");
    EXPECT_EQ(K().State.ExePackerChoice, 7);
    EXPECT_EQ(Batch(), "PAUSE\r\n");
    EXPECT_FALSE(std::filesystem::exists(Host("C", "KOFRA/PROTOKOL.TXT")));
    EXPECT_EQ(Transcript("exec ").size(), 1u);
    EXPECT_EQ(K().SelectionList.Count(), 0u);
}

TEST_F(ExeTest, UnwritableBatchFileStopsTheProgram) {
    Program(kofra::kDiet, "C:\\PACKER\\DIET.EXE");
    // A directory in the batch file's place can be neither appended to nor created.
    std::filesystem::create_directories(Host("C", "KOFRA/{TEMP}TP.BAT"));
    auto& main = Main("select 101 A.EXE\nok\nanswer ok\n");
    // In this fixture the fatal stop shows up as an exception, so the test can go on and look at
    // what was left behind.
    EXPECT_THROW(kofra::ExeCompression(K(), main), FatalStopped);
    EXPECT_EQ(fatal_.Stops, 1);
    const auto boxes = Transcript("messagebox ");
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0],
              "messagebox 0 \"Kofra für Windows, V6.0\" \"Schwerer Fehler bei Zugriff auf Datei "
              "aufgetreten, Programm angehalten.\"");
    EXPECT_TRUE(Transcript("exec ").empty());
    // No protocol entry may claim a compression whose command never reached the batch.
    EXPECT_FALSE(std::filesystem::exists(Host("C", "KOFRA/PROTOKOL.TXT")));
}

}  // namespace
}  // namespace packtest
