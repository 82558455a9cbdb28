// A batch that cannot be written is not run: no echo claims a line that is not in the file,
// the message window says why, and neither the half batch nor the one before it starts.
#include <filesystem>

#include "batch/batch_runner.h"
#include "batch/batch_script.h"
#include "batch_world.h"
#include "support/file_size_limit.h"

namespace {

using kofra::BatchScript;

// Makes the writing of a batch fail, once at opening and once in the middle, and checks that
// RunWrittenBatch then starts nothing. BatchScript remembers the first failure: each later
// WriteLine returns false without an echo, and RunWrittenBatch, given the script, reports the
// error instead of running the file. The last test is the counterpart, where everything is written
// and the batch starts.
class UnwrittenBatch : public BatchWorld {
  protected:
    const std::vector<std::string> kReport = {
        "", "Fehler aufgetreten!",
        "Die Batchdatei \"C:\\KOFRA\\{TEMP}TP.BAT\" läßt sich nicht schreiben und wird nicht "
        "ausgeführt."_ansi};
};

TEST_F(UnwrittenBatch, AReadOnlyBatchFileStartsNothingAndTheOldBatchStaysUnrun) {
    Play("", win::ExecMode{win::ExecMode::kRecord});
    PutFile("KOFRA/{TEMP}TP.BAT", "C:\\PACKER\\PKZIP.EXE  -M  D:\\ALT *.*\r\n");
    // Read-only, so Open fails while a complete older batch still lies under the name that would
    // be run.
    ASSERT_TRUE(K().Fs.SetAttr("C:\\KOFRA\\{TEMP}TP.BAT", dos::kReadOnly));
    K().State.MacroRecording = true;
    K().State.MacroFile = K().Fs.Open("C:\\KOFRA\\TEST.KFM", dos::OpenMode::kCreate);

    BatchScript script(K());
    EXPECT_FALSE(script.Open());
    // Writing after a failed Open is allowed and just returns false, so a builder need not check
    // every line.
    EXPECT_FALSE(script.WriteLine("C:"));
    EXPECT_FALSE(script.WriteLine("CD C:\\DATEN"));
    EXPECT_FALSE(script.Complete());
    EXPECT_FALSE(kofra::RunWrittenBatch(K(), *app_, script));

    EXPECT_EQ(Messages(), kReport);
    EXPECT_TRUE(Lines("exec ").empty());
    EXPECT_EQ(ReadFile("KOFRA/{TEMP}TP.BAT"), "C:\\PACKER\\PKZIP.EXE  -M  D:\\ALT *.*\r\n");
    EXPECT_TRUE(K().State.MacroFile->Close());
    // Recording was on, yet no line reached the macro, since nothing was started.
    EXPECT_EQ(ReadFile("KOFRA/TEST.KFM"), "");
}

TEST_F(UnwrittenBatch, AFullDiskEchoesOnlyTheLinesThatAreInAndStartsNothing) {
    Play("", win::ExecMode{win::ExecMode::kRecord});
    // 15 and 4 bytes go in; the third line passes the limit of 25.
    const std::string failure = kofra_test::WithFileSizeLimit(25, [&]() -> std::string {
        BatchScript script(K());
        if (!script.Open())
            return "not opened";
        const bool first = script.WriteLine("SET PKTMP=C:\\");
        const bool second = script.WriteLine("C:");
        // 19 bytes are in, and this line needs 13 more with its line end: 32, above 25.
        const bool third = script.WriteLine("CD C:\\DATEN");
        // 3 bytes would make 22, so only the earlier failure can refuse this line.
        const bool fourth = script.WriteLine("X");  // would fit, but the batch is spoilt
        if (!first || !second || third || fourth)
            return "the writes did not fail at the third line";
        if (kofra::RunWrittenBatch(K(), *app_, script))
            return "started";
        std::vector<std::string> expected = {"Befehlszeile \"SET PKTMP=C:\\\" vorbereitet",
                                             "Befehlszeile \"C:\" vorbereitet"};
        expected.insert(expected.end(), kReport.begin(), kReport.end());
        // Echoes for the two lines that were written, then the report; the third and fourth leave
        // nothing in the window.
        if (Messages() != expected)
            return "messages: " + (Messages().empty() ? std::string() : Messages().back());
        if (!Lines("exec ").empty())
            return "exec";
        // The two good lines must not stay behind as a batch that could be run later.
        if (std::filesystem::exists(Host("KOFRA/{TEMP}TP.BAT")))
            return "the half batch is left";
        return "";
    });
    EXPECT_EQ(failure, "");
}

TEST_F(UnwrittenBatch, AWrittenBatchStarts) {
    Play("", win::ExecMode{win::ExecMode::kRecord});
    BatchScript script(K());
    ASSERT_TRUE(script.Open());
    EXPECT_TRUE(script.WriteLine("C:"));
    EXPECT_TRUE(script.Complete());
    // Runs without a call to Close in the test; Complete has already confirmed that every line was
    // written.
    EXPECT_TRUE(kofra::RunWrittenBatch(K(), *app_, script));
    EXPECT_EQ(Lines("exec ").size(), 1u);
}

}  // namespace
