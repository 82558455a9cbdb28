// The Dupsel command: refused when Dupsel is not known, started on its own, and handed a
// running recording.
#include <gtest/gtest.h>

#include "headless_world.h"

using namespace macro_test;

namespace {

// Frames the closing notice of a hand-over: it must appear as a message of its own directly above
// and directly below the text.
const std::string kStarB = "* * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * *";
// Written as the transcript spells it, with each backslash of the path doubled inside the quotes,
// because it is compared with raw transcript lines and not with unescaped messages.
const std::string kExec = "exec \"C:\\\\KOFRA\\\\{TEMP}TP.BAT\" 5 33";
const std::string kHandOver =
    "messagebox 36 \"Kofra für Windows, V6.0\" \"Die Makrodefinition wird nach Aufruf von "
    "Dupsel beendet.\\rSoll fortgefahren werden?\"";

// Flattens script pieces in the order given, which is the order the program plays them; a mode
// switch therefore has to stand before the command it should affect.
std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// The messages from the echo of the batch line to the end of the runner's report.
std::vector<std::string> DupselMessages(const std::string& echoed) {
    // Paths carry single backslashes here since Messages() has already undone the quoting. The
    // empty strings stand for blank messages, which count as entries and must match too.
    return {"Befehlszeile \"" + echoed + "\" vorbereitet",
            "",
            " Bitte beachten Sie, daß Dupsel als eigenständiger Prozess abläuft",
            " und u.U. nicht im Vordergrund erscheint.",
            "",
            "Batchdatei \"C:\\KOFRA\\{TEMP}TP.BAT\" ausgeführt.",
            ""};
}

// True when `expected` occurs as one unbroken block, so a foreign message in between makes it
// fail. Adding the size to `i`, instead of subtracting it from the line count, keeps the unsigned
// arithmetic from wrapping when `expected` is longer than `lines`; the answer is then false.
bool HasRun(const std::vector<std::string>& lines, const std::vector<std::string>& expected) {
    for (std::size_t i = 0; i + expected.size() <= lines.size(); ++i)
        if (std::equal(expected.begin(), expected.end(), lines.begin() + long(i)))
            return true;
    return false;
}

}  // namespace

TEST(Dupsel, NotInTheProgramTableIsRefused) {
    // Only PKZIP is installed and listed in WDA_SIND.SIE, so the program has no entry for Dupsel.
    HeadlessWorld w({"PKZIP"});
    auto r = w.Run({"menu 113", "answer ok"});
    ASSERT_EQ(r.ExitCode, 0);
    EXPECT_TRUE(
        r.Has("messagebox 16 \"Kofra für Windows, V6.0\" \"Dupsel nicht gefunden, bitte "
              "lassen Sie ggf.\\runter OPTIONEN neu initialisieren!\""));
    EXPECT_TRUE(r.StartingWith("exec ").empty());
}

TEST(Dupsel, WithoutRecordingRunsTheSingleLineWithItsNotice) {
    HeadlessWorld w;
    auto r = w.Run(Join({ProtocolMode(101), {"menu 113"}}));
    ASSERT_EQ(r.ExitCode, 0);
    const int exec = r.Find(kExec);
    ASSERT_GE(exec, 0);
    // Batch lines come after "| " without quoting, hence single backslashes here but doubled ones
    // in kExec.
    EXPECT_EQ(r.Transcript[std::size_t(exec) + 1], "| C:\\PACKER\\DUPSEL.EXE");
    EXPECT_EQ(w.Read("KOFRA\\{TEMP}TP.BAT"), "C:\\PACKER\\DUPSEL.EXE\r\n");  // no PAUSE
    EXPECT_TRUE(HasRun(r.Messages(), DupselMessages("C:\\PACKER\\DUPSEL.EXE")));
    // Mode 2 was chosen after the start line: the command's line comes first.
    EXPECT_EQ(w.Read("KOFRA\\PROTOKOL.TXT").rfind(" Dupsel aufgerufen.\r\n", 0), 0u);
}

