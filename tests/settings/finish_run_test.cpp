/*
 * Ends a program run in a temporary DOS world and checks what is left on disk: the protocol, the
 * macro file and the options file. The tests put values into a context's state, call
 * kofra::FinishRun and then read the files back as raw bytes. Where saved options matter, a second
 * context on the same drive loads them as the next start would. SaveChoice decides which parts of
 * the state survive that trip, ProtocolMode which lines reach the log.
 */
#include "settings/finish_run.h"

#include "kofra_world.h"
#include "settings/options_file.h"

namespace {

class FinishRun : public KofraWorld {
  protected:
    std::string Log() { return Slurp(Host("KOFRA/PROTOKOL.TXT")); }
    // Starts a recording as the macro command does.
    void Record(kofra::Kofra& k) {
        k.State.MacroRecording = true;
        k.State.MacroFile = k.Fs.Open("C:\\KOFRA\\M1.KFM", dos::OpenMode::kCreate);
        // Stops before the null file would be dereferenced below. A failed ASSERT leaves only this
        // helper, so the calling test still runs on.
        ASSERT_TRUE(k.State.MacroFile);
        ASSERT_TRUE(k.State.MacroFile->WriteLine("REM Makro"));
    }
    // The date and time are those of the fixture's fixed clock; the text is in ANSI because Log()
    // returns the file's raw bytes.
    const std::string exitLine_ =
        "Kofra für Windows am Sonntag den 1.3.1998 um 07:04:09 verlassen."_ansi;
};

TEST_F(FinishRun, AllActionsLogsTheMacroEndTheExitLineAndAnEmptyLine) {
    auto& k = MakeKofra();
    k.State.ProtocolMode = kofra::kLogAllMode;
    Record(k);
    kofra::FinishRun(k);
    EXPECT_EQ(Log(), "**** Makrodefinition beendet.\r\n" + exitLine_ + "\r\n\r\n");
    EXPECT_FALSE(k.State.MacroRecording);
    EXPECT_FALSE(k.State.MacroFile);
    // The macro file was closed with what was written to it.
    EXPECT_EQ(Slurp(Host("KOFRA/M1.KFM")), "REM Makro\r\n");
    EXPECT_EQ(Slurp(Host("KOFRA/KOFRAGUI.OPT")).size(), 2280u);
}

TEST_F(FinishRun, WhatReachesTheProtocolPerMode) {
    struct Case {
        std::uint8_t mode;
        bool recording;
        bool logExists;
        std::string log;
    };
    // In macro-only mode the end-of-macro line is logged but the exit line is not, so the first
    // must be written while MacroRecording is still set and the second after it is cleared.
    const Case cases[] = {
        {kofra::kLogNothingMode, true, false, ""},
        {kofra::kLogMacroOnlyMode, false, false, ""},
        {kofra::kLogMacroOnlyMode, true, true, "**** Makrodefinition beendet.\r\n"},
        {kofra::kLogAllMode, false, true, exitLine_ + "\r\n\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode) * 10 + c.recording);
        // The cases share one drive and the log is appended to, so leftovers of the previous case
        // would spoil the comparison. Removing a file that does not exist is no error.
        std::filesystem::remove(Host("KOFRA/PROTOKOL.TXT"));
        std::filesystem::remove(Host("KOFRA/KOFRAGUI.OPT"));
        auto& k = MakeKofra();
        k.State.ProtocolMode = c.mode;
        if (c.recording)
            Record(k);
        kofra::FinishRun(k);
        EXPECT_EQ(std::filesystem::exists(Host("KOFRA/PROTOKOL.TXT")), c.logExists);
        if (c.logExists) {
            EXPECT_EQ(Log(), c.log);
        }
        EXPECT_TRUE(std::filesystem::exists(Host("KOFRA/KOFRAGUI.OPT")));
    }
}

TEST_F(FinishRun, SaveChoicesZeroOneZeroKeepOnlyOptionsChoicesAndGeometry) {
    auto& k = MakeKofra();
    kofra::AppState& s = k.State;
    s.PackSourceDir = "C:\\QUELLE";
    s.UnpackTargetDir = "C:\\ZIEL";
    s.ConvertSourceDir = "C:\\KONV";
    s.ArchiveName = "ARCHIV";
    s.FileMask = "*.DOC";
    s.SearchName = "X.TXT";
    s.MacroName = "Makro";
    s.PackerChoice = 2;
    s.UnpackMaskChoice = 1;
    s.MainWindowRect = {5, 6, 410, 70};
    s.PackOptions[kofra::kArjOptions].MakeSfx() = 1;
    // Word 1 at 1 keeps the pack options; words 0 and 2 at 0 drop the directories and names.
    s.SaveChoice.Words = {0, 1, 0, 0};
    kofra::FinishRun(k);

    auto& k2 = MakeKofra();
    kofra::LoadOptions(k2);
    const kofra::AppState& t = k2.State;
    for (const auto* str :
         {&t.PackSourceDir, &t.PackTargetDir, &t.UnpackSourceDir, &t.UnpackTargetDir,
          &t.ConvertSourceDir, &t.ArchiveName, &t.FileMask, &t.MacroName, &t.SearchName})
        EXPECT_TRUE(str->empty()) << str->Str();
    EXPECT_EQ(t.PackOptions[kofra::kArjOptions].MakeSfx(), 1);
    EXPECT_EQ(t.PackerChoice, 2);
    EXPECT_EQ(t.UnpackMaskChoice, 1);
    EXPECT_EQ(t.MainWindowRect, (kofra::WindowRect{5, 6, 410, 70}));
    EXPECT_EQ(t.SaveChoice.Words, (std::array<std::uint16_t, 4>{0, 1, 0, 0}));
}

TEST_F(FinishRun, SavePackOptionsZeroResetsThem) {
    auto& k = MakeKofra();
    k.State.PackOptions[kofra::kPkzipOptions].MultiDisk() = 1;
    k.State.PackSourceDir = "C:\\BLEIBT";
    // The reverse choice: word 1 at 0 turns MultiDisk back to its default, while the directory
    // survives.
    k.State.SaveChoice.Words = {1, 0, 1, 0};
    kofra::FinishRun(k);
    auto& k2 = MakeKofra();
    kofra::LoadOptions(k2);
    EXPECT_EQ(k2.State.PackOptions, kofra::AppState::DefaultPackOptions());
    EXPECT_EQ(k2.State.PackSourceDir.Str(), "C:\\BLEIBT");
}

}  // namespace
