// A small program on the window layer, run in the terminal frontend by the tests: the main
// window with the program's menu, the message window below it, a flags dialog, the about
// box, a list dialog, a message box, help and a DOS task.
#include <memory>
#include <string>

#include "platform/crt/crt_window.h"
#include "platform/dos/codepage.h"
#include "platform/entry/entry.h"
#include "platform/win/application.h"

namespace {

using namespace win;

// Runs a desktop of two windows: main passes DemoMain to entry::Run, and DemoMain creates the
// windows, binds handlers and stays in app.Run. The numbers in StartMenu tie a menu entry to the
// handler registered for it with OnCommand. Each dialog is a template function paired with a
// DialogProc class, and the two agree only through control ids, so an id has to be changed in
// both. Several handlers write their result as a line into the message window, where it can be
// read from the screen.
const char kHelpFile[] = "C:\\KOFRA\\kofragui.hlp";

// Texts with an umlaut carry the _ansi suffix while pure ASCII ones go without, here and in the
// rest of the program; a new text with an umlaut needs it too.
MenuTemplate StartMenu() {
    return MenuTemplate{
        "STARTMENUE",
        {MenuItem::Item("&Packen", 110), MenuItem::Item("&Entpacken", 111),
         MenuItem::Item("&Konvertieren", 112), MenuItem::Item("Dup&sel aufrufen", 113),
         MenuItem::Popup("&Makros",
                         {MenuItem::Item("&Aufzeichnen", 301), MenuItem::Item("A&bspielen", 302),
                          MenuItem::Item("&Löschen"_ansi, 303)}),
         MenuItem::Item("Pro&tokoll lesen", 120),
         MenuItem::Popup("&Optionen", {MenuItem::Item("&Speicheroptionen", 203),
                                       MenuItem::Item("&Protokollführung"_ansi, 204),
                                       MenuItem::Item("&Neu Initialisieren", 202)}),
         MenuItem::Popup(
             "&Hilfe",
             {MenuItem::Item("Autoreninfo", 900), MenuItem::Separator(),
              MenuItem::Item("Index", 901), MenuItem::Item("Zeige-und-Helfe (SHIFT-F1)", 902),
              MenuItem::Separator(), MenuItem::Item("Hilfe zur Hilfe", 903)})}};
}

// Fills ControlTemplate by position, so the order here must follow the order of its fields.
ControlTemplate Ctl(ControlKind kind, int id, std::string text, DlgRect r, unsigned style = 0) {
    return ControlTemplate{kind, id, std::move(text), r, style};
}

DialogTemplate SaveTemplate() {
    DialogTemplate t{"PFADE_OPTIONEN_NAMEN", "Was soll gespeichert werden?", 200, 150, {}};
    t.controls.push_back(Ctl(ControlKind::kBlackFrame, kNoId, "", {10, 8, 180, 56}));
    // The ids 101 to 103 must stay consecutive, because FlagsProc reaches the boxes as 101 + i.
    // All three lie inside the frame, which spans 8 to 64 vertically; the last box ends at 46 + 12
    // = 58.
    t.controls.push_back(Ctl(ControlKind::kCheckBox, 101, "Pfade speichern", {18, 14, 164, 12}));
    t.controls.push_back(
        Ctl(ControlKind::kCheckBox, 102, "Optionen der Packer speichern", {18, 30, 164, 12}));
    t.controls.push_back(Ctl(ControlKind::kCheckBox, 103, "Namen speichern", {18, 46, 164, 12}));
    // Ids 1 and 2 are what FlagsProc receives as IDOK and IDCANCEL. The buttons end at 65, 120 and
    // 175, which leaves gaps of 15 and a margin of 25 on both sides.
    t.controls.push_back(Ctl(ControlKind::kPushButton, 1, "OK", {25, 130, 40, 14}));
    t.controls.push_back(Ctl(ControlKind::kPushButton, 2, "Abbruch", {80, 130, 40, 14}));
    t.controls.push_back(Ctl(ControlKind::kPushButton, 998, "Hilfe", {135, 130, 40, 14}));
    return t;
}

DialogTemplate AboutTemplate() {
    DialogTemplate t{"ABOUTBOX", "Autoreninfo", 130, 70, {}};
    t.controls.push_back(Ctl(ControlKind::kIcon, kNoId, "STEPICON", {10, 10, 20, 20}));
    t.controls.push_back(
        Ctl(ControlKind::kStatic, kNoId, "Kofra für Windows, V6.0"_ansi, {36, 16, 86, 10}));
    t.controls.push_back(Ctl(ControlKind::kPushButton, 1, "OK", {45, 50, 40, 14}));
    return t;
}

DialogTemplate ListTemplate() {
    DialogTemplate t{"ANDERE_DATEIEN_WAEHLEN", "Wählen Sie die Dateien"_ansi, 200, 150, {}};
    t.controls.push_back(Ctl(ControlKind::kStatic, kNoId, "Dateien:", {10, 6, 180, 10}));
    // Sorted, so a position need not match the order of adding, and with multiple selection, so
    // ListProc asks for a list of selected positions.
    t.controls.push_back(Ctl(ControlKind::kListBox, 101, "", {10, 18, 180, 70},
                             kListSorted | kListMultiSel | kListHScroll));
    t.controls.push_back(Ctl(ControlKind::kStatic, kNoId, "Name:", {10, 96, 40, 10}));
    t.controls.push_back(Ctl(ControlKind::kEdit, 100, "", {50, 94, 80, 12}));
    t.controls.push_back(Ctl(ControlKind::kPushButton, 1, "OK", {25, 130, 40, 14}));
    t.controls.push_back(Ctl(ControlKind::kPushButton, 2, "Abbruch", {80, 130, 40, 14}));
    t.controls.push_back(Ctl(ControlKind::kPushButton, 998, "Hilfe", {135, 130, 40, 14}));
    return t;
}

// Check boxes that toggle on a click; OK, Abbruch, Hilfe.
class FlagsProc : public DialogProc {
  public:
    // Binds to the caller's array of exactly three ints, which must outlive the dialog.
    explicit FlagsProc(int (&flags)[3]) : flags_(flags) {}
    bool OnInit(Dialog& d) override {
        for (int i = 0; i < 3; ++i)
            d.CheckDlgButton(101 + i, flags_[i] != 0);
        return true;
    }
    void OnCommand(Dialog& d, int id, int) override {
        // The box does not change by itself on a click; the handler inverts its state.
        if (id >= 101 && id <= 103)
            d.CheckDlgButton(id, !d.IsDlgButtonChecked(id));
        else if (id == IDOK) {
            // The caller's flags are written only here, so Abbruch leaves them as they were.
            for (int i = 0; i < 3; ++i)
                flags_[i] = d.IsDlgButtonChecked(101 + i) ? 1 : 0;
            d.EndDialog(1);
        } else if (id == IDCANCEL) {
            d.EndDialog(0);
        } else if (id == 998) {
            // Help opens with the dialog as its owner, and the dialog stays open.
            d.App().WinHelp(&d, kHelpFile, HELP_CONTEXT, 1024);
        }
    }

