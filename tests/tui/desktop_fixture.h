// What the desktop tests share: a scripted terminal, a clock the test moves, the events a
// terminal reports, the desktop with a main window and a message window, a dialog with every
// control kind, and a task host that records what a DOS window sends.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/crt/crt_window.h"
#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/tui/clock.h"
#include "platform/tui/desktop.h"
#include "platform/tui/help_text.h"
#include "platform/win/application.h"

namespace tui::desk_test {

namespace fs = std::filesystem;
using namespace win;

// A clock that moves only when the test moves it.
class ManualClock : public Clock {
  public:
    std::uint64_t NowMs() const override { return now; }
    // Milliseconds that NowMs hands out unchanged on each call, so time stands still during a step
    // unless the test adds to it.
    std::uint64_t now = 1000;
};

// Keeps the last picture and counts the calls, so a test can compare before and after; input comes
// from `script`, front to back.
class FakeTerminal : public TerminalIo {
  public:
    int Width() const override { return width; }
    int Height() const override { return height; }
    void Present(const Canvas& canvas, std::optional<std::pair<int, int>> c) override {
        // Kept as text, so a step or a test can still search the picture after the canvas is gone;
        // only the newest picture is held.
        last = canvas.Dump();
        cursor = c;
        ++presents;
    }
    // Returns at once whatever the time limit, but notes the limit first, even when the script is
    // empty.
    InputEvent Wait(const std::vector<int>&, int timeoutMs) override {
        timeouts.push_back(timeoutMs);
        if (script.empty()) {
            // A limit of 0 only polls, so an empty script is fine there. With any other limit a
            // real terminal could block, so the test is marked as failed and goes on with a
            // default event instead of hanging.
            if (timeoutMs != 0)
                ADD_FAILURE() << "the program waits for input the script does not have";
            return InputEvent{};
        }
        // Taken out of the queue before it runs, so a step may add to `script` or replace it
        // without destroying the function being executed.
        auto step = std::move(script.front());
        script.pop_front();
        return step();
    }
    void Beep() override { ++beeps; }
    void Restore() override { ++restores; }

