// Which keys a dialog keeps and which the focused control takes, kind by kind: Enter, Escape
// and Tab are the dialog's wherever the focus is; Space presses a button, edits a field and
// marks an entry of a multiple-selection list; the arrows move a list's caret and an edit
// field's, move between radio buttons (checking) and between push buttons; a static takes
// nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos/dos.h"
#include "platform/win/application.h"
#include "platform/win/dialog.h"
#include "play_world.h"

namespace {

using win::ControlKind;

struct World {
    TempDrive drive;
    dos::FileSystem fs{{{'C', drive.root}}};
    PlayFrontend fe;
    win::Application app{fs, fe};
    win::Window main{app, "M", {0, 0, 300, 200}, win::WS_OVERLAPPEDWINDOW, win::WindowRole::kMain};
};

const win::DialogTemplate kTemplate{"ALLES",
                                    "Alles",
                                    200,
                                    150,
                                    {{ControlKind::kStatic, 50, "&Name:", {}, 0},
                                     {ControlKind::kBlackFrame, win::kNoId, "", {}, 0},
                                     {ControlKind::kRadioButton, 101, "&Erste", {}, 0},
                                     {ControlKind::kRadioButton, 102, "&Zweite", {}, 0},
                                     {ControlKind::kCheckBox, 103, "&Kasten", {}, 0},
                                     {ControlKind::kEdit, 100, "abc", {}, 0},
                                     {ControlKind::kListBox, 110, "", {}, 0},
                                     {ControlKind::kListBox, 111, "", {}, win::kListMultiSel},
                                     {ControlKind::kPushButton, 1, "OK", {}, 0},
                                     {ControlKind::kPushButton, 2, "Abbruch", {}, 0}}};

TEST(ControlKeys, TheDialogKeepsItsKeysAndTheFocusedKindTakesTheRest) {
    struct Case {
        int focus;
        int vk;
        unsigned mods;
        bool handled;
        int focusAfter;
        std::vector<int> commands;  // what the procedure heard
    } cases[] = {
        // The dialog's own keys, wherever the focus is.
        {100, win::VK_RETURN, 0, true, 100, {win::IDOK}},
        {2, win::VK_RETURN, 0, true, 2, {2}},
        {110, win::VK_ESCAPE, 0, true, 110, {win::IDCANCEL}},
        {103, win::VK_TAB, 0, true, 100, {}},
        {101, win::VK_TAB, win::kModShift, true, 2, {}},
        // Buttons: Space presses them; the arrows go through radio buttons and push buttons.
        {103, win::VK_SPACE, 0, true, 103, {103}},
        {1, win::VK_SPACE, 0, true, 1, {1}},
        {101, win::VK_DOWN, 0, true, 102, {102}},
        {102, win::VK_DOWN, 0, true, 102, {}},  // the next one is no radio button
        {101, win::VK_LEFT, 0, false, 101, {}},
        {103, win::VK_DOWN, 0, false, 103, {}},
        {1, win::VK_RIGHT, 0, true, 2, {}},
        {2, win::VK_UP, 0, true, 1, {}},
        // An edit field: caret keys, Space types, Up and Down are not its.
        {100, win::VK_HOME, 0, true, 100, {}},
        {100, win::VK_SPACE, 0, true, 100, {100}},
        {100, win::VK_DOWN, 0, false, 100, {}},
        // List boxes: the arrows; Space only in a multiple-selection one.
        {110, win::VK_DOWN, 0, true, 110, {110}},
        {110, win::VK_SPACE, 0, false, 110, {}},
        {111, win::VK_SPACE, 0, true, 111, {111}},
        {110, win::VK_LEFT, 0, false, 110, {}},
        // A static that the program focused takes nothing.
        {50, win::VK_SPACE, 0, false, 50, {}},
        {50, win::VK_DOWN, 0, false, 50, {}},
    };
    for (const Case& c : cases) {
        World w;
        RecordProc proc;
        win::Dialog d(w.app, &w.main, kTemplate, proc);
        for (int list : {110, 111})
            for (const char* item : {"EINS", "ZWEI"})
                d.AddString(list, item);
        d.SetFocus(c.focus);
        const std::string what = std::to_string(c.focus) + " key " + std::to_string(c.vk);
        EXPECT_EQ(d.UserKey(c.vk, c.mods), c.handled) << what;
        EXPECT_EQ(d.GetFocus(), c.focusAfter) << what;
        EXPECT_EQ(proc.commands, c.commands) << what;
    }
}

TEST(ControlKeys, TypingGoesToTheFocusedKindAndOtherwiseToAMnemonic) {
    World w;
    RecordProc proc;
    win::Dialog d(w.app, &w.main, kTemplate, proc);
    d.AddString(110, "EINS");
    d.AddString(110, "ZWEI");
    // A list box takes a letter as the start of an entry, not as the radio button's "Z".
    d.SetFocus(110);
    d.UserText("z", 0);
    EXPECT_EQ(d.GetCurSel(110), 1);
    EXPECT_EQ(proc.commands, std::vector<int>{110});
    // With Alt it is the mnemonic.
    d.UserText("z", win::kModAlt);
    EXPECT_EQ(proc.commands, (std::vector<int>{110, 102}));
    EXPECT_EQ(d.GetFocus(), 102);
    // A button takes no typing: the mnemonic presses its button; a static's own mnemonic
    // presses nothing.
    d.UserText("k", 0);
    EXPECT_EQ(proc.commands, (std::vector<int>{110, 102, 103}));
    d.UserText("n", 0);
    EXPECT_EQ(proc.commands.size(), 3u);
    // An edit field takes it at its caret.
    d.SetFocus(100);
    d.UserText("k", 0);
    EXPECT_EQ(d.GetDlgItemText(100), "abck");
    EXPECT_EQ(proc.commands, (std::vector<int>{110, 102, 103, 100}));
}

}  // namespace
