// Replaying and deleting macros: refusals while recording, the batch of a replay, the
// question before a delete; and a macro recorded, replayed and run for real.
#include <gtest/gtest.h>

#include "headless_world.h"

using namespace macro_test;

namespace {

// Drives the program through scripts of menu, select and answer lines in a temporary
// HeadlessWorld, then judges it by the transcript and by the files left on disk. Macro files are
// written first, so that the lists of menu 302 (replay) and menu 303 (delete) have something to
// offer. The helpers below build scripts and list entries. The EndToEnd tests go further and look
// for the archives that the replayed commands pack. This constant is the transcript line that
// marks the start of a replayed batch; backslashes stand doubled there because the transcript
// escapes them inside quotes.
const std::string kExec = "exec \"C:\\\\KOFRA\\\\{TEMP}TP.BAT\" 5 33";
// Serves both as the macro's body and as the expected batch, which is compared byte for byte, so
// the final line end matters too.
const std::string kBody = "SET PKTMP=C:\\\r\nC:\r\nCD C:\\DATEN\r\nREM Ende\r\n";

// Flattens the parts in the order given, so ready-made steps such as StartRecording can be mixed
// with literal lines; an empty part adds nothing.
std::vector<std::string> Join(std::vector<std::vector<std::string>> parts) {
    std::vector<std::string> out;
    for (auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Builds the name as the macro list shows it: "Alt" becomes three letters and 52 blanks before it
// is quoted. A selection has to match the padded entry, not the bare name.
std::string Entry(const std::string& name) {
    std::string e = name;
    // The call also shortens, so a name of more than 55 characters would be cut to fit.
    e.resize(55, ' ');
    return Quoted(e);
}

}  // namespace

// While a recording runs, replay and delete refuse with their messages: no list, nothing
// run, nothing deleted.
TEST(ReplayDelete, RefusedWhileRecording) {
    struct Case {
        std::string Menu, Message, Dialog;
    };
    // The dialog is the list that would open without the refusal; its absence shows that the menu
    // stopped at the message.
    const Case cases[] = {
        {"menu 302", "Verschachtelte Makros sind nicht gestattet!",
         "MAKROS_ZUM_AUSFUEHREN_WAEHLEN"},
        {"menu 303", "Während der Definition eines Makros können keine\\rMakros gelöscht werden",
         "MAKROS_ZUM_LOESCHEN_WAEHLEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Menu);
        HeadlessWorld w;
        // A stored macro has to exist, otherwise an empty list could explain why nothing ran and
        // nothing was deleted.
        w.Write("KOFRA\\ABCDEFGH.KFM", Header("Alt") + "\r\n" + kBody);
        // The order matters: the recording is started first, the refused menu comes while it runs,
        // "answer ok" closes the message box, and menu 301 ends the recording.
        auto r = w.Run(Join({StartRecording("Neu"), {c.Menu, "answer ok", "menu 301"}}));
        ASSERT_EQ(r.ExitCode, 0);
        EXPECT_TRUE(r.Has("messagebox 16 \"Kofra für Windows, V6.0\" \"" + c.Message + "\""));
        EXPECT_TRUE(r.StartingWith("dialog " + c.Dialog).empty());
        EXPECT_TRUE(r.StartingWith("exec ").empty());
        EXPECT_TRUE(w.Exists("KOFRA\\ABCDEFGH.KFM"));
    }
}

TEST(Replay, RunsTheBodyWithoutHeaderEchoOrPause) {
    HeadlessWorld w;
    w.Write("KOFRA\\ABCDEFGH.KFM", Header("Sicherung") + "\r\n" + kBody);
    auto r =
        w.Run(Join({ProtocolMode(101), {"menu 302", "select 101 " + Entry("Sicherung"), "ok"}}));
    ASSERT_EQ(r.ExitCode, 0);
    // Equality with the body alone proves that the header line was taken off and that nothing was
    // added before or after it.
    EXPECT_EQ(w.Read("KOFRA\\{TEMP}TP.BAT"), kBody);
    const int exec = r.Find(kExec);
    // Must be fatal: a negative position would turn into a huge index in the loop below.
    ASSERT_GE(exec, 0);
    const std::vector<std::string> batch = {"| SET PKTMP=C:\\", "| C:", "| CD C:\\DATEN",
                                            "| REM Ende"};
    for (std::size_t i = 0; i < batch.size(); ++i)
        EXPECT_EQ(r.Transcript[std::size_t(exec) + 1 + i], batch[i]);
    // The count covers the whole transcript, so a fifth batch line, such as a PAUSE, would fail
    // here even though the four expected ones matched.
    EXPECT_EQ(r.StartingWith("| ").size(), batch.size());
    for (const auto& m : r.Messages())
        EXPECT_EQ(m.find("Befehlszeile"), std::string::npos) << m;
    // The name without the blanks of the list entry.
    EXPECT_EQ(w.Read("KOFRA\\PROTOKOL.TXT").rfind("**** Makro \"Sicherung\" aufgerufen.\r\n", 0),
              0u);
}

TEST(Replay, CancelledOrEmptyChoiceRunsNothing) {
    for (const auto& choice : std::vector<std::vector<std::string>>{{"cancel"}, {"ok"}}) {
        SCOPED_TRACE(choice.front());
        HeadlessWorld w;
        w.Write("KOFRA\\ABCDEFGH.KFM", Header("Sicherung") + "\r\n" + kBody);
        auto script = Join({{"menu 302"}, choice});
        auto r = w.Run(script);
        ASSERT_EQ(r.ExitCode, 0);
        // The two ways differ in the dialog's result, 0 for cancel and 1 for ok. An accepted
        // dialog with nothing selected therefore still must not run anything.
        EXPECT_TRUE(r.Has(choice.front() == "cancel" ? "end MAKROS_ZUM_AUSFUEHREN_WAEHLEN 0"
                                                     : "end MAKROS_ZUM_AUSFUEHREN_WAEHLEN 1"));
        EXPECT_TRUE(r.StartingWith("exec ").empty());
    }
}

TEST(Delete, AsksAndDeletesOnlyOnYes) {
    // The loop variable is a std::string, not a char pointer, so that it can be appended to
    // "answer " below.
    for (const std::string answer : {"yes", "no"}) {
        SCOPED_TRACE(answer);
        HeadlessWorld w;
        w.Write("KOFRA\\ABCDEFGH.KFM", Header("Alt") + "\r\n" + kBody);
        // A second macro that is not selected; it has to survive both answers.
        w.Write("KOFRA\\IJKLMNOP.KFM", Header("Bleibt") + "\r\n");
        auto r = w.Run({"menu 303", "select 101 " + Entry("Alt"), "ok", "answer " + answer});
        ASSERT_EQ(r.ExitCode, 0);
        EXPECT_TRUE(r.Has("dialog MAKROS_ZUM_LOESCHEN_WAEHLEN \"Welches Makro löschen?\""));
        EXPECT_TRUE(r.Has("messagebox 36 \"Kofra für Windows, V6.0\" \"Makro wirklich löschen?\""));
        // One comparison covers both rounds: after "yes" the file must be gone, after "no" it must
        // still be there.
        EXPECT_EQ(w.Exists("KOFRA\\ABCDEFGH.KFM"), answer == "no");
        EXPECT_TRUE(w.Exists("KOFRA\\IJKLMNOP.KFM"));
    }
}

TEST(Delete, MacroThatStaysIsReported) {
    HeadlessWorld w;
    w.Write("KOFRA\\ABCDEFGH.KFM", Header("Alt") + "\r\n");
    // Takes away the write bits of owner, group and others and leaves the read bits, so the macro
    // can still be listed but counts as read-only.
    std::filesystem::permissions(w.Host("KOFRA\\ABCDEFGH.KFM"),
                                 std::filesystem::perms::owner_write |
                                     std::filesystem::perms::group_write |
                                     std::filesystem::perms::others_write,
                                 std::filesystem::perm_options::remove);
    // The two answers go to two boxes in turn: "yes" to the question, "ok" to the message that the
    // delete failed.
    auto r = w.Run({"menu 303", "select 101 " + Entry("Alt"), "ok", "answer yes", "answer ok"});
    ASSERT_EQ(r.ExitCode, 0);
    EXPECT_TRUE(
        r.Has("messagebox 16 \"Kofra für Windows, V6.0\" \"Makro läßt sich nicht löschen!\""));
    EXPECT_TRUE(w.Exists("KOFRA\\ABCDEFGH.KFM"));
}

TEST(Delete, NoSelectionAsksNothing) {
    HeadlessWorld w;
    w.Write("KOFRA\\ABCDEFGH.KFM", Header("Alt") + "\r\n");
    // The script holds no answer line, because a dialog accepted without a selection must not lead
    // to a question.
    auto r = w.Run({"menu 303", "ok"});
    ASSERT_EQ(r.ExitCode, 0);
    EXPECT_TRUE(r.Has("end MAKROS_ZUM_LOESCHEN_WAEHLEN 1"));
    EXPECT_TRUE(r.StartingWith("messagebox ").empty());
    EXPECT_TRUE(w.Exists("KOFRA\\ABCDEFGH.KFM"));
}

// A macro of two PKZIP runs, replayed by the DOS task: both archives come back.
TEST(EndToEnd, ReplayedMacroPacksBothArchivesAgain) {
    HeadlessWorld w;
    w.Write("DATEN\\EINS.TXT", "erste Datei\r\n");
    w.Write("DATEN\\ZWEI.TXT", "zweite Datei\r\n");
    std::filesystem::create_directories(w.Host("ARCHIV"));
    // The pack lines name their input without a folder, so the CD before them decides where
    // EINS.TXT and ZWEI.TXT are found; one such block serves both commands.
    w.Write("KOFRA\\ABCDEFGH.KFM", Header("Zwei Archive") +
                                       "\r\nSET PKTMP=C:\\\r\nC:\r\nCD C:\\DATEN\r\n"
                                       "C:\\PACKER\\PKZIP.EXE  -A C:\\ARCHIV\\EINS EINS.TXT \r\n"
                                       "C:\\PACKER\\PKZIP.EXE  -A C:\\ARCHIV\\ZWEI ZWEI.TXT \r\n");
    auto r = w.Run({"menu 302", "select 101 " + Entry("Zwei Archive"), "ok", "wait"}, 1, "run");
    ASSERT_EQ(r.ExitCode, 0);
    EXPECT_TRUE(r.Has("task 1 ended 0") || r.StartingWith("task ").size() == 1u);
    EXPECT_TRUE(w.Exists("ARCHIV\\EINS.ZIP"));
    EXPECT_TRUE(w.Exists("ARCHIV\\ZWEI.ZIP"));
}

// Record two pack commands, end the recording, delete the archives, replay the macro.
TEST(EndToEnd, RecordedPacksComeBackWhenTheMacroIsReplayed) {
    HeadlessWorld w;
    w.Write("DATEN\\EINS.TXT", "erste Datei\r\n");
    w.Write("DATEN\\ZWEI.TXT", "zweite Datei\r\n");
    std::filesystem::create_directories(w.Host("ARCHIV"));
    // The script of one complete pack. The folder is typed, then accepted with two oks, the first
    // moving there and the second closing the dialog.
    auto pack = [](const std::string& file, const std::string& archive) {
        return std::vector<std::string>{
            "menu 110",  "type 100 C:\\DATEN",  "ok", "ok",
            "click 101",  // pick the files
            "ok",        "select 101 " + file,  "ok",
            "click 101",  // PKZIP
            "ok",        "type 100 C:\\ARCHIV", "ok", "ok", "type 100 " + archive, "ok",
            "ok",  // pack options as they are
            "wait"};
    };
    auto r = w.Run(Join({StartRecording("Zwei Archive"),
                         pack("EINS.TXT", "EINS"),
                         pack("ZWEI.TXT", "ZWEI"),
                         {"menu 301"}}),
                   1, "run");
    ASSERT_EQ(r.ExitCode, 0);
    // Fatal, because without archives from the recording their return after the replay would prove
    // nothing.
    ASSERT_TRUE(w.Exists("ARCHIV\\EINS.ZIP"));
    ASSERT_TRUE(w.Exists("ARCHIV\\ZWEI.ZIP"));

    const auto files = w.MacroFiles();
    // The program picks the file name itself, so the folder is listed; exactly one entry also
    // makes files[0] valid.
    ASSERT_EQ(files.size(), 1u);
    const std::string macro = w.Read("KOFRA\\" + files[0]);
    EXPECT_EQ(macro.rfind(Header("Zwei Archive") + "\r\n", 0), 0u);
    EXPECT_NE(macro.find("C:\\ARCHIV\\EINS EINS.TXT"), std::string::npos) << macro;
    EXPECT_NE(macro.find("C:\\ARCHIV\\ZWEI ZWEI.TXT"), std::string::npos) << macro;
    EXPECT_LT(macro.find("EINS.TXT"), macro.find("ZWEI.TXT"));  // in the order they ran
    // A recorded PAUSE would hold the replay until a key is pressed.
    EXPECT_EQ(macro.find("PAUSE"), std::string::npos) << macro;

    // Removed behind the program's back, so that only the replay can account for the archives
    // found at the end.
    std::filesystem::remove(w.Host("ARCHIV\\EINS.ZIP"));
    std::filesystem::remove(w.Host("ARCHIV\\ZWEI.ZIP"));
    // A new run in the same world: the macro has to come from the file the first run left behind.
    auto replay =
        w.Run({"menu 302", "select 101 " + Entry("Zwei Archive"), "ok", "wait"}, 2, "run");
    ASSERT_EQ(replay.ExitCode, 0);
    // Both packs stand in one batch, so the replay takes one task, not two.
    EXPECT_EQ(replay.StartingWith("task ").size(), 1u);
    EXPECT_TRUE(w.Exists("ARCHIV\\EINS.ZIP"));
    EXPECT_TRUE(w.Exists("ARCHIV\\ZWEI.ZIP"));
}
