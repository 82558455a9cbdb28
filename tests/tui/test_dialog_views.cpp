// The dialog views: every control kind by keyboard and mouse, list boxes, message boxes,
// edit fields and button texts.
#include "desktop_world.h"

namespace tui {
namespace {

using namespace desk_test;
using namespace win;
namespace fs = std::filesystem;

// Walks one dialog by keyboard alone. RunDialog takes its input from the script, so the checks
// come after it returns and work on the screens saved along the way.
TEST_F(DesktopTest, DialogControlsByKeyboard) {
    AllControls proc;
    std::vector<std::string> frames;
    // Wraps an event as a script step that saves the screen before handing the event over. So
    // frames[i] is the state before step i and shows the effect of step i - 1.
    auto look = [&](InputEvent e) {
        // The event is copied, because the parameter is gone by the time the script runs. The rest
        // is captured by reference and lives until the test ends.
        return [&, e] {
            frames.push_back(term_.last);
            return e;
        };
    };
    term_.script = {look(Key(VK_SPACE)),                       // checks the focused radio 101
                    look(Key(VK_DOWN)),                        // the next radio button
                    look(Key(VK_TAB)),   look(Key(VK_SPACE)),  // the check box
                    look(Key(VK_TAB)),   look(Char(U'ä')),    look(Char(U'€')),
                    look(Char(U'Ω')),  // refused: ANSI has no Omega
                    look(Key(VK_BACK)),  look(Char(U'x')),    look(Char(U'y')),
                    look(Char(U'z')),    look(Char(U'w')),  // the fifth one goes over the limit
                    look(Key(VK_ESCAPE))};
    int beeps = term_.beeps;
    int code = RunDialog(*main_, AllControlsTemplate(), proc);
    // One more screen than there are steps: the 14 steps fill frames[0] to frames[13], and this
    // one holds what Escape left behind.
    frames.push_back(term_.last);
    EXPECT_EQ(code, IDCANCEL);
    // Guards the indexes below, of which 13 is the highest. Adding or removing a step shifts every
    // frame number after it.
    ASSERT_GE(frames.size(), 14u);
    EXPECT_TRUE(Shows(frames[0], "Alle Steuerelemente"));
    EXPECT_TRUE(Shows(frames[0], "( )►Erste Wahl"));  // the focus is marked
    EXPECT_TRUE(Shows(frames[0], "[ ] Ein Kästchen"));
    EXPECT_TRUE(Shows(frames[0], "C:\\PACKER\\PKZIP.EXE"));
    EXPECT_TRUE(Shows(frames[0], "EINTRAG01"));
    EXPECT_TRUE(Shows(frames[0], "Abbruch"));
    EXPECT_TRUE(Shows(frames[1], "(•)►Erste Wahl"));
    EXPECT_TRUE(Shows(frames[2], "(•)►Zweite Wahl"));
    EXPECT_TRUE(Shows(frames[2], "( ) Erste Wahl"));
    EXPECT_TRUE(Shows(frames[4], "[X]►Ein Kästchen"));
    EXPECT_TRUE(Shows(frames[4], "(•) Zweite Wahl"));  // the mark moved with the focus
    // No radio button may carry the focus mark now that the check box has it. The chosen one keeps
    // only its dot.
    EXPECT_FALSE(Shows(frames[4], "(•)►"));
    EXPECT_TRUE(Shows(frames[7], "ä€"));
    // Same text as in frames[7]: the refused Omega changed nothing. Backspace then leaves "ä", and
    // x, y and z fill the field to its four characters before w is tried.
    EXPECT_TRUE(Shows(frames[8], "ä€"));
    EXPECT_FALSE(Shows(frames[8], "Ω"));
    EXPECT_TRUE(Shows(frames[13], "äxyz"));
    EXPECT_FALSE(Shows(frames[13], "äxyzw"));  // the limit is 4
    EXPECT_GE(term_.beeps, beeps + 2);         // Omega and the character over the limit
    // The list box has more entries than rows: a scroll bar.
    EXPECT_TRUE(Shows(frames[0], "▲"));
}

TEST_F(DesktopTest, ListBoxMouseSelectionAndDoubleClick) {
    AllControls proc;
    std::optional<CellRect> list;
    std::vector<std::string> frames;
    // Builds one half of a click on a list row, a press or a release. The modifiers default to
    // none, so in the Ctrl clicks below only the press carries Ctrl.
    auto at = [&](int row, unsigned mods = 0, bool release = true) {
        return [&, row, mods, release] {
            frames.push_back(term_.last);
            Dialog* d = app_.ActiveDialog();
            // Looked up anew at every step, while the dialog is running, so the click lands where
            // the list is at that moment.
            list = desk_.ControlRect(*d, 110);
            // The 1 added to y skips the list's top border, so row 0 is the first visible entry.
            InputEvent e = Mouse(release ? MouseAction::kRelease : MouseAction::kPress, list->x + 2,
                                 list->y + 1 + row, mods);
            return e;
        };
    };
    // A press at column 0 of row 39 that stands between separate clicks. Only the last two clicks,
    // both on row 3, have none between them, and they are the pair expected to count as a double
    // click.
    auto pause = [&] { return [] { return Mouse(MouseAction::kPress, 0, 39); }; };
    term_.script = {at(0, 0, false),
                    at(0),
                    pause(),
                    at(2, kModCtrl, false),
                    at(2),
                    pause(),
                    at(0, kModCtrl, false),
                    at(0),
                    pause(),
                    at(3, 0, false),
                    at(3),
                    at(3, 0, false),
                    at(3),
                    [&] {
                        frames.push_back(term_.last);
                        return Key(VK_ESCAPE);
                    }};
    RunDialog(*main_, AllControlsTemplate(), proc);
    // The notes are pairs of control id and notification code. Those of the other controls are
    // dropped so that the last one left is the list's own.
    std::vector<std::pair<int, int>> listNotes;
    for (auto n : proc.notes)
        if (n.first == 110)
            listNotes.push_back(n);
    // Click, Ctrl+click adds, Ctrl+click removes, click, double click.
    ASSERT_GE(listNotes.size(), 5u);
    // The double click has to be the last thing the list reports. The size check above also keeps
    // back() off an empty vector.
    EXPECT_EQ(listNotes.back(), std::make_pair(110, LBN_DBLCLK));
}

TEST_F(DesktopTest, MessageBoxButtonsKeysAndIcon) {
    std::string shown;
    CellRect box;
    // Tab moves from Ja to Nein and Enter presses it, hence IDNO below. The box is measured inside
    // the step, because the dialog is active only while MessageBox runs.
    term_.script = {[&] {
                        shown = term_.last;
                        box = *desk_.WindowRect(*app_.ActiveDialog());
                        return Key(VK_TAB);
                    },
                    [&] { return Key(VK_RETURN); }};
    int answer = app_.MessageBox(main_.get(), "Wirklich?", "Kofra für Windows, V6.0"_ansi,
                                 MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(answer, IDNO);
    // In the middle of the 100 by 40 screen, not over its owner.
    EXPECT_LE(std::abs(box.x - (100 - box.Right())), 1);
    // Compares the margins above and below. An odd number of spare rows cannot be split evenly: 31
    // spare rows give 15 and 16, so a difference of 1 is allowed.
    EXPECT_LE(std::abs(box.y - (40 - box.Bottom())), 1);
    EXPECT_TRUE(Shows(shown, "Wirklich?"));
    EXPECT_TRUE(Shows(shown, "Ja"));
    EXPECT_TRUE(Shows(shown, "Nein"));
    EXPECT_TRUE(Shows(shown, " ? "));
    // The mnemonic answers at once; a stop box shows its icon.
    term_.script = {[&] {
        shown = term_.last;
        return Char(U'j');
    }};
    // The letter comes without Alt and without Enter, and this single step has to end the box.
    EXPECT_EQ(app_.MessageBox(main_.get(), "Halt", "X", MB_YESNO | MB_ICONSTOP), IDYES);
    EXPECT_TRUE(Shows(shown, "STOP"));
    term_.script = {[&] { return Key(VK_ESCAPE); }};
    // Escape answers IDOK here, although the box has no cancel button.
    EXPECT_EQ(app_.MessageBox(main_.get(), "Nur OK", "X", MB_OK | MB_ICONEXCLAMATION), IDOK);
}

TEST_F(DesktopTest, EditFieldIsAFieldThatScrollsAndShowsCaretAndSelection) {
    DialogTemplate t{"FELD", "Feld", 120, 60, {}};
    // Four template units make one column: the edit field starts at 32, which is column 8, and its
    // width of 40 gives the 10 cells checked below.
    t.controls = {ControlTemplate{ControlKind::kStatic, kNoId, "Pfad:", {4, 8, 24, 10}, 0},
                  ControlTemplate{ControlKind::kEdit, 100, "", {32, 8, 40, 12}, 0}};
    fixes::Ending proc;
    std::vector<std::string> frames;
    std::vector<std::optional<std::pair<int, int>>> cursors;
    std::vector<CellRect> field;
    auto look = [&](InputEvent e) {
        return [&, e] {
            frames.push_back(term_.last);
            cursors.push_back(term_.cursor);
            field.push_back(*desk_.ControlRect(*app_.ActiveDialog(), 100));
            return e;
        };
    };
    term_.script = {look(Char(U'a'))};
    // Fifteen more letters after the a, so the text is 16 characters long in a field of 10 cells.
    for (char32_t ch : std::u32string(U"bcdefghijklmnop"))
        term_.script.push_back(look(Char(ch)));
    term_.script.push_back(look(Key(VK_HOME)));
    term_.script.push_back(look(Key(VK_RIGHT)));
    // The last step adds its screen and cursor itself, since look() would return the event before
    // the selection could be tried.
    term_.script.push_back([&] {
        frames.push_back(term_.last);
        cursors.push_back(term_.cursor);
        // A selection made by the program shows in the selected style.
        app_.ActiveDialog()->SetSel(100, 0, 3);
        CellRect r = *desk_.ControlRect(*app_.ActiveDialog(), 100);
        // Rendered again, because the terminal's last screen dates from before the selection.
        const Canvas& c = desk_.Render();
        EXPECT_EQ(c.At(r.x, r.y).attr.style, Style::kSelected);
        EXPECT_EQ(c.At(r.x + 2, r.y).attr.style, Style::kSelected);
        EXPECT_EQ(c.At(r.x + 3, r.y).attr.style, Style::kField);
        return Key(VK_ESCAPE);
    });
    RunDialog(*main_, t, proc);
    // 16 letters, Home, Right and the closing step. An exact count, because the checks below
    // depend on fixed indexes.
    ASSERT_EQ(frames.size(), 19u);
    const CellRect r = field[0];
    ASSERT_EQ(r.w, 10);
    // Empty: the whole field shows, with the caret at its start.
    EXPECT_TRUE(Shows(frames[0], "Pfad:  __________"));
    EXPECT_EQ(cursors[0], std::make_pair(r.x, r.y));
    EXPECT_TRUE(Shows(frames[3], "abc_______"));
    EXPECT_EQ(cursors[3], std::make_pair(r.x + 3, r.y));
    // Longer than the field: scrolled to keep the caret on the last cell.
    EXPECT_TRUE(Shows(frames[16], "hijklmnop_"));
    EXPECT_FALSE(Shows(frames[16], "ghijklmnop"));
    EXPECT_EQ(cursors[16], std::make_pair(r.x + 9, r.y));
    // Home shows the start; moving right inside the field does not scroll back.
    EXPECT_TRUE(Shows(frames[17], "abcdefghij"));
    EXPECT_EQ(cursors[17], std::make_pair(r.x, r.y));
    EXPECT_TRUE(Shows(frames[18], "abcdefghij"));
    EXPECT_EQ(cursors[18], std::make_pair(r.x + 1, r.y));
}

// Each of the three buttons has a text longer than its own width, and each is stopped by something
// different: a frame, a neighbour or the dialog's edge.
TEST_F(DesktopTest, ButtonTextRunsOnToItsFrameButNotOverItsNeighbour) {
    DialogTemplate t{"KNOEPFE", "Knöpfe"_ansi, 240, 80, {}};
    t.controls = {
        ControlTemplate{ControlKind::kBlackFrame, kNoId, "", {4, 8, 232, 40}, 0},
        ControlTemplate{ControlKind::kCheckBox,
                        101,
                        "Originaldateien nach dem komprimieren löschen"_ansi,
                        {16, 14, 100, 12},
                        0},
        ControlTemplate{
            ControlKind::kRadioButton, 102, "Eine sehr lange Wahl", {16, 30, 40, 12}, 0},
        ControlTemplate{ControlKind::kStatic, kNoId, "Nachbar", {80, 30, 60, 10}, 0},
        ControlTemplate{ControlKind::kCheckBox,
                        103,
                        "Ein Text weit über den Rahmen hinaus bis zum Rand des Dialogs"_ansi,
                        {16, 56, 60, 12},
                        0}};
    fixes::Ending proc;
    std::string screen;
    term_.script = {[&] {
        screen = term_.last;
        return Key(VK_ESCAPE);
    }};
    RunDialog(*main_, t, proc);
    // The control is only 25 columns wide, but mark and text need 49. Starting at column 4 they
    // end at column 52, inside the frame, whose right edge is column 58.
    EXPECT_TRUE(Shows(screen, "[ ]►Originaldateien nach dem komprimieren löschen")) << screen;
    // Cut one column before the text beside it.
    EXPECT_TRUE(Shows(screen, "( ) Eine sehr l Nachbar")) << screen;
    // Outside a frame: up to the dialog's edge, not over it.
    EXPECT_TRUE(Shows(screen, "[ ] Ein Text weit über den Rahmen hinaus bis zum Rand de│"))
        << screen;
}

TEST_F(DesktopTest, MultipleSelectionListSpaceTogglesArrowsMoveTheMarkedCaret) {
    AllControls proc;
    Dialog* dialog = nullptr;
    std::vector<std::string> frames;
    auto look = [&](InputEvent e) {
        return [&, e] {
            // Kept for the last step, which looks into the control while the dialog is still
            // running.
            dialog = app_.ActiveDialog();
            frames.push_back(term_.last);
            return e;
        };
    };
    // Radio, radio, check box, edit field, list: four tabs reach the list.
    term_.script = {look(Key(VK_TAB)),
                    look(Key(VK_TAB)),
                    look(Key(VK_TAB)),
                    look(Key(VK_TAB)),
                    look(Key(VK_SPACE)),
                    look(Key(VK_DOWN)),
                    look(Key(VK_SPACE)),
                    look(Key(VK_DOWN)),
                    [&] {
                        frames.push_back(term_.last);
                        const Control* list = dialog->Item(110);
                        EXPECT_TRUE(list->selected[0]);
                        EXPECT_TRUE(list->selected[1]);
                        // Down moves the caret without selecting, and the entries toggled before
                        // keep their selection.
                        EXPECT_FALSE(list->selected[2]);
                        EXPECT_EQ(list->caret, 2);
                        CellRect r = *desk_.ControlRect(*dialog, 110);
                        const Canvas& c = desk_.Render();
                        EXPECT_EQ(c.At(r.x + 1, r.y + 1).attr.style, Style::kSelected);
                        EXPECT_EQ(c.At(r.x + 1, r.y + 2).attr.style, Style::kSelected);
                        // The third entry has the caret but is not selected, so it must not have
                        // the selected style.
                        EXPECT_EQ(c.At(r.x + 1, r.y + 3).attr.style, Style::kEdit);
                        return Key(VK_ESCAPE);
                    }};
    RunDialog(*main_, AllControlsTemplate(), proc);
    ASSERT_EQ(frames.size(), 9u);
    // Before anything moved, the caret mark is on the first entry.
    EXPECT_TRUE(Shows(frames[4], "►EINTRAG01")) << frames[4];
    EXPECT_TRUE(Shows(frames[6], "►EINTRAG02"));
    // The border stands directly before the text again: the mark takes the border's cell only on
    // the caret's row.
    EXPECT_TRUE(Shows(frames[6], "│EINTRAG01"));
    EXPECT_TRUE(Shows(frames[8], "►EINTRAG03"));
}

}  // namespace
}  // namespace tui
