// The builder protocol and RunBatch: echo lines, the PAUSE rule, start errors, the macro copy.
#include "batch/batch_runner.h"

#include "batch/batch_script.h"
#include "batch_world.h"

namespace {

using kofra::BatchScript;

// Writes a small batch through BatchScript, starts it with RunBatch and compares three results:
// the batch file, the message window and the macro file. WriteBatch leaves the finished file in
// the program directory, where RunBatch picks it up. Play must come first, because it sets up the
// window system and decides how WinExec answers. Whether a macro is being recorded when the batch
// is written and run decides if PAUSE goes into the batch and if its lines are copied to the
// macro.
class BatchRunner : public BatchWorld {
  protected:
    // A pack-like batch as a builder writes it.
    void WriteBatch() {
        // Open, the lines, then Close: the script is closed before the caller runs the batch.
        BatchScript script(K());
        script.Open();
        script.WriteLine("SET PKTMP=C:\\");
        script.WriteLine("C:");
        script.WriteLine("CD C:\\DATEN");
        // Has an effect only when no macro is being recorded, so the same builder yields three
        // lines while recording and four otherwise.
        script.WritePause();
        script.Close();
    }
    void StartMacro() {
        // The flag and the open file belong together; EndMacro takes both back, so that the next
        // case starts without a recording.
        K().State.MacroRecording = true;
        K().State.MacroFile = K().Fs.Open("C:\\KOFRA\\TEST.KFM", dos::OpenMode::kCreate);
        ASSERT_TRUE(K().State.MacroFile);
        // A line that is there before the batch runs. The tests expect it to stay, with the batch
        // lines after it or nothing.
        ASSERT_TRUE(K().State.MacroFile->WriteLine("Test@ECHO OFF"));
    }
    std::string EndMacro() {
        // Closed before the file is read back, so that the comparison sees all that was written.
        EXPECT_TRUE(K().State.MacroFile->Close());
        K().State.MacroFile.reset();
        K().State.MacroRecording = false;
        return ReadFile("KOFRA/TEST.KFM");
    }