  private:
    int (&flags_)[3];
};

class OkProc : public DialogProc {
  public:
    void OnCommand(Dialog& d, int id, int) override {
        if (id == IDOK || id == IDCANCEL)
            d.EndDialog(id == IDOK ? 1 : 0);
    }
};

class ListProc : public DialogProc {
  public:
    explicit ListProc(crt::CrtWindow& text) : text_(text) {}
    bool OnInit(Dialog& d) override {
        // 41 entries with the long one below, far more than a list 70 units high can show, so it
        // has to scroll.
        for (int i = 1; i <= 40; ++i)
            d.AddString(101, "DATEI" + std::to_string(i) + ".TXT");
        d.AddString(101,
                    "EIN_SEHR_LANGER_DATEINAME_DER_NICHT_IN_DIE_LISTE_PASST_"
                    "UND_SEITWAERTS_ROLLT.TXT");
        // In the Windows API a long entry does not widen the scroll range by itself; the extent
        // has to be set.
        d.SetHorizontalExtent(101, 640);
        d.LimitText(100, 12);
        return true;
    }
    void OnCommand(Dialog& d, int id, int note) override {
        if (id == 101 && note == LBN_DBLCLK)
            text_.WriteLine("Doppelklick: " + d.GetText(101, d.GetSelItems(101).back()).value());
        if (id == IDOK) {
            // With nothing selected this writes no line, and only the name follows. The controls
            // are read before EndDialog.
            for (int i : d.GetSelItems(101))
                text_.WriteLine("Gewählt: "_ansi + d.GetText(101, i).value());
            text_.WriteLine("Name: " + d.GetDlgItemText(100));
            d.EndDialog(1);
        } else if (id == IDCANCEL) {
            d.EndDialog(0);
        }
    }

