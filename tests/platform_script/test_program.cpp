// A tiny program on the window layer, run through the platform entry by the script tests.
#include "platform/crt/crt_window.h"
#include "platform/entry/entry.h"
#include "platform/win/application.h"

namespace {

using namespace win;

// The ids are the contract with TestProc below: 100 is the edit with the length limit, 102 and 103
// form the radio pair, 105 feeds the static 106, and 998 is the help command that the WM_ENTERIDLE
// handler also sends. Changing an id here means changing it there too. List 104 alone asks for
// sorting and multiple selection.
const DialogTemplate kDialog{"TESTDLG",
                             "Test dialog",
                             200,
                             150,
                             {{ControlKind::kStatic, kNoId, "Name:", {}, 0},
                              {ControlKind::kEdit, 100, "", {}, 0},
                              {ControlKind::kCheckBox, 101, "Check", {}, 0},
                              {ControlKind::kRadioButton, 102, "One", {}, 0},
                              {ControlKind::kRadioButton, 103, "Two", {}, 0},
                              {ControlKind::kBlackFrame, kNoId, "", {}, 0},
                              {ControlKind::kListBox, 104, "", {}, kListSorted | kListMultiSel},
                              {ControlKind::kListBox, 105, "", {}, 0},
                              {ControlKind::kStatic, 106, "", {}, 0},
                              {ControlKind::kPushButton, 1, "OK", {}, 0},
                              {ControlKind::kPushButton, 2, "Cancel", {}, 0},
                              {ControlKind::kPushButton, 998, "Help", {}, 0},
                              {ControlKind::kPushButton, 107, "Nested", {}, 0},
                              {ControlKind::kPushButton, 108, "Ask", {}, 0}}};

const DialogTemplate kInner{"INNERDLG",
                            "Inner",
                            100,
                            50,
                            {{ControlKind::kEdit, 200, "", {}, 0},
                             {ControlKind::kEdit, 201, "off", {}, 0},
                             {ControlKind::kPushButton, 1, "OK", {}, 0},
                             {ControlKind::kPushButton, 2, "Cancel", {}, 0}}};

// The inner dialog hands its text back to the outer one.
struct InnerProc : DialogProc {
    // Filled only when the dialog ends through id 1, so after Cancel it is still empty.
    std::string text;
    bool OnInit(Dialog& d) override {
        d.Item(201)->enabled = false;
        return true;
    }
    void OnCommand(Dialog& d, int id, int) override {
        // The text has to be read before EndDialog, because the outer dialog looks at `text` once
        // RunDialog has returned.
        if (id == 1)
            text = d.GetDlgItemText(200);
        if (id == 1 || id == 2)
            d.EndDialog(id);
    }
};

struct TestProc : DialogProc {
    bool OnInit(Dialog& d) override {
        d.LimitText(100, 5);
        // Given out of order on purpose of the kListSorted flag on 104; list 105 lacks that flag
        // and gets "z" before "a".
        for (const char* s : {"beta", "Alpha", "gamma"})
            d.AddString(104, s);
        for (const char* s : {"z", "a"})
            d.AddString(105, s);
        d.CheckDlgButton(102, true);
        d.SetFocus(100);
        // False goes with the SetFocus call above: by the Windows dialog convention it says that
        // the handler placed the focus itself.
        return false;
    }
    void OnCommand(Dialog& d, int id, int note) override {
        // With an empty edit field OK does nothing and the dialog stays open.
        if (id == 1 && !d.GetDlgItemText(100).empty())
            d.EndDialog(1);
        if (id == 2)
            d.EndDialog(0);
        if (id == 998)
            d.App().WinHelp(&d, "TEST.HLP", HELP_CONTEXT, 500);
        // The box does not flip by itself here; the handler reads its state and sets the opposite.
        if (id == 101)
            d.CheckDlgButton(101, !d.IsDlgButtonChecked(101));
        // Keeps the pair exclusive by hand: choosing 103 clears 102 and sets 103.
        if (id == 102 || id == 103) {
            d.CheckDlgButton(102, id == 102);
            d.CheckDlgButton(103, id == 103);
        }
        if (id == 105 && note == LBN_SELCHANGE)
            d.SetDlgItemText(106, *d.GetText(105, d.GetCurSel(105)));
        // Ends with 7, which neither OK (1) nor Cancel (0) returns, so the line "dialog 7"
        // identifies a double click.
        if (id == 105 && note == LBN_DBLCLK)
            d.EndDialog(7);
        // The inner dialog runs to its end inside this handler, so its procedure can live on the
        // stack. Any result but 1 leaves 106 as it was.
        if (id == 107) {
            InnerProc inner;
            if (RunDialog(d, kInner, inner) == 1)
                d.SetDlgItemText(106, inner.text);
        }
        if (id == 108)
            d.SetDlgItemText(
                106, "box " + std::to_string(d.App().MessageBox(&d, "Go on?", "Ask", MB_OKCANCEL)));
    }
};

// Sets up the text window first, since the command handlers of the main window report their
// results by writing lines into it. The handlers capture locals by reference, which holds because
// app.Run returns before this function does.
int ProgramMain(entry::Platform& p) {
    Application& app = p.app;
    crt::CrtWindow text;
    text.SetTitle("Messages");
    text.SetPlacement({10, 90, 300, 100});
    MessageWindow messages(app, text);
    text.Open();
    text.WriteLine("hello \"you\"");
    text.Write("\a");
    Window main(app, "Test", {10, 10, 300, 80},
                WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, WindowRole::kMain);
    app.SetMainWindow(&main);
    main.SetMenu(Menu(MenuTemplate{
        "M",
        {MenuItem::Item("&Run", 10),
         MenuItem::Popup("&Options", {MenuItem::Item("&Alpha", 21), MenuItem::Separator(),
                                      MenuItem::Item("&Exec", 22)})}}));
    // F1 normally arrives as command 30. The WM_ENTERIDLE handler below looks at the same key
    // while a dialog or a menu is open.
    app.SetAccelerators(&main, {{VK_F1, kModNone, 30}});
    bool helpMode = false;
    TestProc proc;
    main.OnMessage(WM_ENTERIDLE, [&](Window& w, WPARAM src, LPARAM l) {
        // A key state below zero means the key is down, so without F1 pressed there is nothing to
        // do.
        if (app.GetKeyState(VK_F1) >= 0)
            return true;
        // In a dialog F1 acts like its Help button: the dialog's window comes in `l` and is sent
        // command 998.
        if (src == MSGF_DIALOGBOX)
            app.SendMessage(WindowFromLParam(l), WM_COMMAND, 998);
        // In a menu the posted Return picks the highlighted item, and helpMode makes the
        // WM_COMMAND handler treat that choice as a question about the item. The flag must be set
        // before the command arrives.
        if (src == MSGF_MENU) {
            helpMode = true;
            app.PostMessage(&w, WM_KEYDOWN, VK_RETURN);
        }
        return true;
    });
    main.OnMessage(WM_COMMAND, [&](Window& w, WPARAM cmd, LPARAM) {
        // False leaves an ordinary command to the OnCommand handlers below.
        if (!helpMode)
            return false;
        // Cleared at once so that a single command is diverted. With "Alpha" highlighted, F1 opens
        // help for context 21 and no message box appears.
        helpMode = false;
        app.WinHelp(&w, "TEST.HLP", HELP_CONTEXT, cmd);
        return true;
    });
    main.OnCommand(10, [&](Window& w) {
        text.WriteLine("dialog " + std::to_string(RunDialog(w, kDialog, proc)));
    });
    main.OnCommand(21, [&](Window& w) {
        text.WriteLine("answer " + std::to_string(app.MessageBox(&w, "Sure?", "Test",
                                                                 MB_YESNO | MB_ICONQUESTION)));
    });
    main.OnCommand(22, [&](Window&) {
        text.WriteLine("exec " + std::to_string(app.WinExec("C:\\RUN.BAT", SW_SHOW)));
    });
    main.OnCommand(30, [&](Window&) { text.WriteLine("accel"); });
    main.OnMessage(WM_LBUTTONDOWN, [&](Window&, WPARAM, LPARAM) {
        text.WriteLine("client");
        return true;
    });
    main.ShowWindow(SW_SHOW);
    int code = app.Run();
    // The rectangle is read after the message loop has ended; both window objects are still alive
    // here.
    Rect r = main.NormalRect();
    text.WriteLine("rect " + std::to_string(r.x) + " " + std::to_string(r.y) + " " +
                   std::to_string(r.w) + " " + std::to_string(r.h));
    // The added 4 makes this function's own result visible in the exit code: a loop that ends with
    // 0 gives 4.
    return code + 4;
}

}  // namespace

int main(int argc, char** argv) {
    return entry::Run(argc, argv, &ProgramMain);
}