TEST(Dupsel, DuringARecordingAnsweredNoKeepsTheRecording) {
    HeadlessWorld w;
    // The trailing "menu 301" probes the state: it ends a recording that is still running, but
    // opens the name dialog when there is none.
    auto r = w.Run(Join({StartRecording("Test"), {"menu 113", "answer no", "menu 301"}}));
    ASSERT_EQ(r.ExitCode, 0);
    ASSERT_TRUE(r.Has(kHandOver));
    EXPECT_TRUE(r.Has("answer 7"));
    EXPECT_TRUE(r.StartingWith("exec ").empty());
    // The second 301 ended the recording instead of asking for a name.
    EXPECT_EQ(r.StartingWith("dialog MAKRO_NAME_LESEN").size(), 1u);
    EXPECT_TRUE(
        HasRun(r.Messages(), {"* Makrodefinition abgeschlossen.                            *"}));
}

TEST(Dupsel, DuringARecordingAnsweredYesHandsTheMacroFileOver) {
    HeadlessWorld w;
    // Mode 102 is set before the recording starts, so that its beginning, the Dupsel call and its
    // end all reach the protocol. The last "menu 301" opens a new name dialog, which "cancel"
    // closes.
    auto r = w.Run(Join({ProtocolMode(102),
                         StartRecording("Test"),
                         {"menu 113", "answer yes", "menu 301", "cancel"}}));
    ASSERT_EQ(r.ExitCode, 0);
    const auto files = w.MacroFiles();
    ASSERT_EQ(files.size(), 1u);
    // The macro's file name is chosen by the program, so the expected command line is built from
    // the name found on the disk.
    const std::string macro = "C:\\KOFRA\\" + files[0];

    const int exec = r.Find(kExec);
    ASSERT_GE(exec, 0);
    EXPECT_EQ(r.Transcript[std::size_t(exec) + 1], "| C:\\PACKER\\DUPSEL.EXE MAKRO " + macro);
    EXPECT_EQ(w.Read("KOFRA\\{TEMP}TP.BAT"), "C:\\PACKER\\DUPSEL.EXE MAKRO " + macro + "\r\n");
    // The echo shows Dupsel alone; the batch was not copied into the ended recording.
    EXPECT_TRUE(HasRun(r.Messages(), DupselMessages("C:\\PACKER\\DUPSEL.EXE")));
    // Compares the whole file: 55 bytes of name, 9 of "@ECHO OFF" and CR LF make 66 bytes, and a
    // recorded batch line would make it longer.
    EXPECT_EQ(w.Read("KOFRA\\" + files[0]), Header("Test") + "\r\n");
    EXPECT_TRUE(HasRun(
        r.Messages(),
        {kStarB, "* Makrodefinition wird nach Beenden von Dupsel abgeschlossen. *", kStarB, ""}));
    EXPECT_EQ(w.Read("KOFRA\\PROTOKOL.TXT"),
              "**** Makrodefinition \"Test\" begonnen.\r\n Dupsel aufgerufen.\r\n"
              "**** Makrodefinition beendet.\r\n");
    // Not recording any more: 301 asks for a new name.
    EXPECT_EQ(r.StartingWith("dialog MAKRO_NAME_LESEN").size(), 2u);
}

TEST(Dupsel, RunningDupselCompletesTheHandedOverMacro) {
    HeadlessWorld w;
    w.Write("DATEN\\EINS.TXT", "gleicher Inhalt\r\n");
    w.Write("DATEN\\ZWEI.TXT", "gleicher Inhalt\r\n");
    auto r = w.Run(Join({StartRecording("Test"), {"menu 113", "answer yes", "wait"}}), 1, "run");
    ASSERT_EQ(r.ExitCode, 0);
    ASSERT_EQ(r.StartingWith("task ").size(), 1u);
    const auto files = w.MacroFiles();
    ASSERT_EQ(files.size(), 1u);
    const std::string macro = w.Read("KOFRA\\" + files[0]);
    EXPECT_EQ(macro.rfind(Header("Test") + "\r\n", 0), 0u);
    // The 2 is the CR LF after the header, so the file must be longer than the header line alone.
    EXPECT_GT(macro.size(), Header("Test").size() + 2);  // Dupsel added its lines
}