  private:
    crt::CrtWindow& text_;
};

int DemoMain(entry::Platform& p) {
    Application& app = p.app;
    crt::CrtWindow text;
    MessageWindow messages(app, text);
    text.SetTitle("Botschaftsfenster von Kofra für Windows, V6.0"_ansi);
    // Directly below the main window, which starts at 150 and is 68 high: 150 + 68 = 218. Moving
    // or resizing one means adjusting the other.
    text.SetPlacement({150, 218, 400, 150});
    text.Open();
    text.WriteLine("Kofra für Windows, V6.0: Testprogramm der Oberfläche."_ansi);
    for (int i = 1; i <= 3; ++i)
        text.WriteLine("Zeile " + std::to_string(i));

    Window main(app, "Kofra für Windows, V6.0"_ansi, {150, 150, 400, 68},
                WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, WindowRole::kMain);
    app.SetMainWindow(&main);
    main.SetMenu(Menu(StartMenu()));
    // Plain F1 runs the same command as the Index entry. Shift+F1 is not in this table and is
    // handled under WM_KEYDOWN.
    app.SetAccelerators(&main, {{VK_F1, kModNone, 901}});
    app.RegisterCursor("CURSOR_1", CursorShape::kHelp);
    Cursor helpCursor = app.LoadCursor("CURSOR_1");
    // Shared by the handlers below: command 902 and Shift+F1 switch it on, Escape or a click on a
    // window part other than the menu switches it off.
    bool helpMode = false;

    // Lives as long as DemoMain, so a choice confirmed with OK shows again the next time the
    // dialog opens.
    int flags[3] = {1, 0, 1};
    main.OnCommand(203, [&](Window& w) {
        FlagsProc proc(flags);
        int code = RunDialog(w, SaveTemplate(), proc);
        text.WriteLine("Speicheroptionen: " + std::to_string(code));
    });
    main.OnCommand(900, [&](Window& w) {
        OkProc proc;
        RunDialog(w, AboutTemplate(), proc);
    });
    main.OnCommand(901, [&](Window& w) { app.WinHelp(&w, kHelpFile, HELP_CONTEXT, 999); });
    main.OnCommand(902, [&](Window&) {
        helpMode = true;
        // Changes the pointer at once instead of waiting for the next WM_SETCURSOR.
        app.SetCursor(helpCursor);
    });
    main.OnCommand(903, [&](Window& w) { app.WinHelp(&w, "WINHELP.HLP", HELP_INDEX, 0); });
    main.OnCommand(111, [&](Window& w) {
        ListProc proc(text);
        RunDialog(w, ListTemplate(), proc);
    });
    main.OnCommand(112, [&](Window& w) {
        int a = app.MessageBox(&w, "Wirklich konvertieren?", "Kofra für Windows, V6.0"_ansi,
                               MB_YESNO | MB_ICONQUESTION);
        text.WriteLine("Antwort: " + std::to_string(a));
    });
    main.OnCommand(110, [&](Window&) {
        unsigned r = app.WinExec("C:\\KOFRA\\DEMO.BAT", SW_SHOW);
        // Written as returned; in Windows a value below 32 means that the start failed.
        text.WriteLine("WinExec: " + std::to_string(r));
    });
    main.OnMessage(WM_KEYDOWN, [&](Window&, WPARAM vk, LPARAM mods) {
        if (int(vk) == VK_F1 && (mods & kModShift)) {
            helpMode = true;
            app.SetCursor(helpCursor);
        } else if (int(vk) == VK_ESCAPE && helpMode) {
            helpMode = false;
            app.SetCursor(kArrowCursor);
        }
        return false;
    });
    main.OnMessage(WM_SETCURSOR, [&](Window&, WPARAM, LPARAM) {
        if (helpMode)
            app.SetCursor(helpCursor);
        // While help mode is on, true claims the message, so the default handling does not put the
        // normal pointer back.
        return helpMode;
    });
    main.OnMessage(WM_NCLBUTTONDOWN, [&](Window& w, WPARAM hit, LPARAM) {
        // A click on the menu bar passes through and keeps help mode on, so the menu can still be
        // opened.
        if (!helpMode || int(hit) == HTMENU)
            return false;
        // Help mode ends before help opens, so one request answers one click.
        helpMode = false;
        app.SetCursor(kArrowCursor);
        text.WriteLine("Hilfe zum Fensterteil " + std::to_string(hit));
        app.WinHelp(&w, kHelpFile, HELP_CONTEXT, 300);
        return true;
    });
    main.OnMessage(WM_DESTROY, [&](Window& w, WPARAM, LPARAM) {
        // Tells help that this window no longer needs it; false then lets the destruction go on.
        app.WinHelp(&w, kHelpFile, HELP_QUIT, 0);
        return false;
    });
    // Shown only after the handlers are registered, so none of the first messages misses its
    // handler.
    main.ShowWindow(SW_SHOWNORMAL);
    return app.Run();
}

}  // namespace

int main(int argc, char** argv) {
    return entry::Run(argc, argv, &DemoMain);
}
