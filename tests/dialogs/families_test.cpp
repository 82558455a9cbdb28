// The three simple families through the headless frontend: what each shows on opening,
// what a click changes, what OK and Abbruch hand back.
#include "dialog_world.h"
#include "dialogs/choice_dialog.h"
#include "dialogs/flags_dialog.h"
#include "dialogs/name_entry_dialog.h"

namespace {

using kofra::FlagWords;

// Adds nothing to the fixture. Each test gets an owner from Play, runs one dialog on it to the
// end, and then reads the return code, the caller's variable and the transcript. Transcript lines
// pile up across dialogs, so tests that play several clear transcript_ in between.
class Families : public DialogWorld {};

// Initial and Result are the caller's variable before and after the call. Code is the dialog's
// return value: 1 after OK, 0 after Abbruch or Esc.
struct ChoiceCase {
    const char* Template;
    std::uint16_t Initial;
    const char* Script;
    int Code;
    std::uint16_t Result;
    const char* FirstChecked;  // the checked buttons of the first state line
};

TEST_F(Families, ChoiceDialogOpensWithTheChoiceAndHandsBackOnlyOnOk) {
    // Button ids start at 101 and the value counts from 0, so value 1 shows as [102] and a click
    // on 103 hands back 2. The first two rows spell the same template in different case, and both
    // must open it.
    const std::vector<ChoiceCase> cases = {
        // Two buttons: any value but 0 checks the second one, and goes back unchanged.
        {"WelcheDatenPacken", 5, "ok", 1, 5, "[102]"},
        {"WELCHEDATENPACKEN", 0, "ok", 1, 0, "[101]"},
        // Three buttons: a value beyond them checks none.
        {"WAEHLEN_MASKE_VERZ", 7, "ok", 1, 7, "[]"},
        {"WAEHLEN_MASKE_VERZ", 0, "click 103\nok", 1, 2, "[101]"},
        {"DATEIEN_MASKE_KOMPLETT", 2, "click 101\nok", 1, 0, "[103]"},
        // Abbruch after a click leaves the caller's choice.
        {"WAEHLEN_MASKE_VERZ", 1, "click 103\ncancel", 0, 1, "[102]"},
        {"WELCHER_PACKER_FUER_EXE", 1, "key Esc", 0, 1, "[102]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Template) + " " + c.Script);
        // Without this, states[0] below would still be the opening state of the first case.
        transcript_.str("");
        win::Window& owner = Play(c.Script);
        std::uint16_t choice = c.Initial;
        EXPECT_EQ(kofra::ChoiceDialog(K(), owner, c.Template, choice, 1010), c.Code);
        EXPECT_EQ(choice, c.Result);
        auto states = Lines("state ");
        ASSERT_FALSE(states.empty());
        // The expected text includes both brackets, so it matches the exact set of checked
        // buttons: "[101]" is not found in "[101,102]".
        EXPECT_NE(states[0].find(std::string("\"checked\":") + c.FirstChecked), std::string::npos)
            << states[0];
    }
}

TEST_F(Families, ChoiceClickChecksOnlyTheClickedButtonAndTakesTheFocus) {
    win::Window& owner = Play("click 103\nclick 102\nok");
    std::uint16_t choice = 0;
    EXPECT_EQ(kofra::ChoiceDialog(K(), owner, "WAEHLEN_MASKE_VERZ", choice, 1010), 1);
    // The last click decides: 102 is the second button, which gives 102 - 101 = 1.
    EXPECT_EQ(choice, 1);
    auto states = Lines("state ");
    // One state line comes from opening the dialog and one after each action that leaves it open.
    // Two clicks therefore make three lines, and the closing OK adds none.
    ASSERT_EQ(states.size(), 3u);
    EXPECT_NE(states[0].find("\"checked\":[101]"), std::string::npos);
    EXPECT_NE(states[0].find("\"focus\":101"), std::string::npos);
    EXPECT_NE(states[1].find("\"checked\":[103]"), std::string::npos);
    EXPECT_NE(states[2].find("\"checked\":[102]"), std::string::npos);
    EXPECT_NE(states[2].find("\"focus\":102"), std::string::npos);
}

TEST_F(Families, HilfeOpensTheCallersTopicAndKeepsTheDialogOpen) {
    win::Window& owner = Play("click 998\nok");
    std::uint16_t choice = 0;
    // The return value 1 is what shows the dialog stayed open: the OK that follows the Hilfe click
    // still found it there.
    EXPECT_EQ(kofra::ChoiceDialog(K(), owner, "ALLE_ODER_MASKE", choice, 1018), 1);
    EXPECT_EQ(Lines("help "),
              (std::vector<std::string>{"help \"C:\\\\KOFRA\\\\kofragui.hlp\" 1 1018"}));
}

TEST_F(Families, F1ThroughTheOwnersIdleMessageIsHilfe) {
    win::Window& owner = Play("key F1\ncancel");
    // A modal dialog waiting for input sends WM_ENTERIDLE to its owner, and F1 reaches the dialog
    // by that way. The plain test window has no such handler of its own, so it must be set after
    // Play has made the owner and before the dialog call, which returns only once the dialog has
    // closed.
    owner.OnMessage(win::WM_ENTERIDLE, [](win::Window& w, win::WPARAM source, win::LPARAM param) {
        return kofra::ForwardF1ToDialog(w, source, param);
    });
    FlagWords flags{1, 1, 1, 0};
    EXPECT_EQ(kofra::FlagsDialog(K(), owner, "PFADE_OPTIONEN_NAMEN", flags, 1024), 0);
    EXPECT_EQ(Lines("help "),
              (std::vector<std::string>{"help \"C:\\\\KOFRA\\\\kofragui.hlp\" 1 1024"}));
}

TEST_F(Families, UnknownTemplateCannotBeCreated) {
    win::Window& owner = Play("");
    std::uint16_t choice = 3;
    // A result of -1 is distinct from the 0 of Abbruch, and the caller's value must survive it
    // just the same.
    EXPECT_EQ(kofra::ChoiceDialog(K(), owner, "KEIN_DIALOG", choice, 1), -1);
    EXPECT_EQ(choice, 3);
    // This template does exist, as the choice tests open it, but it belongs to another family, so
    // the name entry refuses it with the same -1.
    EXPECT_EQ(kofra::NameEntryDialog(K(), owner, "WELCHEDATENPACKEN", 1), -1);
}

// The four words of FlagWords belong to the boxes 101 to 104 in that order. A template with three
// boxes has none for the last word.
struct FlagsCase {
    const char* Template;
    FlagWords Initial;
    const char* Script;
    int Code;
    FlagWords Result;
    std::vector<std::string> Checked;  // of every state line, in order
};

TEST_F(Families, FlagsDialogTogglesAndClearsByTheTemplatesExclusions) {
    // In the first row the click on 103 sets word 2 and clears words 0, 1 and 3. The click on 102
    // then sets word 1 and clears word 2, while 101 and 104 stay off from before, which leaves {0,
    // 1, 0, 0}.
    const std::vector<FlagsCase> cases = {
        // Freshen clears the three others; MakeSfx then clears Freshen again.
        {"PKZIP_PACKOPTIONEN",
         {1, 1, 0, 1},
         "click 103\nclick 102\nok",
         1,
         {0, 1, 0, 0},
         {"[101,102,104]", "[103]", "[102]"}},
        {"ARJ_PACKOPTIONEN",
         {0, 1, 1, 0},
         "click 104\nok",
         1,
         {0, 0, 0, 1},
         {"[102,103]", "[104]"}},
        {"ARJ_PACKOPTIONEN", {0, 0, 1, 0}, "click 101\nok", 1, {1, 0, 0, 0}, {"[103]", "[101]"}},
        // Turning a flag off applies the exclusions as well.
        {"PKZIP_PACKOPTIONEN", {0, 1, 0, 1}, "click 102\nok", 1, {0, 0, 0, 0}, {"[102,104]", "[]"}},
        // Three boxes: word 3 passes through.
        {"LHARC_PACKOPTIONEN",
         {1, 1, 0, 1},
         "click 103\nok",
         1,
         {0, 0, 1, 1},
         {"[101,102]", "[103]"}},
        {"SQZ_PACKOPTIONEN", {0, 0, 1, 0}, "click 102\nok", 1, {0, 1, 0, 0}, {"[103]", "[102]"}},
        // A second click on the checked button leaves none: three zero flags.
        {"PROTOKOLL_OPTIONEN", {0, 0, 1, 9}, "click 103\nok", 1, {0, 0, 0, 9}, {"[103]", "[]"}},
        {"PROTOKOLL_OPTIONEN", {0, 0, 1, 0}, "click 101\nok", 1, {1, 0, 0, 0}, {"[103]", "[101]"}},
        // No exclusions; any nonzero word shows checked and a click makes it 0.
        {"PFADE_OPTIONEN_NAMEN",
         {2, 1, 0, 5},
         "click 101\nclick 103\nok",
         1,
         {0, 1, 1, 5},
         {"[101,102]", "[102]", "[102,103]"}},
        // Abbruch writes nothing back.
        {"PKZIP_PACKOPTIONEN",
         {1, 1, 0, 1},
         "click 103\ncancel",
         0,
         {1, 1, 0, 1},
         {"[101,102,104]", "[103]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Template) + " " + c.Script);
        transcript_.str("");
        win::Window& owner = Play(c.Script);
        // The dialog writes into its argument, so it works on a copy and the row keeps its
        // starting words.
        FlagWords flags = c.Initial;
        EXPECT_EQ(kofra::FlagsDialog(K(), owner, c.Template, flags, 1015), c.Code);
        EXPECT_EQ(flags, c.Result);
        auto states = Lines("state ");
        // This has to stop the test on a mismatch, because the loop below indexes Checked by the
        // number of state lines.
        ASSERT_EQ(states.size(), c.Checked.size());
        for (std::size_t i = 0; i < states.size(); ++i)
            EXPECT_NE(states[i].find("\"checked\":" + c.Checked[i]), std::string::npos)
                << states[i];
    }
}

TEST_F(Families, FileMaskEntryShowsTwelveCharactersAndFillsSlotOne) {
    // The stored mask has twenty characters, more than the entry holds. It supplies the initial
    // text but is not the target: the result goes to slot 1 of the selection list, and the mask
    // itself stays uncut.
    K().State.FileMask = "ABCDEFGHIJKLMNOPQRST";
    K().SelectionList.Set(1, "OLD");
    K().SelectionList.Set(2, "SECOND");
    win::Window& owner = Play("type 100 *.TXTXXXXXXXXXXXX\nok");
    EXPECT_EQ(kofra::NameEntryDialog(K(), owner, "Datei_Maske_Lesen", 1017), 1);
    auto states = Lines("state ");
    ASSERT_EQ(states.size(), 2u);
    EXPECT_NE(states[0].find("\"100\":\"ABCDEFGHIJKL\""), std::string::npos) << states[0];
    EXPECT_NE(states[1].find("\"100\":\"*.TXTXXXXXXX\""), std::string::npos) << states[1];
    EXPECT_EQ(K().SelectionList.Get(1), "*.TXTXXXXXXX");
    EXPECT_EQ(K().SelectionList.Get(2), "SECOND");
    EXPECT_EQ(K().State.FileMask.Str(), "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(Families, EmptyEntryIsRefusedForMaskAndMacroNameButAcceptedForArchiveName) {
    struct Case {
        const char* Template;
        int Code;
        std::size_t States;
    };
    // Three state lines mean opening, typing and a refused OK, after which the script needs cancel
    // to end the dialog. An accepted OK closes it after two.
    const std::vector<Case> cases = {
        {"DATEI_MASKE_LESEN", 0, 3},  // OK keeps it open, then Abbruch
        {"MAKRO_NAME_LESEN", 0, 3},
        {"ARCHIV_NAME_LESEN", 1, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Template);
        transcript_.str("");
        // All values are set anew for each template, so that the checks below show which of them
        // this one dialog changed.
        K().State.FileMask = "*.DOC";
        K().State.MacroName = "Sicherung";
        K().State.ArchiveName = "ARCHIV";
        K().SelectionList.Set(1, "KEEP");
        win::Window& owner = Play(c.Code == 1 ? "type 100 \"\"\nok" : "type 100 \"\"\nok\ncancel");
        EXPECT_EQ(kofra::NameEntryDialog(K(), owner, c.Template, 1), c.Code);
        EXPECT_EQ(Lines("state ").size(), c.States);
        EXPECT_EQ(K().SelectionList.Get(1), "KEEP");
        EXPECT_EQ(K().State.FileMask.Str(), "*.DOC");
        EXPECT_EQ(K().State.MacroName.Str(), "Sicherung");
        EXPECT_EQ(K().State.ArchiveName.Str(), c.Code == 1 ? "" : "ARCHIV");
    }
}

TEST_F(Families, NameEntryLimitsAndTargets) {
    const std::string longName(70, 'm');
    K().State.MacroName = longName;
    K().State.ArchiveName = "LANGERNAME";
    {
        win::Window& owner = Play("ok");
        EXPECT_EQ(kofra::NameEntryDialog(K(), owner, "MAKRO_NAME_LESEN", 1027), 1);
        // OK without typing still stores what the entry shows, so a stored name over the limit
        // comes back shortened, here from 70 characters to 55.
        EXPECT_EQ(K().State.MacroName.Str(), std::string(55, 'm'));
    }
    {
        transcript_.str("");
        win::Window& owner = Play("ok");
        EXPECT_EQ(kofra::NameEntryDialog(K(), owner, "ARCHIV_NAME_LESEN", 1014), 1);
        // The archive name is cut to eight characters, "LANGERNAME" to "LANGERNA". The next block
        // relies on this shortened value.
        EXPECT_EQ(K().State.ArchiveName.Str(), "LANGERNA");
    }
    {
        // Abbruch after typing changes nothing.
        transcript_.str("");
        win::Window& owner = Play("type 100 NEU\ncancel");
        EXPECT_EQ(kofra::NameEntryDialog(K(), owner, "ARCHIV_NAME_LESEN", 1014), 0);
        EXPECT_EQ(K().State.ArchiveName.Str(), "LANGERNA");
    }
    {
        // The disk search opens the mask entry with its own initial text.
        transcript_.str("");
        // A different stored mask shows that the text passed in takes precedence over it. That
        // text has thirteen characters and is cut to twelve, so its final Z is lost.
        K().State.FileMask = "*.DOC";
        win::Window& owner = Play("ok");
        EXPECT_EQ(kofra::NameEntryDialog(K(), owner, "DATEI_MASKE_LESEN", 1001,
                                         std::string_view("BRIEF*.TXTXYZ")),
                  1);
        EXPECT_EQ(K().SelectionList.Get(1), "BRIEF*.TXTXY");
    }
}

}  // namespace
