// The program choice dialogs and CRUSH's options, played through the headless frontend.
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "dialog_world.h"
#include "dialogs/program_choice_dialog.h"
#include "settings/app_state.h"

namespace {

using namespace kofra;

// The quotes around the text belong to the fragment, so a match covers the whole text of control
// 120 and not just a part of it.
const std::string kMissing = "\"120\":\">- Programm nicht verfügbar! -<\"";
// Shown when CRUSH is installed but the caller does not allow it. A CRUSH that is not installed
// gives kMissing in either case.
const std::string kRefused = "\"120\":\">- Programmaufruf wäre unzulässig, Infos unter F1! -<\"";

// State lines escape a backslash as two, so the literal needs four for each one in the path. The
// directory must stay the one that Install registers.
std::string PathText(const std::string& name) {
    return "\"120\":\"C:\\\\PACKER\\\\" + name + "\"";
}

class ProgramChoiceTest : public DialogWorld {
  protected:
    // A new world and context, with an empty transcript.
    void Fresh() {
        TearDown();
        transcript_.str("");
        SetUp();
    }
    // Enters the programs in the world's table under C:\PACKER and creates no files itself. A
    // failed ASSERT leaves this helper, not the test that called it.
    void Install(const std::vector<ProgramId>& ids) {
        for (ProgramId id : ids)
            ASSERT_TRUE(K().Programs.Add(id, "C:\\PACKER\\" + std::string(ProgramFileName(id))));
    }
    std::vector<std::string> States() { return Lines("state "); }
    // Does state line `i` hold every one of `parts`?
    void ExpectState(std::size_t i, const std::vector<std::string>& parts) {
        const auto states = States();
        // Guards the index below. On failure it ends only this helper, and the test goes on with
        // its next check.
        ASSERT_LT(i, states.size());
        for (const std::string& p : parts)
            EXPECT_NE(states[i].find(p), std::string::npos)
                << "state " << i << " lacks " << p << "\n"
                << states[i];
    }
};

// One dialog run a row: the programs installed, the caller's choice and the script; the end
// code, the choice handed back, and what given state lines show.
TEST_F(ProgramChoiceTest, ChoiceDialogsAdmitOnlyAvailablePrograms) {
    using Dialog = std::function<int(Kofra&, win::Window&, std::uint16_t&)>;
    // The flag is captured by value because the returned function is stored in a row and runs long
    // after this call has ended.
    auto packer = [](bool crushAllowed) -> Dialog {
        return [crushAllowed](Kofra& k, win::Window& owner, std::uint16_t& choice) {
            return PackerChoiceDialog(k, owner, choice, crushAllowed, 1012);
        };
    };
    // The captured name is a view and owns no text, so it must refer to a constant that outlives
    // the table of cases.
    auto unpacker = [](std::string_view name, std::uint16_t help) -> Dialog {
        return [name, help](Kofra& k, win::Window& owner, std::uint16_t& choice) {
            return UnpackerChoiceDialog(k, owner, name, choice, help);
        };
    };
    // PKZIP is passed as the format converted from. That is why its button reports the program as
    // missing in the rows below even though it is installed.
    const Dialog convertFromZip = [](Kofra& k, win::Window& owner, std::uint16_t& choice) {
        return ConvertTargetChoiceDialog(k, owner, choice, kPkzip, 1032);
    };
    struct Case {
        std::string Name;
        std::vector<ProgramId> Installed;
        Dialog Run;
        // Counts from 0, while the buttons count from 101: choice 1 checks button 102, and CRUSH
        // on button 106 is choice 5.
        std::uint16_t Choice;
        std::string Script;
        int Code;
        // What the caller's variable holds afterwards. It differs from Choice only where an OK was
        // accepted after another button had been clicked.
        std::uint16_t Result;
        std::vector<std::pair<std::size_t, std::vector<std::string>>> States;
    };
    const std::vector<Case> cases = {
        {"no packer: only Abbruch ends",
         {kPkunzip, kUncrush},
         packer(true),
         0,
         "ok\nclick 102\nok\nclick 106\nok\ncancel\n",
         0,
         0,
         {{0, {"\"checked\":[]", kMissing}}}},
        {"CRUSH not allowed is refused until an available program is clicked",
         {kPkzip, kArj, kCrush},
         packer(false),
         1,
         "click 106\nok\nclick 101\nok\n",
         1,
         0,
         {{0, {"\"checked\":[102]", PathText("ARJ.EXE"), "\"focus\":102"}},
          {1, {"\"checked\":[]", kRefused}},
          {2, {"\"checked\":[]", kRefused}},  // the refused OK changed nothing
          {3, {"\"checked\":[101]", PathText("PKZIP.EXE")}}}},
        {"missing CRUSH, allowed",
         {kPkzip},
         packer(true),
         0,
         "click 106\nok\ncancel\n",
         0,
         0,
         {{1, {"\"checked\":[]", kMissing}}}},
        {"missing CRUSH, not allowed",
         {kPkzip},
         packer(false),
         0,
         "click 106\nok\ncancel\n",
         0,
         0,
         {{1, {"\"checked\":[]", kMissing}}}},
        {"CRUSH allowed and installed",
         {kPkzip, kCrush},
         packer(true),
         0,
         "click 106\nok\n",
         1,
         5,
         {{1, {"\"checked\":[106]", PathText("CRUSH.EXE")}}}},
        {"stored CRUSH choice opens unchecked with the refusal",
         {kPkzip, kCrush},
         packer(false),
         5,
         "ok\ncancel\n",
         0,
         5,
         {{0, {"\"checked\":[]", kRefused}}}},
        {"Abbruch keeps the caller's choice",
         {kPkzip, kArj},
         packer(true),
         0,
         "click 102\ncancel\n",
         0,
         0,
         {}},
        {"a choice outside the buttons checks nothing and OK keeps it",
         {kPkunzip},
         unpacker(kWelcherEntpackerFuerAlle, 1004),
         9,
         "ok\n",
         1,
         9,
         {{0, {"\"checked\":[]", "\"120\":\"\""}}}},
        {"converting from ZIP shows PKZIP as missing but accepts it",
         {kPkzip, kLharc, kArj},
         convertFromZip,
         0,
         "click 103\nclick 104\nclick 101\nok\n",
         1,
         0,
         {{0, {"\"checked\":[]", kMissing}},
          {1, {"\"checked\":[103]", PathText("LHARC.EXE")}},
          {2, {"\"checked\":[]", kMissing}},  // LHA is a choice of its own
          {3, {"\"checked\":[]", kMissing}}}},
        {"the convert target still refuses a program not installed",
         {kPkzip},
         convertFromZip,
         1,
         "ok\ncancel\n",
         0,
         1,
         {}},
        {"UNLZEXE installed is accepted",
         {kUnlzexe},
         unpacker(kWelcherEntpackerFuerAlle, 1004),
         7,
         "ok\n",
         1,
         7,
         {{0, {PathText("UNLZEXE.EXE")}}}},
        {"UNLZEXE missing is refused",
         {kLzexe, kPkunzip},
         unpacker(kWelcherEntpackerFuerAlle, 1004),
         7,
         "ok\ncancel\n",
         0,
         7,
         {{0, {kMissing}}}},
        {"the unpacker for a conversion has five buttons",
         {kArj, kSqz},
         unpacker(kWelcherEntpackerFuerKonvert, 1030),
         1,
         "click 105\nok\n",
         1,
         4,
         {{0, {"\"checked\":[102]", PathText("ARJ.EXE")}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Name);
        // Installed programs and state lines would otherwise carry over from the row before and
        // shift the indices.
        Fresh();
        Install(c.Installed);
        // The dialog writes through a reference, so it gets a copy and the row stays as written.
        std::uint16_t choice = c.Choice;
        // The script has to be in place before the dialog runs, and the owner window comes from
        // the same call.
        win::Window& owner = Play(c.Script);
        EXPECT_EQ(c.Run(K(), owner, choice), c.Code);
        EXPECT_EQ(choice, c.Result);
        // Lines not listed are not checked. A row with an empty list rests on its end code and
        // choice alone.
        for (const auto& [index, parts] : c.States)
            ExpectState(index, parts);
    }
}

// Choice 5 with CRUSH not allowed opens the dialog in its refused state, and Hilfe must still work
// there with the number the caller passed, 1012.
TEST_F(ProgramChoiceTest, HilfeShowsTheCallersHelpContext) {
    Install({kPkzip, kCrush});
    std::uint16_t choice = 5;
    win::Window& owner = Play("click 998\ncancel\n");
    PackerChoiceDialog(K(), owner, choice, false, 1012);
    EXPECT_EQ(Lines("help "),
              std::vector<std::string>{"help \"C:\\\\KOFRA\\\\kofragui.hlp\" 1 1012"});
}

// Words 1 to 3 stand for buttons 101 to 103, and word 0 is no companion and keeps its value.
// Clicking 102 moves the 1 from word 1 to word 2, and this is written back although Abbruch ends
// the dialog with 0.
TEST_F(ProgramChoiceTest, CrushUnpackerRewritesTheWordsWhateverTheEndCode) {
    Install({kPkunzip, kArj});
    PackOptionSet set;
    set.Words = {1, 1, 0, 0};
    win::Window& owner = Play("click 102\ncancel\n");
    EXPECT_EQ(CrushUnpackerDialog(K(), owner, set, 1005), 0);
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
    // Only ARJ is installed here. In the second row the 2 does not count as a choice, yet it is
    // still rewritten to 0, while word 0 keeps its 1.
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

// Here word 0 belongs to check box 101 and words 1 to 3 to the companions on 102 to 104. A second
// click on 103 leaves it checked, as a radio button would. The missing LHA on 104 changes the
// label but does not take the check from 103. Box 101 toggles on its own and leaves the label
// alone, so OK returns {1, 0, 1, 0}.
TEST_F(ProgramChoiceTest, CrushOptionsCompanionsActAsRadioButtonsOfAvailablePrograms) {
    Install({kPkzip, kArj, kCrush});
    PackOptionSet set;
    set.Words = {0, 1, 0, 0};
    win::Window& owner = Play("click 103\nclick 103\nclick 104\nclick 101\nok\n");
    EXPECT_EQ(CrushOptionsDialog(K(), owner, set, 1016), 1);
    EXPECT_EQ(set.Words, (std::array<std::uint16_t, 4>{1, 0, 1, 0}));
    ExpectState(0, {"\"checked\":[102]", PathText("PKZIP.EXE")});
    ExpectState(1, {"\"checked\":[103]", PathText("ARJ.EXE")});
    ExpectState(2, {"\"checked\":[103]", PathText("ARJ.EXE")});
    ExpectState(3, {"\"checked\":[103]", kMissing});
    ExpectState(4, {"\"checked\":[101,103]", kMissing});
}

TEST_F(ProgramChoiceTest, CrushOptionsLabelOnOpening) {
    struct Case {
        std::array<std::uint16_t, 4> words;
        std::string label;
        std::string checked;
    };
    // Boxes and label follow different rules. With words 1 and 2 both set, both boxes are checked
    // and the label shows the later one, ARJ. A 2 checks its box but counts as no choice for the
    // label.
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
        // Abbruch hands back even the values a click could not produce, such as two companions at
        // once or a 2.
        EXPECT_EQ(set.Words, c.words);
        ExpectState(0, {c.label, c.checked});
    }
}

// LHA is not installed, so the click clears box 104, but OK still returns its word as 1. The words
// therefore cannot be read off the boxes in the last state line.
TEST_F(ProgramChoiceTest, CrushOptionsMissingCompanionClickUnchecksOnlyItsBox) {
    Install({kPkzip});
    PackOptionSet set;
    set.Words = {0, 0, 0, 1};
    win::Window& owner = Play("click 104\nok\n");
    EXPECT_EQ(CrushOptionsDialog(K(), owner, set, 1016), 1);
    EXPECT_EQ(set.Words, (std::array<std::uint16_t, 4>{0, 0, 0, 1}));
    ExpectState(1, {"\"checked\":[]", kMissing});
}

}  // namespace