    int width = 100;
    int height = 40;
    std::string last;
    std::optional<std::pair<int, int>> cursor;
    int presents = 0;
    int beeps = 0;
    int restores = 0;
    std::vector<int> timeouts;  // of every Wait
    // Each step may look at the screen before it answers the next event.
    std::deque<std::function<InputEvent()>> script;
};

inline InputEvent Key(int vk, unsigned mods = kModNone) {
    InputEvent e;
    e.kind = InputEvent::Kind::kKey;
    e.vk = vk;
    e.mods = mods;
    return e;
}
inline InputEvent Char(char32_t ch, unsigned mods = kModNone) {
    InputEvent e;
    e.kind = InputEvent::Kind::kChar;
    e.ch = ch;
    e.mods = mods;
    return e;
}
inline InputEvent Mouse(MouseAction action, int x, int y, unsigned mods = kModNone) {
    InputEvent e;
    e.kind = InputEvent::Kind::kMouse;
    e.action = action;
    // A move carries button 0, any other action button 1; a test that needs another button sets it
    // on the result.
    e.button = action == MouseAction::kMove ? 0 : 1;
    e.x = x;
    e.y = y;
    e.mods = mods;
    return e;
}

// A plain byte search: case and encoding must match the dump.
inline bool Shows(const std::string& screen, const std::string& text) {
    return screen.find(text) != std::string::npos;
}

// The constructor brings up both windows; the main window's handlers then log menu commands in
// `commands_` and mouse hits in `hits_`, for the test to compare after Pump or a scripted run.
class DesktopTest : public ::testing::Test {
  protected:
    DesktopTest()
        : dir_(fs::temp_directory_path() / ("kofra-tui-desk-" + std::to_string(::getpid()))),
          fs_(MakeDrive(dir_)),
          desk_(term_, clock_),
          app_(fs_, desk_) {
        text_.SetTitle("Botschaftsfenster von Kofra für Windows, V6.0"_ansi);
        // Directly below the main window, which starts at 150 and is 68 high: 150 + 68 = 218.
        text_.SetPlacement({150, 218, 400, 150});
        // Made before Open, so that the message window is already there when the text window
        // opens.
        messages_ = std::make_unique<MessageWindow>(app_, text_);
        text_.Open();
        main_ = std::make_unique<Window>(
            app_, "Kofra für Windows, V6.0"_ansi, Rect{150, 150, 400, 68},
            WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, WindowRole::kMain);
        app_.SetMainWindow(main_.get());
        // The program's labels, as it registers them.
        app_.RegisterButtonText(IDYES, "&Ja");
        app_.RegisterButtonText(IDNO, "&Nein");
        app_.RegisterButtonText(IDCANCEL, "Abbrechen");
        // The numbers are the command ids that arrive in `commands_`: choosing "Packen" adds 110.
        main_->SetMenu(Menu(MenuTemplate{
            "STARTMENUE",
            {MenuItem::Item("&Packen", 110), MenuItem::Item("&Entpacken", 111),
             MenuItem::Item("&Konvertieren", 112), MenuItem::Item("Dup&sel aufrufen", 113),
             MenuItem::Popup("&Makros", {MenuItem::Item("&Aufzeichnen", 301)}),
             MenuItem::Item("Pro&tokoll lesen", 120),
             MenuItem::Popup("&Optionen", {MenuItem::Item("&Speicheroptionen", 203),
                                           MenuItem::Item("&Protokollführung"_ansi, 204)}),
             MenuItem::Popup("&Hilfe", {MenuItem::Item("Autoreninfo", 900)})}}));
        main_->OnMessage(WM_COMMAND, [this](Window&, WPARAM w, LPARAM) {
            // The command id is the low word of `w`; the high word is cut off.
            commands_.push_back(int(w & 0xFFFF));
            return true;
        });
        // Each hit on the frame is logged first. With `defaultFrame_` false the handler then
        // claims the message; a test sets it to true to let the frame's default handling follow.
        main_->OnMessage(WM_NCLBUTTONDOWN, [this](Window&, WPARAM hit, LPARAM) {
            hits_.push_back(int(hit));
            return !defaultFrame_;
        });
        main_->OnMessage(WM_SETCURSOR, [this](Window&, WPARAM, LPARAM) {
            if (app_.CurrentCursor().shape == CursorShape::kHelp)
                return true;  // help mode keeps its cursor, as the program does
            return false;
        });
        // Client clicks go into the same list as frame hits, so a test sees both in the order they
        // came.
        main_->OnMessage(WM_LBUTTONDOWN, [this](Window&, WPARAM, LPARAM) {
            hits_.push_back(HTCLIENT);
            return true;
        });
        // Shown last, with labels, menu and handlers already in place.
        main_->ShowWindow(SW_SHOWNORMAL);
    }
    ~DesktopTest() override {
        std::error_code ec;
        // The error_code form does not throw when a file cannot be removed; an exception leaving a
        // destructor would end the whole test program.
        fs::remove_all(dir_, ec);
    }
    // Static because it runs in the initializer list, before the object is complete. The folder is
    // made first, so drive C exists when the file system is built on it.
    static dos::FileSystem MakeDrive(const fs::path& dir) {
        fs::create_directories(dir / "KOFRA");
        return dos::FileSystem(dos::DriveMap{{'C', dir}});
    }
    // Hands queued messages to their windows, as the loop would.
    void Pump() {
        Msg m;
        // Ends when the queue is empty or at WM_QUIT, which is not dispatched. A message that
        // TranslateAccelerator takes is not dispatched a second time.
        while (app_.PeekMessage(m) && m.message != WM_QUIT) {
            if (!app_.TranslateAccelerator(m))
                app_.DispatchMessage(m);
        }
    }
    // Renders the desktop as it is now, while `term_.last` is the picture last presented.
    std::string Screen() { return desk_.Render().Dump(); }
    // Only for a main window that has a place on the desktop; the result is dereferenced unasked.
    CellRect MainRect() { return *desk_.WindowRect(*main_); }

