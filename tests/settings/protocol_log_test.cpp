/*
 * Checks which lines reach the protocol file, how they are formatted and what happens when the
 * file cannot be written. LogLine decides by ProtocolMode and, in mode 1, by MacroRecording, and
 * appends each accepted line with CR LF. A failed write reports in the message window and then
 * calls the context's fatal stop. The fixture's stop throws, so a test can go on and look at the
 * result; the real one ends the process and is therefore run in a child process.
 */
#include "settings/protocol_log.h"

#include "kofra_world.h"
#include "settings/fatal_stop.h"

namespace {

class ProtocolLog : public KofraWorld {
  protected:
    std::filesystem::path LogFile() const { return Host("KOFRA/PROTOKOL.TXT"); }
};

TEST_F(ProtocolLog, ModeZeroNeverTouchesTheFile) {
    auto& k = MakeKofra();
    k.State.ProtocolMode = kofra::kLogNothingMode;
    // Recording makes a difference only in mode 1; mode 0 stays silent even now.
    k.State.MacroRecording = true;
    kofra::LogLine(k, "eins");
    EXPECT_FALSE(std::filesystem::exists(LogFile()));

    Put(LogFile(), "alt\r\n");
    // An attempt to write would now end in a fatal stop, so the zero count below shows that the
    // file was not even tried.
    ASSERT_TRUE(k.Fs.SetAttr("C:\\KOFRA\\PROTOKOL.TXT", dos::kReadOnly));
    kofra::LogLine(k, "zwei");
    EXPECT_EQ(Slurp(LogFile()), "alt\r\n");
    EXPECT_EQ(fatal_.Stops, 0);
    EXPECT_FALSE(window_.IsOpen());
}

TEST_F(ProtocolLog, ModeOneWritesOnlyWhileRecording) {
    auto& k = MakeKofra();
    k.State.ProtocolMode = kofra::kLogMacroOnlyMode;
    kofra::LogLine(k, "ohne");
    EXPECT_FALSE(std::filesystem::exists(LogFile()));
    k.State.MacroRecording = true;
    kofra::LogLine(k, "mit");
    k.State.MacroRecording = false;
    kofra::LogLine(k, "wieder ohne");
    EXPECT_EQ(Slurp(LogFile()), "mit\r\n");
}

TEST_F(ProtocolLog, ModeTwoAppendsEveryLineCreatingTheFile) {
    Put(Host("KOFRA/placeholder"));
    auto& k = MakeKofra();
    k.State.ProtocolMode = kofra::kLogAllMode;
    kofra::LogLine(k, "Größe"_ansi);
    kofra::LogLine(k, "");
    // A line is cut to 255 characters before CR LF is added, so 45 of these 300 are lost.
    kofra::LogLine(k, std::string(300, 'L'));
    EXPECT_EQ(Slurp(LogFile()), "Größe"_ansi + "\r\n\r\n" + std::string(255, 'L') + "\r\n");
    EXPECT_FALSE(window_.IsOpen());
}

TEST_F(ProtocolLog, AnUnwritableFileIsAFatalStop) {
    Put(LogFile(), "alt\r\n");
    auto& k = MakeKofra();
    ASSERT_TRUE(k.Fs.SetAttr("C:\\KOFRA\\PROTOKOL.TXT", dos::kReadOnly));
    k.State.ProtocolMode = kofra::kLogAllMode;
    EXPECT_THROW(kofra::LogStartLine(k), FatalStopped);
    EXPECT_EQ(fatal_.Stops, 1);
    // The write opened the message window.
    EXPECT_TRUE(window_.IsOpen());
    EXPECT_EQ(listener_.Lines(),
              (std::vector<std::string>{
                  "Schwerer Fehler beim Schreiben des Protokolls aufgetreten.", " - Abbruch -"}));
    EXPECT_EQ(Slurp(LogFile()), "alt\r\n");
}

TEST_F(ProtocolLog, FatalStopExitsWithCodeOne) {
    // In this style the child starts the test program anew and runs this test from its beginning,
    // so it builds its own world and its own read-only log.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Put(LogFile(), "alt\r\n");
    // If LogLine returned, the exit(0) at the end would give the wrong code and fail the test. The
    // empty pattern accepts whatever the child prints.
    EXPECT_EXIT(
        {
            kofra::ExitFatalStop stop(window_);
            kofra::Kofra k(
                kofra::Services{*fs_, *clock_, random_, window_, stop, [] { return 0u; }}, {kExe});
            kofra::DetermineProgramDir(k);
            ASSERT_TRUE(k.Fs.SetAttr("C:\\KOFRA\\PROTOKOL.TXT", dos::kReadOnly));
            k.State.ProtocolMode = kofra::kLogAllMode;
            kofra::LogLine(k, "x");
            std::exit(0);
        },
        ::testing::ExitedWithCode(1), "");
}

TEST_F(ProtocolLog, ExitFatalStopLeavesTheWindowInactive) {
    EXPECT_EXIT(
        {
            kofra::ExitFatalStop stop(window_);
            window_.SetTitle("Botschaften");
            window_.WriteLine("Meldung");
            struct Check : crt::CrtListener {
                // Variables changed in the child do not reach the parent, so the window title is
                // passed on through stderr, which the pattern below is matched against.
                void OnInactive(const crt::CrtWindow& w) override {
                    std::fprintf(stderr, "inactive %s\n", w.DisplayTitle().c_str());
                }
            } check;
            window_.AddListener(&check);
            stop.Stop();
        },
        ::testing::ExitedWithCode(1), "inactive \\(Inactive Botschaften\\)");
}

TEST(DateTimeText, Formats) {
    struct Case {
        const char* when;
        const char* date;
        const char* time;
    };
    // Day and month have no leading zero, while hours, minutes and seconds always take two digits.
    // The seven dates fall on the seven different weekdays.
    const Case cases[] = {
        {"1998-03-01 07:04:09", "Sonntag den 1.3.1998", "07:04:09"},
        {"1995-07-03 09:05:03", "Montag den 3.7.1995", "09:05:03"},
        {"2024-12-31 23:59:59", "Dienstag den 31.12.2024", "23:59:59"},
        {"2000-01-05 00:00:00", "Mittwoch den 5.1.2000", "00:00:00"},
        {"1999-11-11 12:30:10", "Donnerstag den 11.11.1999", "12:30:10"},
        {"1999-11-12 10:10:10", "Freitag den 12.11.1999", "10:10:10"},
        {"1999-11-13 01:02:03", "Samstag den 13.11.1999", "01:02:03"},
    };
    for (const auto& c : cases) {
        auto dt = dos::ParseDateTime(c.when);
        // Must hold before dt is dereferenced; a failure also ends the remaining cases.
        ASSERT_TRUE(dt) << c.when;
        EXPECT_EQ(kofra::DateText(*dt), c.date);
        EXPECT_EQ(kofra::TimeText(*dt), c.time);
    }
}

TEST_F(ProtocolLog, StartAndExitLinesUseTheClock) {
    auto& k = MakeKofra();
    // Only the text is built here, so neither the protocol mode nor a log file plays a part.
    EXPECT_EQ(kofra::StartLineText(k),
              "Kofra für Windows am Sonntag den 1.3.1998 um 07:04:09 aufgerufen."_ansi);
    EXPECT_EQ(kofra::ExitLineText(k),
              "Kofra für Windows am Sonntag den 1.3.1998 um 07:04:09 verlassen."_ansi);
}

}  // namespace
