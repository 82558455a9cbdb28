// Default processing of a dialog's frame and system menu, and clicks into edit fields.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/win/application.h"
#include "play_world.h"

namespace {

namespace fs = std::filesystem;

// The button's id 1 is the value of IDOK, which Enter answers in EditClick. The nested-dialog test
// copies this template and changes only the caption, because the frontend's events tell dialogs
// apart by title alone.
const win::DialogTemplate kEditDialog{"EDITS",
                                      "Edits",
                                      100,
                                      60,
                                      {{win::ControlKind::kEdit, 100, "", {}, 0},
                                       {win::ControlKind::kEdit, 101, "", {}, 0},
                                       {win::ControlKind::kPushButton, 1, "OK", {}, 0}}};

TEST(DialogFrame, CaptionAndSystemMenuReachTheFrontendOtherPartsDoNothing) {
    TempDrive drive;
    dos::FileSystem dfs({{'C', drive.root}});
    PlayFrontend fe;
    win::Application app(dfs, fe);
    win::Window main(app, "M", {0, 0, 300, 200}, win::WS_OVERLAPPEDWINDOW, win::WindowRole::kMain);
    RecordProc proc;
    auto dialog = [&] { return app.ActiveDialog(); };
    // One entry runs per WaitForInput, in order. A posted message therefore has to be handled
    // before the loop waits again, and the last entry relies on that when it reads the state.
    fe.actions = {
        [&] { win::UserInput(app).ClickNonClient(*dialog(), win::HTCAPTION); },
        [&] { win::UserInput(app).ClickNonClient(*dialog(), win::HTSYSMENU); },
        [&] { win::UserInput(app).ClickNonClient(*dialog(), win::HTLEFT); },
        [&] { win::UserInput(app).ClickNonClient(*dialog(), win::HTBOTTOMRIGHT); },
        [&] { app.PostMessage(dialog(), win::WM_SYSCOMMAND, win::SC_MOVE); },
        [&] { app.PostMessage(dialog(), win::WM_SYSCOMMAND, win::SC_SIZE); },
        [&] { app.PostMessage(dialog(), win::WM_SYSCOMMAND, win::SC_MINIMIZE); },
        [&] { app.PostMessage(dialog(), win::WM_SYSCOMMAND, win::SC_MAXIMIZE); },
        [&] {
            // SC_MINIMIZE and SC_MAXIMIZE were posted by the two entries before this one, so
            // kNormal here shows that neither changed the dialog.
            EXPECT_EQ(dialog()->State(), win::ShowState::kNormal);
            app.PostMessage(dialog(), win::WM_SYSCOMMAND, win::SC_CLOSE);
        },
    };
    EXPECT_EQ(win::RunDialog(main, kEditDialog, proc), win::IDCANCEL);
    // The number is the hit code. The caption click and SC_MOVE both give 2, while HTLEFT,
    // HTBOTTOMRIGHT and SC_SIZE add no entry.
    EXPECT_EQ(fe.events,
              (std::vector<std::string>{"track Edits 2", "sysmenu Edits", "track Edits 2"}));
    // SC_CLOSE reaches the procedure as the command IDCANCEL, and RecordProc ends the dialog with
    // that id, which RunDialog then returns.
    EXPECT_EQ(proc.commands, (std::vector<int>{win::IDCANCEL}));
    EXPECT_TRUE(fe.actions.empty());
}

TEST(DialogFrame, ADisabledDialogUnderANestedOneTakesNoFrameClick) {
    TempDrive drive;
    dos::FileSystem dfs({{'C', drive.root}});
    PlayFrontend fe;
    win::Application app(dfs, fe);
    win::Window main(app, "M", {0, 0, 300, 200}, win::WS_OVERLAPPEDWINDOW, win::WindowRole::kMain);
    RecordProc inner;
    win::DialogTemplate innerTemplate = kEditDialog;
    innerTemplate.caption = "Inner";
    win::Dialog* outer = nullptr;
    RecordProc outerProc;
    // The address is kept because ActiveDialog answers the inner dialog once that is open. Command
    // 101 is posted rather than sent, so the inner dialog opens from the message loop and not
    // inside OnInit.
    outerProc.init = [&](win::Dialog& d) {
        outer = &d;
        app.PostMessage(&d, win::WM_COMMAND, 101);
    };
    // Everything but 101 must still go to RecordProc, or IDCANCEL would never end the outer
    // dialog.
    struct OpensInner : RecordProc {
        std::function<void(win::Dialog&)> open;
        void OnCommand(win::Dialog& d, int id, int n) override {
            if (id == 101)
                open(d);
            else
                RecordProc::OnCommand(d, id, n);
        }
    } outerOpens;
    outerOpens.init = outerProc.init;
    // This call returns only when the inner dialog has ended, so the first three actions run
    // inside it.
    outerOpens.open = [&](win::Dialog& d) { win::RunDialog(d, innerTemplate, inner); };
    // The first click aims at the disabled outer dialog, the second at the inner one. The first
    // Escape closes the inner dialog, the second the outer.
    fe.actions = {
        [&] { win::UserInput(app).ClickNonClient(*outer, win::HTCAPTION); },
        [&] { win::UserInput(app).ClickNonClient(*app.ActiveDialog(), win::HTCAPTION); },
        [&] { win::UserInput(app).InputKey(win::VK_ESCAPE); },
        [&] { win::UserInput(app).InputKey(win::VK_ESCAPE); },
    };
    EXPECT_EQ(win::RunDialog(main, kEditDialog, outerOpens), win::IDCANCEL);
    // A click taken by the outer dialog would show as "track Edits 2".
    EXPECT_EQ(fe.events, (std::vector<std::string>{"track Inner 2"}));
}

TEST(MainFrame, SystemMoveAndSizeStartTrackingOnlyWhereTheWindowAllowsIt) {
    TempDrive drive;
    dos::FileSystem dfs({{'C', drive.root}});
    PlayFrontend fe;
    win::Application app(dfs, fe);
    win::Window sized(app, "S", {0, 0, 300, 200}, win::WS_OVERLAPPEDWINDOW, win::WindowRole::kMain);
    // This window has a caption and a system menu but no sizing border, which WS_OVERLAPPEDWINDOW
    // includes.
    win::Window fixed(app, "F", {0, 0, 300, 200}, win::WS_CAPTION | win::WS_SYSMENU);
    sized.ShowWindow(win::SW_SHOW);
    fixed.ShowWindow(win::SW_SHOW);
    for (win::Window* w : {&sized, &fixed}) {
        app.SendMessage(w, win::WM_NCLBUTTONDOWN, win::HTLEFT);
        app.SendMessage(w, win::WM_SYSCOMMAND, win::SC_SIZE);
        app.SendMessage(w, win::WM_SYSCOMMAND, win::SC_MOVE);
    }
    sized.ShowWindow(win::SW_MINIMIZE);
    // Minimised, the sizable window no longer starts a move: nothing follows "track F 2".
    app.SendMessage(&sized, win::WM_SYSCOMMAND, win::SC_MOVE);
    // The sizable window answers all three messages, with 10 for the left border, 17 for SC_SIZE
    // and 2 for SC_MOVE. The fixed one answers only the move.
    EXPECT_EQ(fe.events,
              (std::vector<std::string>{"track S 10", "track S 17", "track S 2", "track F 2"}));
}

TEST(EditClick, PlacesTheCaretAndFocusSoTypingGoesThere) {
    TempDrive drive;
    dos::FileSystem dfs({{'C', drive.root}});
    PlayFrontend fe;
    win::Application app(dfs, fe);
    win::Window main(app, "M", {0, 0, 300, 200}, win::WS_OVERLAPPEDWINDOW, win::WindowRole::kMain);
    RecordProc proc;
    // Field 100 starts wholly selected, so the first click must also collapse a selection, to 2:2.
    proc.init = [](win::Dialog& d) {
        d.SetDlgItemText(100, "abcdef");
        d.SetDlgItemText(101, "xy");
        d.SetSel(100, 0, -1);
        d.SetFocus(100);
    };
    std::vector<std::string> seen;
    // Notes the focus, both texts and the selection of field 100, even while 101 has the focus. It
    // runs ahead of an action and so shows what the earlier ones did.
    auto look = [&] {
        win::Dialog& d = *app.ActiveDialog();
        const win::Control& c = *d.Item(101);
        const win::Control& e = *d.Item(100);
        seen.push_back(std::to_string(d.GetFocus().value_or(0)) + " " + e.text + " " + c.text +
                       " " + std::to_string(e.selStart) + ":" + std::to_string(e.selEnd));
    };
    // Position 99 is cut to the text's end, so "!" makes "abXcdef!" with the caret at 8. Position
    // -5 becomes 0, so "<" lands before "xy". Id 1 is a button, and clicking it as an edit field
    // leaves the focus on 101.
    fe.actions = {
        [&] { win::UserInput(app).ClickEdit(100, 2); },
        [&] { look(), win::UserInput(app).InputText("X"); },
        [&] { look(), win::UserInput(app).ClickEdit(100, 99); },
        [&] { win::UserInput(app).InputText("!"); },
        [&] { look(), win::UserInput(app).ClickEdit(101, -5); },
        [&] { win::UserInput(app).InputText("<"); },
        [&] { look(), win::UserInput(app).ClickEdit(1, 0); },
        [&] { look(), win::UserInput(app).InputKey(win::VK_RETURN); },
    };
    EXPECT_EQ(win::RunDialog(main, kEditDialog, proc), win::IDOK);
    EXPECT_EQ(seen, (std::vector<std::string>{"100 abcdef xy 2:2", "100 abXcdef xy 3:3",
                                              "100 abXcdef! xy 8:8", "101 abXcdef! <xy 8:8",
                                              "101 abXcdef! <xy 8:8"}));
}

}  // namespace