    // Members are built in this order and destroyed in reverse: `fs_` needs `dir_`, `desk_` needs
    // the terminal and clock, `app_` needs `fs_` and `desk_`, and the windows come last so that
    // they go before what they refer to.
    fs::path dir_;
    FakeTerminal term_;
    dos::FileSystem fs_;
    ManualClock clock_;
    Desktop desk_;
    Application app_;
    crt::CrtWindow text_;
    std::unique_ptr<MessageWindow> messages_;
    std::unique_ptr<Window> main_;
    std::vector<int> commands_;
    std::vector<int> hits_;
    bool defaultFrame_ = false;
};

// A dialog with every control kind; clicks notify, the procedure checks.
class AllControls : public DialogProc {
  public:
    bool OnInit(Dialog& d) override {
        for (int i = 1; i <= 30; ++i)
            d.AddString(110, "EINTRAG" + std::to_string(i < 10 ? 0 : 1) + std::to_string(i % 10));
        d.LimitText(100, 4);
        // The template leaves static 120 empty; its text comes from here.
        d.SetDlgItemText(120, "C:\\PACKER\\PKZIP.EXE");
        return true;
    }
    void OnCommand(Dialog& d, int id, int note) override {
        // Logged before anything is handled, so ids without a branch below, such as the list box,
        // are noted too.
        notes.emplace_back(id, note);
        if (id == 101 || id == 102) {
            // One call checks and the other unchecks: id 102 clears 101 and sets 102.
            d.CheckDlgButton(101, id == 101);
            d.CheckDlgButton(102, id == 102);
        } else if (id == 103) {
            d.CheckDlgButton(103, !d.IsDlgButtonChecked(103));
        } else if (id == IDOK || id == IDCANCEL) {
            // The id becomes the dialog's result, which tells OK from cancel.
            d.EndDialog(id);
        }
    }
    std::vector<std::pair<int, int>> notes;
};

inline DialogTemplate AllControlsTemplate() {
    auto c = [](ControlKind k, int id, std::string text, DlgRect r, unsigned style = 0) {
        return ControlTemplate{k, id, std::move(text), r, style};
    };
    DialogTemplate t{"ALLES", "Alle Steuerelemente", 200, 180, {}};
    // The ids must agree with AllControls, which fills and checks controls by number; push buttons
    // 1 and 2 are IDOK and IDCANCEL.
    t.controls = {
        c(ControlKind::kBlackFrame, kNoId, "", {8, 4, 184, 52}),
        c(ControlKind::kRadioButton, 101, "Erste Wahl", {16, 8, 160, 12}),
        c(ControlKind::kRadioButton, 102, "Zweite Wahl", {16, 24, 160, 12}),
        c(ControlKind::kCheckBox, 103, "Ein Kästchen"_ansi, {16, 40, 160, 12}),
        c(ControlKind::kEdit, 100, "", {16, 64, 80, 12}),
        c(ControlKind::kStatic, 120, "", {100, 64, 96, 10}),
        c(ControlKind::kListBox, 110, "", {16, 80, 120, 56}, kListSorted | kListMultiSel),
        c(ControlKind::kPushButton, 1, "OK", {30, 156, 40, 14}),
        c(ControlKind::kPushButton, 2, "Abbruch", {100, 156, 40, 14}),
    };
    return t;
}

// The text rows inside a window's frame, from its client's first column (UTF-8).
inline std::vector<std::string> RowsInside(const Canvas& c, const CellRect& r) {
    std::vector<std::string> rows;
    // Leaves out the top and bottom frame rows: with y 5 and Bottom() 9, rows 6 and 7 remain.
    for (int y = r.y + 1; y < r.Bottom() - 1; ++y) {
        // Widened to one element per character, because columns are counted in characters and an
        // umlaut takes two bytes in UTF-8.
        std::u32string row = FromUtf8(c.RowText(y));
        // Substr throws when the start lies past the end, so a shorter row is kept as it is. With
        // x 10 and w 20, 18 characters are taken from column 11.
        if (int(row.size()) > r.x + 1)
            row = row.substr(std::size_t(r.x + 1), std::size_t(r.w - 2));
        rows.push_back(ToUtf8(row));
    }
    return rows;
}

// A task host that records what the DOS window sends.
class FakeTasks : public TaskHost {
  public:
    // Starts nothing; the ids count up from 1.
    StartResult Start(const dos::FileSystem&, std::string_view) override { return {++started, 0}; }
    void Poll() override {}
    // Only task 1 counts as running, until the test sets `ended`.
    bool Running(int id) const override { return id == 1 && !ended; }
    std::optional<int> ExitCode(int) const override { return std::nullopt; }
    bool AnyRunning() const override { return !ended; }
    std::vector<int> WaitFds() const override { return {}; }
    void SendInput(int id, std::string_view bytes) override {
        // Input is appended as "id:bytes;", so "A" and then "B" sent to task 1 give "1:A;1:B;".
        sent += std::to_string(id) + ":" + std::string(bytes) + ";";
    }
    // Only noted; `ended` stays as the test set it.
    void Close(int id) override { closed.push_back(id); }
    std::filesystem::path LogPath(int) const override { return {}; }
    int started = 0;
    bool ended = false;
    std::string sent;
    std::vector<int> closed;
};

namespace fixes {

// Runs a dialog whose procedure only ends it; `steps` look at the screen between keys.
class Ending : public DialogProc {
  public:
    std::function<void(Dialog&)> init;
    bool OnInit(Dialog& d) override {
        if (init)
            init(d);
        return true;
    }
    void OnCommand(Dialog& d, int id, int) override {
        if (id == IDOK || id == IDCANCEL) {
            // Runs before EndDialog, so `onOk` can still read the controls; cancel skips it.
            if (id == IDOK && onOk)
                onOk(d);
            d.EndDialog(id);
        }
    }
    std::function<void(Dialog&)> onOk;
};

}  // namespace fixes

// The desktop while the program is busy and never waits for input: the message window
// opens before the search for the programs and shows its lines as they are written.
inline dos::FileSystem BusyDrive(const fs::path& dir) {
    fs::create_directories(dir / "KOFRA");
    return dos::FileSystem(dos::DriveMap{{'C', dir}});
}

// Unlike DesktopTest, leaves the text window closed and `main_` null, so a test decides when each
// appears.
class BusyDesktopTest : public ::testing::Test {
  protected:
    BusyDesktopTest()
        : dir_(fs::temp_directory_path() / ("kofra-tui-busy-" + std::to_string(::getpid()))),
          fs_(BusyDrive(dir_)),
          desk_(term_, clock_),
          app_(fs_, desk_) {
        text_.SetTitle("Botschaftsfenster von Kofra für Windows, V6.0"_ansi);
        text_.SetPlacement({150, 218, 400, 150});
        messages_ = std::make_unique<MessageWindow>(app_, text_);
    }
    ~BusyDesktopTest() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    // The main window, once the search for the programs is over.
    Window& ShowMain() {
        main_ =
            std::make_unique<Window>(app_, "Kofra für Windows, V6.0"_ansi, Rect{150, 150, 400, 68},
                                     WS_CAPTION | WS_SYSMENU, WindowRole::kMain);
        app_.SetMainWindow(main_.get());
        main_->ShowWindow(SW_SHOWNORMAL);
        return *main_;
    }

    // The order matters here as in DesktopTest: each member is built from those above it.
    fs::path dir_;
    FakeTerminal term_;
    dos::FileSystem fs_;
    ManualClock clock_;
    Desktop desk_;
    Application app_;
    crt::CrtWindow text_;
    std::unique_ptr<MessageWindow> messages_;
    std::unique_ptr<Window> main_;
};

}  // namespace tui::desk_test