    const std::string kRunLine = "Batchdatei \"C:\\KOFRA\\{TEMP}TP.BAT\" ausgeführt."_ansi;
    // The echoes of the lines from WriteBatch, in order. PAUSE is missing because it is written
    // without an echo.
    const std::vector<std::string> kEchoes = {"Befehlszeile \"SET PKTMP=C:\\\" vorbereitet",
                                              "Befehlszeile \"C:\" vorbereitet",
                                              "Befehlszeile \"CD C:\\DATEN\" vorbereitet"};
};

TEST_F(BatchRunner, StartErrorShowsItsTextAndRecordsNothing) {
    struct Case {
        unsigned code;
        std::optional<std::string> text;
    } cases[] = {
        {0, "Zuwenig freier Speicher oder beschädigte Datei"_ansi},
        {2, "Datei nicht gefunden"_ansi},
        {5,
         "Unzulässiger Versuch einen Task dynamisch einzubinden (Fehler bei gemeinsamen "
         "Zugriff)."_ansi},
        {11, "Ungültige \"EXE\"-Datei"_ansi},
        {20, "Die \"DYNAMIC-LINK-LIBARY (DLL)\"-Datei war fehlerhaft"_ansi},
        {21, "Die Anwendung benötigt 32-BIT Erweiterungen"_ansi},
        {1, std::nullopt},
        {4, std::nullopt},
        {17, std::nullopt},
        {31, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        text_ = crt::CrtWindow();
        // kFixed makes the start answer with the code of the case, so each start error can be
        // played without a real failure.
        Play("", win::ExecMode{win::ExecMode::kFixed, c.code});
        StartMacro();
        WriteBatch();
        kofra::RunBatch(K(), *app_);
        std::vector<std::string> expected = kEchoes;
        for (std::string line :
             {std::string(), kRunLine, std::string(), std::string(), "Fehler aufgetreten!"_ansi})
            expected.push_back(line);
        // A code without a text of its own, such as 1 or 31, ends with the general error line.
        if (c.text)
            expected.push_back(*c.text);
        EXPECT_EQ(Messages(), expected);
        // Only the line from StartMacro is there: the batch lines are copied after a successful
        // start, so a batch that did not run leaves no trace in the macro.
        EXPECT_EQ(EndMacro(), "Test@ECHO OFF\r\n");
    }
}

TEST_F(BatchRunner, StartedWhileRecordingCopiesEveryLineWithoutPause) {
    Play("", win::ExecMode{win::ExecMode::kRecord});
    StartMacro();
    WriteBatch();
    kofra::RunBatch(K(), *app_);
    // No PAUSE at the end, because a macro was being recorded when WritePause was called.
    EXPECT_EQ(ReadFile("KOFRA/{TEMP}TP.BAT"), "SET PKTMP=C:\\\r\nC:\r\nCD C:\\DATEN\r\n");
    EXPECT_EQ(EndMacro(), "Test@ECHO OFF\r\nSET PKTMP=C:\\\r\nC:\r\nCD C:\\DATEN\r\n");
    std::vector<std::string> expected = kEchoes;
    for (std::string line : {std::string(), kRunLine, std::string()})
        expected.push_back(line);
    EXPECT_EQ(Messages(), expected);
    // The transcript doubles the backslashes. The last number is the result of the start, 33,
    // which is above the range of error codes.
    EXPECT_EQ(Lines("exec "),
              std::vector<std::string>{"exec \"C:\\\\KOFRA\\\\{TEMP}TP.BAT\" 5 33"});
}

// A macro file that takes `room` lines and then no more, as on a full disk.
class FullMacroFile : public dos::File {
  public:
    FullMacroFile(int room, bool flushes) : room_(room), flushes_(flushes) {}
    bool ReadLine(std::string&, std::size_t) override { return false; }
    bool Eof() override { return true; }
    // WriteLine and WriteWord also pass through here, so each uses up room. With room 1 the first
    // write succeeds and every later one fails, as the count only goes on falling.
    bool Write(std::string_view) override { return room_-- > 0; }
    bool WriteLine(std::string_view text) override { return Write(text); }
    std::size_t ReadBlock(char*, std::size_t) override { return 0; }
    bool ReadWord(std::uint16_t&) override { return false; }
    bool WriteWord(std::uint16_t) override { return Write({}); }
    // Set apart from the room, so that a file can accept all lines and still fail when they are
    // flushed.
    bool Flush() override { return flushes_; }
    bool Close() override { return true; }

  private:
    int room_;
    bool flushes_;
};

TEST_F(BatchRunner, MacroFileThatLosesLinesIsReported) {
    const std::string lost = "Die Makrodatei \"C:\\KOFRA\\TEST.KFM\" ist unvollständig."_ansi;
    struct Case {
        int room;
        bool flushes;
        // Three batch lines are copied. Room 3 takes them all; room 1 loses the second and third;
        // in the last case all are accepted but the flush fails, which counts as a loss too.
        bool reported;
    } cases[] = {{3, true, false}, {1, true, true}, {3, false, true}};
    for (const auto& c : cases) {
        // Gives 7, 3 and 6, a different number for each case.
        SCOPED_TRACE(c.room * 2 + c.flushes);
        text_ = crt::CrtWindow();
        Play("", win::ExecMode{win::ExecMode::kRecord});
        K().State.MacroRecording = true;
        K().State.MacroFileName = "C:\\KOFRA\\TEST.KFM";
        // Put in place directly instead of through StartMacro, so the room counts the batch lines
        // alone. The report takes the file's name from MacroFileName.
        K().State.MacroFile = std::make_unique<FullMacroFile>(c.room, c.flushes);
        WriteBatch();
        // An incomplete macro does not turn the start into a failure: the batch is already
        // running, and its result is returned as usual.
        EXPECT_GE(kofra::RunBatch(K(), *app_), 32u);
        std::vector<std::string> expected = kEchoes;
        for (std::string line : {std::string(), kRunLine, std::string()})
            expected.push_back(line);
        if (c.reported)
            for (std::string line : {std::string(), "Fehler aufgetreten!"_ansi, lost})
                expected.push_back(line);
        EXPECT_EQ(Messages(), expected);
        K().State.MacroFile.reset();
        K().State.MacroRecording = false;
    }
}

TEST_F(BatchRunner, StartedWithoutRecordingEndsWithPauseAndCopiesNothing) {
    Play("", win::ExecMode{win::ExecMode::kRecord});
    // A batch from before, which must be replaced and not added to.
    PutFile("KOFRA/{TEMP}TP.BAT", "ALT\r\nALT\r\nALT\r\nALT\r\nALT\r\n");
    WriteBatch();
    kofra::RunBatch(K(), *app_);
    EXPECT_EQ(ReadFile("KOFRA/{TEMP}TP.BAT"), "SET PKTMP=C:\\\r\nC:\r\nCD C:\\DATEN\r\nPAUSE\r\n");
    EXPECT_EQ(Lines("| ").back(), "| PAUSE");
    // PAUSE has no echo.
    EXPECT_EQ(Messages().size(), kEchoes.size() + 3);
    EXPECT_FALSE(std::filesystem::exists(Host("KOFRA/TEST.KFM")));
}

TEST_F(BatchRunner, LinesAndEchoesAreCutAt255) {
    Play("");
    std::string line(300, 'X');
    BatchScript script(K());
    ASSERT_TRUE(script.Open());
    script.WriteLine(line);
    script.Close();
    EXPECT_EQ(ReadFile("KOFRA/{TEMP}TP.BAT"), std::string(255, 'X') + "\r\n");
    // The opening text takes 14 characters, so 241 of the 255 X remain in the echo and the closing
    // quote and word are cut off.
    std::string echo = "Befehlszeile \"" + std::string(255, 'X');
    std::string shown;  // the message window wraps at its width
    for (const auto& l : Messages())
        shown += l;
    EXPECT_EQ(shown, echo.substr(0, 255));
}

TEST_F(BatchRunner, AppendingNeedsAnExistingFile) {
    Play("");
    BatchScript script(K());
    // Fails without creating the file. The same script object can still be used for Create and,
    // after Close, for OpenAppend.
    EXPECT_FALSE(script.OpenAppend());
    ASSERT_TRUE(script.Create());
    script.WriteLine("C:\\PACKER\\DIET.EXE -G  A.EXE");
    script.Close();
    ASSERT_TRUE(script.OpenAppend());
    script.WriteLine("C:\\PACKER\\DIET.EXE -G  B.EXE");
    script.Close();
    EXPECT_EQ(ReadFile("KOFRA/{TEMP}TP.BAT"),
              "C:\\PACKER\\DIET.EXE -G  A.EXE\r\nC:\\PACKER\\DIET.EXE -G  B.EXE\r\n");
}

}  // namespace
