// The program choice dialogs and CRUSH's options, played through the headless frontend.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_world.h"
#include "dialogs/program_choice_dialog.h"
#include "settings/app_state.h"

namespace {

using namespace kofra;

// Runs the dialogs that pick a packer or unpacker, and CRUSH's option dialogs, against a program
// table that each test fills itself. A test installs programs, sets the caller's choice or option
// words, plays a script, and then compares the result code, the caller's variable and the state
// lines. State 0 is the dialog as opened, and the following ones show it after the script's steps.
// Control 120 is the label that shows the chosen program's path or the reason why it cannot be
// used, and most checks read it together with the checked buttons.
const std::string kMissing = "\"120\":\">- Programm nicht verfügbar! -<\"";
const std::string kRefused = "\"120\":\">- Programmaufruf wäre unzulässig, Infos unter F1! -<\"";

// State lines escape backslashes, so each separator in the path appears doubled in the text
// searched for.
std::string PathText(const std::string& name) {
    return "\"120\":\"C:\\\\PACKER\\\\" + name + "\"";
}

class ProgramChoiceTest : public DialogWorld {
  protected:
    // A new world and context, with an empty transcript.
    void Fresh() {
        // The order matters: the old world is taken down first, then the transcript is emptied, so
        // that state 0 after SetUp belongs to the new dialog.
        TearDown();
        transcript_.str("");
        SetUp();
    }
    void Install(const std::vector<ProgramId>& ids) {
        // The table gets a path built from the program's own file name, which is the same path
        // PathText expects in the label. A failed ASSERT here leaves only this helper, and the
        // test goes on.
        for (ProgramId id : ids)
            ASSERT_TRUE(K().Programs.Add(id, "C:\\PACKER\\" + std::string(ProgramFileName(id))));
    }
    std::vector<std::string> States() { return Lines("state "); }
    // Does state line `i` hold every one of `parts`?
    void ExpectState(std::size_t i, std::initializer_list<std::string> parts) {
        const auto states = States();
        // Guards the index below: with too few state lines the check fails here instead of reading
        // past the end.
        ASSERT_LT(i, states.size());
        for (const std::string& p : parts)
            EXPECT_NE(states[i].find(p), std::string::npos)
                << "state " << i << " lacks " << p << "\n"
                << states[i];
    }
};

TEST_F(ProgramChoiceTest, WithNoPackerOnlyAbbruchEnds) {
    // Both installed programs are unpackers. PKUNZIP does not stand in for PKZIP, nor UNCRUSH for
    // CRUSH, so all three OKs are refused and cancel has to end the dialog.
    Install({kPkunzip, kUncrush});
    std::uint16_t choice = 0;
    win::Window& owner = Play("ok\nclick 102\nok\nclick 106\nok\ncancel\n");
    EXPECT_EQ(PackerChoiceDialog(K(), owner, choice, true, 1012), 0);
    EXPECT_EQ(choice, 0);
    ExpectState(0, {"\"checked\":[]", kMissing});
    EXPECT_EQ(Lines("end "), std::vector<std::string>{"end WELCHER_PACKER_FUER_ANDERE 0"});
}

TEST_F(ProgramChoiceTest, CrushRefusedWhenNotAllowedUntilAnAvailableProgramIsClicked) {
    Install({kPkzip, kArj, kCrush});
    // The choice is the button number minus 101: 1 opens with button 102 (ARJ) checked, and the
    // final click on 101 gives back 0.
    std::uint16_t choice = 1;
    win::Window& owner = Play("click 106\nok\nclick 101\nok\n");
    EXPECT_EQ(PackerChoiceDialog(K(), owner, choice, false, 1012), 1);
    EXPECT_EQ(choice, 0);
    ExpectState(0, {"\"checked\":[102]", PathText("ARJ.EXE"), "\"focus\":102"});
    ExpectState(1, {"\"checked\":[]", kRefused});
    ExpectState(2, {"\"checked\":[]", kRefused});  // the refused OK changed nothing
    ExpectState(3, {"\"checked\":[101]", PathText("PKZIP.EXE")});
}

TEST_F(ProgramChoiceTest, MissingCrushIsNotAvailableWhetherAllowedOrNot) {
    for (bool allowed : {true, false}) {
        SCOPED_TRACE(allowed);
        Fresh();
        Install({kPkzip});
        std::uint16_t choice = 0;
        win::Window& owner = Play("click 106\nok\ncancel\n");
        EXPECT_EQ(PackerChoiceDialog(K(), owner, choice, allowed, 1012), 0);
        // A missing CRUSH shows the "not available" text even when it is also not allowed; the
        // refusal text is for a CRUSH that is installed.
        ExpectState(1, {"\"checked\":[]", kMissing});
    }
}

TEST_F(ProgramChoiceTest, CrushAllowedAndInstalledIsAccepted) {
    Install({kPkzip, kCrush});
    std::uint16_t choice = 0;
    win::Window& owner = Play("click 106\nok\n");
    EXPECT_EQ(PackerChoiceDialog(K(), owner, choice, true, 1012), 1);
    // Button 106 minus 101 gives 5.
    EXPECT_EQ(choice, 5);
    ExpectState(1, {"\"checked\":[106]", PathText("CRUSH.EXE")});
}

TEST_F(ProgramChoiceTest, StoredCrushChoiceOpensUncheckedWithTheRefusalWhenNotAllowed) {
    Install({kPkzip, kCrush});
    std::uint16_t choice = 5;
    win::Window& owner = Play("ok\ncancel\n");
    EXPECT_EQ(PackerChoiceDialog(K(), owner, choice, false, 1012), 0);
    // The refused OK and the cancel both leave the stored 5 alone, although the dialog opened with
    // no button checked.
    EXPECT_EQ(choice, 5);
    ExpectState(0, {"\"checked\":[]", kRefused});
}

TEST_F(ProgramChoiceTest, AbbruchKeepsTheCallersChoice) {
    Install({kPkzip, kArj});
    std::uint16_t choice = 0;
    win::Window& owner = Play("click 102\ncancel\n");
    EXPECT_EQ(PackerChoiceDialog(K(), owner, choice, true, 1012), 0);
    // The click on 102 changed only the dialog's own choice. The caller's variable is written when
    // OK is accepted.
    EXPECT_EQ(choice, 0);
}

TEST_F(ProgramChoiceTest, ChoiceOutsideTheButtonsChecksNothingAndOkKeepsIt) {
    Install({kPkunzip});
    // 9 would be button 110, which the dialog does not have. The label stays empty instead of
    // reporting a missing program, and OK passes the 9 back unchanged.
    std::uint16_t choice = 9;
    win::Window& owner = Play("ok\n");
    EXPECT_EQ(UnpackerChoiceDialog(K(), owner, kWelcherEntpackerFuerAlle, choice, 1004), 1);
    EXPECT_EQ(choice, 9);
    ExpectState(0, {"\"checked\":[]", "\"120\":\"\""});
}

TEST_F(ProgramChoiceTest, ConvertingFromZipShowsPkzipAsMissingButAcceptsIt) {
    Install({kPkzip, kLharc, kArj});
    std::uint16_t choice = 0;
    win::Window& owner = Play("click 103\nclick 104\nclick 101\nok\n");
    // The fourth argument is the program of the source format. Its button shows the "not
    // available" text and stays unchecked although PKZIP is installed, yet OK with it returns 1
    // and choice 0.
    EXPECT_EQ(ConvertTargetChoiceDialog(K(), owner, choice, kPkzip, 1032), 1);
    EXPECT_EQ(choice, 0);
    ExpectState(0, {"\"checked\":[]", kMissing});
    ExpectState(1, {"\"checked\":[103]", PathText("LHARC.EXE")});
    ExpectState(2, {"\"checked\":[]", kMissing});  // LHA is a choice of its own
    ExpectState(3, {"\"checked\":[]", kMissing});
}

TEST_F(ProgramChoiceTest, ConvertTargetStillRefusesAProgramNotInstalled) {
    Install({kPkzip});
    // Choice 1 is ARJ, which is neither installed nor the source program, so OK is refused and
    // only cancel ends the dialog.
    std::uint16_t choice = 1;
    win::Window& owner = Play("ok\ncancel\n");
    EXPECT_EQ(ConvertTargetChoiceDialog(K(), owner, choice, kPkzip, 1032), 0);
    EXPECT_EQ(choice, 1);
}

TEST_F(ProgramChoiceTest, UnlzexeAcceptedOnlyWhenItIsInstalled) {
    struct Case {
        std::vector<ProgramId> installed;
        std::string script;
        int code;
    };
    // Choice 7 is button 108, UNLZEXE. The second case installs LZEXE, which does not count as its
    // unpacker, so OK is refused.
    const std::vector<Case> cases = {
        {{kUnlzexe}, "ok\n", 1},
        {{kLzexe, kPkunzip}, "ok\ncancel\n", 0},
    };
    for (const Case& c : cases) {
        Fresh();
        Install(c.installed);
        std::uint16_t choice = 7;
        win::Window& owner = Play(c.script);
        EXPECT_EQ(UnpackerChoiceDialog(K(), owner, kWelcherEntpackerFuerAlle, choice, 1004),
                  c.code);
        EXPECT_EQ(choice, 7);
        ExpectState(0, {c.code == 1 ? PathText("UNLZEXE.EXE") : kMissing});
    }
}

TEST_F(ProgramChoiceTest, UnpackerForConvertHasFiveButtons) {
    Install({kArj, kSqz});
    std::uint16_t choice = 1;
    win::Window& owner = Play("click 105\nok\n");
    EXPECT_EQ(UnpackerChoiceDialog(K(), owner, kWelcherEntpackerFuerKonvert, choice, 1030), 1);
    // Button 105 is the last of the five, SQZ, and 105 minus 101 gives 4.
    EXPECT_EQ(choice, 4);
    ExpectState(0, {"\"checked\":[102]", PathText("ARJ.EXE")});
}

TEST_F(ProgramChoiceTest, HilfeShowsTheCallersHelpContext) {
    Install({kPkzip, kCrush});
    // A stored CRUSH that is not allowed opens with the refusal text, which points to F1. Even
    // then the help shown is the context the caller passed, 1012.
    std::uint16_t choice = 5;
    win::Window& owner = Play("click 998\ncancel\n");
    PackerChoiceDialog(K(), owner, choice, false, 1012);
    EXPECT_EQ(Lines("help "),
              std::vector<std::string>{"help \"C:\\\\KOFRA\\\\kofragui.hlp\" 1 1012"});
}

TEST_F(ProgramChoiceTest, CrushUnpackerRewritesTheWordsWhateverTheEndCode) {
    Install({kPkunzip, kArj});
    PackOptionSet set;
    set.Words = {1, 1, 0, 0};
    win::Window& owner = Play("click 102\ncancel\n");
    EXPECT_EQ(CrushUnpackerDialog(K(), owner, set, 1005), 0);
    // Word 0 is not part of this choice and keeps its 1. Words 1 to 3 stand for buttons 101 to
    // 103, so the click on 102 moves the 1 from word 1 to word 2, and cancel does not take it
    // back.
    EXPECT_EQ(set.Words, (std::array<std::uint16_t, 4>{1, 0, 1, 0}));
    ExpectState(0, {"\"checked\":[101]", PathText("PKUNZIP.EXE")});
    ExpectState(1, {"\"checked\":[102]", PathText("ARJ.EXE")});
}

TEST_F(ProgramChoiceTest, CrushUnpackerInitialChoiceAndRefusal) {
    struct Case {
        std::array<std::uint16_t, 4> words;
        std::string script;
        int code;
        std::array<std::uint16_t, 4> after;
        std::string firstState;
    };
    // Read each row as words before, script, end code, words after and a part of state 0. In the
    // second row the 2 is no valid mark: it checks nothing and is rewritten to 0.
    const std::vector<Case> cases = {
        // The last word that is 1 wins; LHA is missing, so OK is refused until ARJ.
        {{0, 0, 1, 1}, "ok\nclick 102\nok\n", 1, {0, 0, 1, 0}, kMissing},
        // No word is 1: nothing checked, and OK takes the empty choice.
        {{1, 0, 2, 0}, "ok\n", 1, {1, 0, 0, 0}, "\"checked\":[]"},
        // An unavailable final choice is still what the words say after Abbruch.
        {{0, 0, 1, 0}, "click 103\ncancel\n", 0, {0, 0, 0, 1}, PathText("ARJ.EXE")},
    };
    for (const Case& c : cases) {
        Fresh();
        Install({kArj});
        PackOptionSet set;
        set.Words = c.words;
        win::Window& owner = Play(c.script);
        EXPECT_EQ(CrushUnpackerDialog(K(), owner, set, 1005), c.code);
        EXPECT_EQ(set.Words, c.after);
        ExpectState(0, {c.firstState});
    }
}

TEST_F(ProgramChoiceTest, CrushOptionsCompanionsActAsRadioButtonsOfAvailablePrograms) {
    Install({kPkzip, kArj, kCrush});
    PackOptionSet set;
    set.Words = {0, 1, 0, 0};
    win::Window& owner = Play("click 103\nclick 103\nclick 104\nclick 101\nok\n");
    EXPECT_EQ(CrushOptionsDialog(K(), owner, set, 1016), 1);
    // Word 0 is box 101 and words 1 to 3 are boxes 102 to 104. The clicks on 103 moved the mark
    // from PKZIP to ARJ, and box 101 was switched on independently.
    EXPECT_EQ(set.Words, (std::array<std::uint16_t, 4>{1, 0, 1, 0}));
    ExpectState(0, {"\"checked\":[102]", PathText("PKZIP.EXE")});
    ExpectState(1, {"\"checked\":[103]", PathText("ARJ.EXE")});
    // A second click on the same companion does not clear it, as an ordinary check box would.
    ExpectState(2, {"\"checked\":[103]", PathText("ARJ.EXE")});
    // LHA is not installed, so its click changes the label but leaves ARJ checked.
    ExpectState(3, {"\"checked\":[103]", kMissing});
    ExpectState(4, {"\"checked\":[101,103]", kMissing});
}

TEST_F(ProgramChoiceTest, CrushOptionsLabelOnOpening) {
    struct Case {
        std::array<std::uint16_t, 4> words;
        std::string label;
        std::string checked;
    };
    // With two companions set, the later one gives the label. A word of 2 still checks its box but
    // is not taken as a choice for the label, which stays at the prompt.
    const std::vector<Case> cases = {
        {{0, 0, 0, 0}, "\"120\":\"Bitte wählen Sie.\"", "\"checked\":[]"},
        {{0, 1, 1, 0}, PathText("ARJ.EXE"), "\"checked\":[102,103]"},
        {{1, 0, 0, 1}, kMissing, "\"checked\":[101,104]"},  // LHA is not in the table
        {{0, 2, 0, 0}, "\"120\":\"Bitte wählen Sie.\"", "\"checked\":[102]"},
    };
    for (const Case& c : cases) {
        Fresh();
        Install({kPkzip, kArj});
        PackOptionSet set;
        set.Words = c.words;
        win::Window& owner = Play("cancel\n");
        EXPECT_EQ(CrushOptionsDialog(K(), owner, set, 1016), 0);
        // Cancel leaves the words as they were, unlike CrushUnpackerDialog, which rewrites them on
        // every end code.
        EXPECT_EQ(set.Words, c.words);
        ExpectState(0, {c.label, c.checked});
    }
}

TEST_F(ProgramChoiceTest, CrushOptionsMissingCompanionClickUnchecksOnlyItsBox) {
    Install({kPkzip});
    PackOptionSet set;
    set.Words = {0, 0, 0, 1};
    win::Window& owner = Play("click 104\nok\n");
    EXPECT_EQ(CrushOptionsDialog(K(), owner, set, 1016), 1);
    // The click cleared the box on screen, but word 3 keeps its 1 even after OK: the words are not
    // read back from the boxes.
    EXPECT_EQ(set.Words, (std::array<std::uint16_t, 4>{0, 0, 0, 1}));
    ExpectState(1, {"\"checked\":[]", kMissing});
}

}  // namespace
