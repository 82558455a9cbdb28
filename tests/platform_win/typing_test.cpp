// What the keyboard does in a dialog: edit fields select their text when they get the focus
// and typing replaces it, Shift selects; a typed letter moves through a list box; a message
// box is a dialog answered by its buttons, their mnemonics, Enter and Escape.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/win/application.h"
#include "platform/win/message_box.h"
#include "play_world.h"

namespace {

// Each member is built from those above it, so their order must stay. Tests make a new one per
// run, and message box cases share no state.
struct World {
    TempDrive drive;
    dos::FileSystem fs{{{'C', drive.root}}};
    PlayFrontend fe;
    win::Application app{fs, fe};
    win::Window main{app, "M", {0, 0, 300, 200}, win::WS_OVERLAPPEDWINDOW, win::WindowRole::kMain};
};

// The field's text with the selection in brackets.
std::string Shown(const win::Control& c) {
    // selStart may lie after selEnd when Shift has moved the caret left, so the two are put in
    // order first. In "*.csv", 4 and 0 give "[*.cs]v".
    int a = std::min(c.selStart, c.selEnd), b = std::max(c.selStart, c.selEnd);
    return c.text.substr(0, a) + "[" + c.text.substr(a, b - a) + "]" + c.text.substr(b);
}

TEST(EditTyping, FocusSelectsTheTextAndTypingReplacesIt) {
    const win::DialogTemplate tmpl{"NAME",
                                   "Name",
                                   100,
                                   60,
                                   {{win::ControlKind::kEdit, 100, "", {}, 0},
                                    {win::ControlKind::kEdit, 101, "", {}, 0},
                                    {win::ControlKind::kPushButton, 1, "OK", {}, 0}}};
    World w;
    RecordProc proc;
    proc.init = [](win::Dialog& d) {
        d.LimitText(100, 8);
        d.SetDlgItemText(100, "SICHER12");  // full: 8 of 8
        d.SetDlgItemText(101, "*.txt");
    };
    std::vector<std::string> seen;
    // Called ahead of an action, so it notes the field as the earlier actions left it.
    auto look = [&](int id) { seen.push_back(Shown(*w.app.ActiveDialog()->Item(id))); };
    using F = std::function<void()>;
    // In "*.csv", Left puts the caret at 4 and Shift+Home selects 0 to 4. The end at 4 stays
    // fixed: Shift+Right leaves 1 to 4, and Shift+End swings over it to 4 to 5. A plain Left drops
    // the selection at 4, so Shift+Left takes the "s", which Delete removes.
    w.fe.actions = {
        // At the dialog's start the first field has the focus and its text is selected: a
        // full field takes typing over its selection.
        F([&] { look(100), win::UserInput(w.app).InputText("neu"); }),
        F([&] { look(100), win::UserInput(w.app).InputKey(win::VK_TAB); }),
        // Tab selects the next field; typing replaces "*.txt" instead of appending.
        F([&] { look(101), win::UserInput(w.app).InputText("*.csv"); }),
        // Shift with Home, End and the arrows selects from where the caret was; Delete
        // takes the selection away.
        F([&] { look(101), win::UserInput(w.app).InputKey(win::VK_LEFT); }),
        F([&] { win::UserInput(w.app).InputKey(win::VK_HOME, win::kModShift); }),
        F([&] { look(101), win::UserInput(w.app).InputKey(win::VK_RIGHT, win::kModShift); }),
        F([&] { look(101), win::UserInput(w.app).InputKey(win::VK_END, win::kModShift); }),
        F([&] { look(101), win::UserInput(w.app).InputKey(win::VK_LEFT); }),
        F([&] { win::UserInput(w.app).InputKey(win::VK_LEFT, win::kModShift); }),
        F([&] { look(101), win::UserInput(w.app).InputKey(win::VK_DELETE); }),
        F([&] { look(101), win::UserInput(w.app).InputKey(win::VK_RETURN); }),
    };
    // Enter in an edit field answers the button with id 1, and RecordProc ends the dialog with it.
    EXPECT_EQ(win::RunDialog(w.main, tmpl, proc), win::IDOK);
    EXPECT_EQ(seen,
              (std::vector<std::string>{"[SICHER12]", "neu[]", "[*.txt]", "*.csv[]", "[*.cs]v",
                                        "*[.cs]v", "*.cs[v]", "*.c[s]v", "*.c[]v"}));
}

TEST(ListTyping, ALetterMovesToTheNextEntryBeginningWithIt) {
    const win::DialogTemplate tmpl{"LIST",
                                   "List",
                                   100,
                                   100,
                                   {{win::ControlKind::kListBox, 101, "", {}, win::kListSorted},
                                    {win::ControlKind::kListBox, 102, "", {}, win::kListMultiSel},
                                    {win::ControlKind::kPushButton, 1, "OK", {}, 0}}};
    World w;
    RecordProc proc;
    proc.init = [](win::Dialog& d) {
        // List 101 sorts its entries, while 102 keeps them as added: BRIEF.TXT, BILD.BMP, ALT.TXT.
        for (const char* s : {"[..]", "[DATEN]", "[-c-]", "ALT.TXT", "DEMO.BAT", "DOS.TXT"})
            d.AddString(101, s);
        for (const char* s : {"BRIEF.TXT", "BILD.BMP", "ALT.TXT"})
            d.AddString(102, s);
    };
    std::vector<std::string> seen;
    auto look = [&](int id) {
        win::Dialog& d = *w.app.ActiveDialog();
        // In the multiple selection list a letter moves the caret and selects nothing, so the
        // control's caret is read there. A negative index is noted as "-" and never given to
        // GetText.
        int i = id == 101 ? d.GetCurSel(101) : d.Item(102)->caret;
        seen.push_back(i >= 0 ? *d.GetText(id, i) : "-");
    };
    using F = std::function<void()>;
    // The search starts behind the current entry, ignores case and skips the brackets: "d" finds
    // [DATEN], then DEMO.BAT, and "D" finds DOS.TXT. "c" wraps round to [-c-]. In list 102, "b"
    // goes to BILD.BMP first and then wraps to BRIEF.TXT.
    w.fe.actions = {
        F([&] { win::UserInput(w.app).InputText("d"); }),
        F([&] { look(101), win::UserInput(w.app).InputText("d"); }),
        F([&] { look(101), win::UserInput(w.app).InputText("D"); }),
        F([&] { look(101), win::UserInput(w.app).InputText("c"); }),
        F([&] { look(101), win::UserInput(w.app).InputText("x"); }),  // no entry: nothing moves
        F([&] { look(101), win::UserInput(w.app).InputKey(win::VK_TAB); }),
        F([&] { win::UserInput(w.app).InputText("b"); }),
        F([&] { look(102), win::UserInput(w.app).InputText("b"); }),
        F([&] {
            look(102);
            EXPECT_EQ(w.app.ActiveDialog()->GetSelCount(102), 0);  // only the caret moves
            win::UserInput(w.app).InputKey(win::VK_RETURN);
        }),
    };
    EXPECT_EQ(win::RunDialog(w.main, tmpl, proc), win::IDOK);
    EXPECT_EQ(seen, (std::vector<std::string>{"[DATEN]", "DEMO.BAT", "DOS.TXT", "[-c-]", "[-c-]",
                                              "BILD.BMP", "BRIEF.TXT"}));
}

TEST(MessageBoxDialog, ButtonsMnemonicsEnterAndEscapeAnswer) {
    struct Case {
        unsigned style;
        std::function<void(win::Application&)> act;
        // 0 means that the action does not close the box. The loop below then queues Enter as a
        // second action and expects IDCANCEL.
        int answer;
    };
    // Enter takes the default button, which MB_DEFBUTTON2 moves to the second. Escape answers IDOK
    // in a box with only OK. A mnemonic works alone, as "n", or with Alt, as "r".
    std::vector<Case> cases = {
        {win::MB_YESNO, [](win::Application& a) { win::UserInput(a).InputKey(win::VK_RETURN); },
         win::IDYES},
        {win::MB_YESNO | win::MB_DEFBUTTON2,
         [](win::Application& a) { win::UserInput(a).InputKey(win::VK_RETURN); }, win::IDNO},
        {win::MB_YESNO, [](win::Application& a) { win::UserInput(a).InputText("n"); },
         win::IDNO},  // "&No"
        {win::MB_YESNOCANCEL,
         [](win::Application& a) { win::UserInput(a).InputKey(win::VK_ESCAPE); }, win::IDCANCEL},
        {win::MB_OK, [](win::Application& a) { win::UserInput(a).InputKey(win::VK_ESCAPE); },
         win::IDOK},
        {win::MB_RETRYCANCEL,
         [](win::Application& a) { win::UserInput(a).InputText("r", win::kModAlt); }, win::IDRETRY},
        {win::MB_OKCANCEL, [](win::Application& a) { win::UserInput(a).InputKey(win::VK_RIGHT); },
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        World w;
        std::vector<std::string> boxes;
        // Runs while MessageBox waits for input, the only time a box is active. The assertion
        // leaves just this lambda, but does so before box is dereferenced.
        w.fe.actions.push_back([&] {
            const win::MessageBoxInfo* box = w.app.ActiveMessageBox();
            ASSERT_TRUE(box);
            boxes.push_back(box->text);
            c.act(w.app);
        });
        if (c.answer == 0) {
            // The arrows move between the buttons: Enter then presses "Abbrechen".
            w.fe.actions.push_back([&] { win::UserInput(w.app).InputKey(win::VK_RETURN); });
        }
        int got = w.app.MessageBox(&w.main, "Wirklich?", "Kofra", c.style | win::MB_ICONQUESTION);
        // An answer of 0 is replaced by IDCANCEL, the button the arrow has moved to from OK.
        EXPECT_EQ(got, c.answer ? c.answer : win::IDCANCEL) << c.style;
        // Only the first action notes the text, so there is one entry even where two actions run.
        EXPECT_EQ(boxes, std::vector<std::string>{"Wirklich?"});
        // A message box disables its owner while it is open, and the owner must take input again
        // afterwards.
        EXPECT_TRUE(w.main.IsEnabled());
    }
}

TEST(MessageBoxDialog, TemplateHoldsIconTextAndCentredButtons) {
    // The "\r" in the text is a single CR followed by "unter", a forced line break inside the
    // sentence.
    win::MessageBoxInfo box = win::MakeMessageBoxInfo(
        "Dupsel nicht gefunden, bitte lassen Sie ggf.\runter OPTIONEN neu initialisieren!", "Kofra",
        win::MB_OK | win::MB_ICONSTOP);
    win::DialogTemplate t = win::MessageBoxTemplate(
        box, [](int) { return std::string("OK"); }, 60);
    // The controls are indexed in the order icon, text, button below, so a wrong count has to stop
    // the test here.
    ASSERT_EQ(t.controls.size(), 3u);
    EXPECT_EQ(t.controls[0].kind, win::ControlKind::kIcon);
    EXPECT_EQ(t.controls[0].text, "IDI_HAND");
    EXPECT_EQ(t.controls[1].kind, win::ControlKind::kStatic);
    EXPECT_EQ(t.controls[1].rect.h, 16);  // two rows: the text breaks at its CR
    const win::DlgRect& ok = t.controls[2].rect;
    EXPECT_EQ(t.controls[2].id, win::IDOK);
    // Halving whole numbers rounds, so the button's centre may lie up to 4 units off the dialog's.
    EXPECT_NEAR(ok.x + ok.w / 2, t.width / 2, 4);
    // The button must start below the text and end within the dialog's height.
    EXPECT_GE(ok.y, t.controls[1].rect.y + t.controls[1].rect.h);
    EXPECT_LE(ok.y + ok.h, t.height);
    // "eins zwei" is exactly 9 characters and still fits, and the space at the break is dropped.
    EXPECT_EQ(win::WrapText("eins zwei drei", 9), (std::vector<std::string>{"eins zwei", "drei"}));
    // CR LF counts as one break, so only the second LF makes an empty row.
    EXPECT_EQ(win::WrapText("a\r\n\nb", 9), (std::vector<std::string>{"a", "", "b"}));
    // A word longer than the row is cut at the width, here into 4, 4 and 2 characters.
    EXPECT_EQ(win::WrapText("abcdefghij", 4), (std::vector<std::string>{"abcd", "efgh", "ij"}));
}

}  // namespace
