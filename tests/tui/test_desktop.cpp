// The desktop on a scripted terminal: what it draws from the window model, and what keys
// and clicks do to the program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/crt/crt_window.h"
#include "platform/dos/codepage.h"
#include "platform/dos/dos.h"
#include "platform/tui/desktop.h"
#include "platform/tui/help_text.h"
#include "platform/win/application.h"

namespace tui {
namespace {

namespace fs = std::filesystem;
using namespace win;

// Stands in for the real terminal in both directions. Desktop draws through Present, which keeps
// the last picture as text, and reads through Wait, which plays the next step of `script`. Since
// the steps run inside the program's own wait, a test can look into a modal dialog while RunDialog
// or MessageBox has not yet returned.
class FakeTerminal : public TerminalIo {
  public:
    int Width() const override { return width; }
    int Height() const override { return height; }
    // Keeps the text dump, not the canvas, so `last` holds no colours; tests that check styles
    // call Render and read the cells. `presents` counts pictures sent, which the busy tests use to
    // measure how often the desktop draws.
    void Present(const Canvas& canvas, std::optional<std::pair<int, int>> c) override {
        last = canvas.Dump();
        cursor = c;
        ++presents;
    }
    // An empty script is accepted for a wait of 0 ms, which is a mere poll. With any other timeout
    // the program would sit waiting for a user, so the test is marked as failed; the call still
    // returns an empty event instead of blocking the test run.
    InputEvent Wait(const std::vector<int>&, int timeoutMs) override {
        timeouts.push_back(timeoutMs);
        if (script.empty()) {
            if (timeoutMs != 0)
                ADD_FAILURE() << "the program waits for input the script does not have";
            return InputEvent{};
        }
        // The step is taken out of the queue before it runs. It may therefore assign a new
        // `script` without destroying the function that is being executed.
        auto step = std::move(script.front());
        script.pop_front();
        return step();
    }
    void Beep() override { ++beeps; }
    void Restore() override { ++restores; }

    // Desktop maps 8 pixels to a column and 16 to a row, so 100 by 40 cells stand for 800 by 640
    // pixels. Tests may change the size between two calls of Render.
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

InputEvent Key(int vk, unsigned mods = kModNone) {
    InputEvent e;
    e.kind = InputEvent::Kind::kKey;
    e.vk = vk;
    e.mods = mods;
    return e;
}
// A character event carries `ch` and leaves `vk` at its default, while Key does the reverse.
// Letters, including Alt with a letter for menus, are sent as characters; F10, arrows, Tab and
// Enter go as keys.
InputEvent Char(char32_t ch, unsigned mods = kModNone) {
    InputEvent e;
    e.kind = InputEvent::Kind::kChar;
    e.ch = ch;
    e.mods = mods;
    return e;
}
// Coordinates are screen cells counted from 0, not pixels. Every action but a move carries button
// 1, the wheel actions too.
InputEvent Mouse(MouseAction action, int x, int y, unsigned mods = kModNone) {
    InputEvent e;
    e.kind = InputEvent::Kind::kMouse;
    e.action = action;
    e.button = action == MouseAction::kMove ? 0 : 1;
    e.x = x;
    e.y = y;
    e.mods = mods;
    return e;
}

// Compares UTF-8 bytes, so the expected text is written as a plain literal even where the program
// was given the same words through `_ansi`. A match anywhere in the text counts; tests that care
// about the place pass a single row.
bool Shows(const std::string& screen, const std::string& text) {
    return screen.find(text) != std::string::npos;
}

// Builds the program's usual screen: the message window below the main window, with a menu and
// handlers that only record what arrives. A test feeds events to desk_.Handle, lets Pump deliver
// the messages, then reads commands_, hits_ or the drawn cells.
class DesktopTest : public ::testing::Test {
  protected:
    // Members are built in the order of their declaration, not of this list: the folder and the
    // terminal exist before the file system and the desktop that use them, and app_ comes after
    // both. The process id in the folder name keeps test programs that run at the same time apart.
    DesktopTest()
        : dir_(fs::temp_directory_path() / ("kofra-tui-desk-" + std::to_string(::getpid()))),
          fs_(MakeDrive(dir_)),
          desk_(term_),
          app_(fs_, desk_) {
        text_.SetTitle("Botschaftsfenster von Kofra für Windows, V6.0"_ansi);
        // Pixels, as a program for a graphic screen gives them. The top, 218, is the main window's
        // 150 plus its height of 68, so the two windows touch without overlapping.
        text_.SetPlacement({150, 218, 400, 150});
        // The MessageWindow is tied to text_ before Open is called, so the opening already reaches
        // the desktop.
        messages_ = std::make_unique<MessageWindow>(app_, text_);
        text_.Open();
        main_ = std::make_unique<Window>(
            app_, "Kofra für Windows, V6.0"_ansi, Rect{150, 150, 400, 68},
            WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX, WindowRole::kMain);
        app_.SetMainWindow(main_.get());
        // Bar entries count from 0 whether they open a popup or give a command: Packen 0,
        // Entpacken 1, Konvertieren 2, Dupsel aufrufen 3, Makros 4, Protokoll lesen 5, Optionen 6,
        // Hilfe 7. The tests rely on 6 for Optionen and on the command numbers given here.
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
            // The low word of WM_COMMAND's wParam is the number of the chosen item; the mask drops
            // whatever the high word holds.
            commands_.push_back(int(w & 0xFFFF));
            return true;
        });
        main_->OnMessage(WM_NCLBUTTONDOWN, [this](Window&, WPARAM hit, LPARAM) {
            hits_.push_back(int(hit));
            // True means the message is dealt with, so the default processing does not start a
            // move or a resize. Tests that want to drag the frame set defaultFrame_ first.
            return !defaultFrame_;
        });
        main_->OnMessage(WM_SETCURSOR, [this](Window&, WPARAM, LPARAM) {
            if (app_.CurrentCursor().shape == CursorShape::kHelp)
                return true;  // help mode keeps its cursor, as the program does
            return false;
        });
        main_->OnMessage(WM_LBUTTONDOWN, [this](Window&, WPARAM, LPARAM) {
            // A press in the client area comes as a message of its own without a hit-test code.
            // Recording HTCLIENT puts it in the same list as the frame hits, so one table of cases
            // can cover both.
            hits_.push_back(HTCLIENT);
            return true;
        });
        // Shown last, when menu and handlers are in place, so messages caused by the showing
        // already find them.
        main_->ShowWindow(SW_SHOWNORMAL);
    }
    ~DesktopTest() override {
        std::error_code ec;
        // The overload with an error code is used because an exception leaving a destructor would
        // end the whole test program. A folder that cannot be removed is simply left behind.
        fs::remove_all(dir_, ec);
    }
    static dos::FileSystem MakeDrive(const fs::path& dir) {
        // Creates `dir` as well as KOFRA below it, and accepts folders that exist already. DOS
        // paths such as C:\KOFRA\KOFRAGUI.HLP then lead to files the tests write under dir_.
        fs::create_directories(dir / "KOFRA");
        return dos::FileSystem(dos::DriveMap{{'C', dir}});
    }
    // Hands queued messages to their windows, as the loop would.
    void Pump() {
        Msg m;
        // Ends when the queue is empty or WM_QUIT comes up, which is not dispatched. Events given
        // to desk_.Handle may only be queued, so a test calls Pump before it checks their effect.
        while (app_.PeekMessage(m) && m.message != WM_QUIT) {
            // A message that the accelerators have used must not reach the window as well, or one
            // key would act twice.
            if (!app_.TranslateAccelerator(m))
                app_.DispatchMessage(m);
        }
    }
    // Draws afresh rather than reading term_.last, so it shows the present state even if nothing
    // has been presented since the last change.
    std::string Screen() { return desk_.Render().Dump(); }
    // Dereferences the result unchecked, so the main window must have a place on the screen when
    // this is called.
    CellRect MainRect() { return *desk_.WindowRect(*main_); }

    fs::path dir_;
    FakeTerminal term_;
    dos::FileSystem fs_;
    Desktop desk_;
    Application app_;
    crt::CrtWindow text_;
    std::unique_ptr<MessageWindow> messages_;
    std::unique_ptr<Window> main_;
    std::vector<int> commands_;
    std::vector<int> hits_;
    bool defaultFrame_ = false;
};

TEST_F(DesktopTest, DrawsBothWindowsAtTheirScaledPlaces) {
    text_.WriteLine("Erste Zeile");
    const Canvas& c = desk_.Render();
    // The edges are rounded to cells, not the sizes. Left 150/8 = 18.75 gives 19 and right 550/8 =
    // 68.75 gives 69, so 50 columns; top 150/16 gives 9 and bottom 218/16 = 13.6 gives 14, so 5
    // rows although 68/16 is only 4.25.
    EXPECT_EQ(MainRect(), (CellRect{19, 9, 50, 5}));
    // The bottom edge is 368/16 = 23, so 9 rows from row 14. The top edge comes from the same 218
    // as the main window's bottom and rounds to the same row, which leaves neither gap nor
    // overlap.
    EXPECT_EQ(*desk_.WindowRect(*messages_), (CellRect{19, 14, 50, 9}));
    EXPECT_TRUE(Shows(c.RowText(9), "Kofra für Windows, V6.0"));
    EXPECT_TRUE(Shows(c.RowText(9), "[-]"));  // system-menu box
    EXPECT_TRUE(Shows(c.RowText(9), "[▼]"));  // minimize box, and no maximize box
    EXPECT_FALSE(Shows(c.RowText(9), "[▲]"));
    // The bar wraps between entries. Inside the frame there are 48 columns; the first four entries
    // take 45 and start one column in, so " Makros" with its 7 more would not fit and opens the
    // second row.
    EXPECT_TRUE(Shows(c.RowText(10), "Packen Entpacken Konvertieren Dupsel aufrufen"));
    EXPECT_TRUE(Shows(c.RowText(11), "Makros Protokoll lesen Optionen Hilfe"));
    EXPECT_TRUE(Shows(c.RowText(14), "Botschaftsfenster von Kofra f"));  // cut to the caption
    EXPECT_TRUE(Shows(c.RowText(14), "[▲]"));  // the message window has both boxes
    EXPECT_TRUE(Shows(c.RowText(15), "Erste Zeile"));
    // The window covers columns 19 to 68. Column 68 is the frame, so the vertical bar is in 67;
    // likewise row 22 is the frame and the horizontal bar is in row 21.
    EXPECT_EQ(c.At(67, 15).ch, U'▲');  // vertical scroll bar
    EXPECT_EQ(c.At(20, 21).ch, U'◄');  // horizontal scroll bar
    // Colours of the era: the active main window's caption, the white client.
    EXPECT_EQ(c.At(40, 9).attr.style, Style::kCaptionActive);
    EXPECT_EQ(c.At(40, 14).attr.style, Style::kCaptionInactive);
    EXPECT_EQ(c.At(30, 12).attr.style, Style::kClient);
    EXPECT_TRUE(c.At(21, 10).attr.underline);  // the "P" of "&Packen"
}

TEST_F(DesktopTest, MessageViewFollowsTheCursorAndScrolls) {
    desk_.Render();
    for (int i = 1; i <= 20; ++i)
        text_.WriteLine("Zeile " + std::to_string(i));
    std::string s = Screen();
    EXPECT_TRUE(Shows(s, "Zeile 20"));
    EXPECT_FALSE(Shows(s, "Zeile 10\n"));
    // A click on the up arrow of the vertical scroll bar scrolls one line back.
    int top = text_.ViewRow();
    // Column 67, row 15 is the top end of the vertical scroll bar, just inside the frame's top
    // right corner.
    desk_.Handle(Mouse(MouseAction::kPress, 67, 15));
    desk_.Handle(Mouse(MouseAction::kRelease, 67, 15));
    EXPECT_EQ(text_.ViewRow(), top - 1);
    // The wheel too.
    desk_.Handle(Mouse(MouseAction::kWheelUp, 30, 17));
    // One line from the arrow and three from the wheel make four: a notch of the wheel moves the
    // view by three lines.
    EXPECT_EQ(text_.ViewRow(), top - 4);
}

TEST_F(DesktopTest, AltLetterOpensPopupAndLetterChoosesItem) {
    // Alt with the letter marked by & in "&Optionen" opens that popup and highlights its first
    // item. Inside the open popup the letter alone, without Alt, is enough to choose.
    desk_.Handle(Char(U'o', kModAlt));
    Menu* menu = main_->GetMenu();
    ASSERT_TRUE(menu->Active());
    EXPECT_EQ(menu->OpenPopup(), 6);
    EXPECT_EQ(menu->HighlightedItem(), 0);
    std::string s = Screen();
    EXPECT_TRUE(Shows(s, "Speicheroptionen"));
    EXPECT_TRUE(Shows(s, "Protokollführung"));
    desk_.Handle(Char(U'p'));
    Pump();
    EXPECT_EQ(commands_, (std::vector<int>{204}));
    EXPECT_FALSE(menu->Active());
    EXPECT_FALSE(Shows(Screen(), "Speicheroptionen"));
    // A letter that is no mnemonic of the bar does nothing.
    desk_.Handle(Char(U'q', kModAlt));
    EXPECT_FALSE(menu->Active());
}

TEST_F(DesktopTest, F10AndArrowsAndEnterWorkTheMenu) {
    desk_.Handle(Key(VK_F10));
    Pump();
    Menu* menu = main_->GetMenu();
    ASSERT_TRUE(menu->Active());
    EXPECT_EQ(menu->HighlightedBar(), 0);
    // Six steps to the right lead from entry 0 to entry 6, Optionen. No popup is open on the way;
    // Down opens it with its first item, 203, highlighted, which is what Enter then chooses.
    for (int i = 0; i < 6; ++i) {
        desk_.Handle(Key(VK_RIGHT));
        Pump();
    }
    desk_.Handle(Key(VK_DOWN));
    Pump();
    EXPECT_EQ(menu->OpenPopup(), 6);
    desk_.Handle(Key(VK_RETURN));
    Pump();
    EXPECT_EQ(commands_, (std::vector<int>{203}));
}

TEST_F(DesktopTest, MouseOnMenuBarAndPopup) {
    // "Optionen" sits on the second menu row.
    std::string row = desk_.Render().RowText(11);
    // find gives a byte offset in UTF-8, but the mouse needs a column. Frame characters take
    // several bytes each, so the part before the word is decoded and its characters are counted.
    int x = int(FromUtf8(row.substr(0, row.find("Optionen"))).size());
    desk_.Handle(Mouse(MouseAction::kPress, x, 11));
    desk_.Handle(Mouse(MouseAction::kRelease, x, 11));
    Menu* menu = main_->GetMenu();
    ASSERT_EQ(menu->OpenPopup(), 6);
    // The popup opens below the entry: click its first item.
    const Canvas& c = desk_.Render();
    int itemRow = -1;
    // The search starts in row 12, below the two menu rows, and stops at the first match. itemRow
    // stays -1 when the popup was not drawn, which the ASSERT below catches before a click is
    // aimed at it.
    for (int y = 12; y < c.Height() && itemRow < 0; ++y)
        if (Shows(c.RowText(y), "Speicheroptionen"))
            itemRow = y;
    ASSERT_GT(itemRow, 0);
    desk_.Handle(Mouse(MouseAction::kPress, x + 3, itemRow));
    Pump();
    EXPECT_EQ(commands_, (std::vector<int>{203}));
    // A top-level command item is chosen by a click on the bar.
    desk_.Handle(Mouse(MouseAction::kRelease, x + 3, itemRow));
    // Column 21, row 10 is the "P" of Packen. The popup click was released before, so this press
    // is a new click and not part of the old one.
    desk_.Handle(Mouse(MouseAction::kPress, 21, 10));
    Pump();
    EXPECT_EQ(commands_, (std::vector<int>{203, 110}));
}

TEST_F(DesktopTest, ClicksOnFramePartsGiveTheirHitTestCodes) {
    // The comma operator draws first and then takes the rectangle, so the cases are aimed at the
    // picture just drawn.
    CellRect r = (desk_.Render(), MainRect());
    // With the rectangle at 19, 9 and 50 by 5 cells, the first case presses column 21, the middle
    // of "[-]", and the third column 66, the middle of "[▼]". Right() and Bottom() lie one past
    // the last cell, hence the -1 for frame cells.
    struct Case {
        int x, y, code;
    } cases[] = {{r.x + 2, r.y, HTSYSMENU},           {r.x + 20, r.y, HTCAPTION},
                 {r.Right() - 3, r.y, HTREDUCE},      {r.x, r.y + 2, HTLEFT},
                 {r.Right() - 1, r.y + 2, HTRIGHT},   {r.x + 10, r.Bottom() - 1, HTBOTTOM},
                 {r.x, r.Bottom() - 1, HTBOTTOMLEFT}, {r.x + 10, r.y + 3, HTCLIENT}};
    for (const Case& c : cases) {
        // Cleared for each case, so the size check below proves that one press gives exactly one
        // hit, through either the frame or the client handler.
        hits_.clear();
        InputEvent press = Mouse(MouseAction::kPress, c.x, c.y);
        desk_.Handle(press);
        Pump();
        desk_.Handle(Mouse(MouseAction::kRelease, c.x, c.y));
        ASSERT_EQ(hits_.size(), 1u) << c.x << "," << c.y;
        EXPECT_EQ(hits_[0], c.code) << c.x << "," << c.y;
        // Far apart in time from the next press: no double click.
        desk_.Handle(Mouse(MouseAction::kPress, 0, 0));
        desk_.Handle(Mouse(MouseAction::kRelease, 0, 0));
    }
}

TEST_F(DesktopTest, DraggingTheCaptionMovesAndTheFrameSizesTheMainWindow) {
    defaultFrame_ = true;
    desk_.Render();
    desk_.Handle(Mouse(MouseAction::kPress, 40, 9));
    Pump();  // the default processing starts the move
    // Three columns and two rows away from the press: 3 * 8 = 24 and 2 * 16 = 32 pixels are added
    // to the old position. The window keeps its pixel size of 400 by 68 although both edges are
    // drawn rounded.
    desk_.Handle(Mouse(MouseAction::kMove, 43, 11));
    desk_.Handle(Mouse(MouseAction::kRelease, 43, 11));
    Pump();
    EXPECT_EQ(main_->GetRect(), (Rect{150 + 24, 150 + 32, 400, 68}));
    // The right frame: two columns wider.
    CellRect r = (desk_.Render(), MainRect());
    desk_.Handle(Mouse(MouseAction::kPress, r.Right() - 1, r.y + 2));
    Pump();
    // Two columns to the right of the pressed frame cell add 16 pixels to the width, 400 to 416.
    // Position and height must stay as they were after the move.
    desk_.Handle(Mouse(MouseAction::kMove, r.Right() + 1, r.y + 2));
    desk_.Handle(Mouse(MouseAction::kRelease, r.Right() + 1, r.y + 2));
    EXPECT_EQ(main_->GetRect(), (Rect{174, 182, 416, 68}));
}

TEST_F(DesktopTest, SystemMenuMovesSizesAndMinimizes) {
    desk_.Handle(Key(VK_SPACE, kModAlt));
    std::string s = Screen();
    EXPECT_TRUE(Shows(s, "Wiederherstellen"));
    EXPECT_TRUE(Shows(s, "Verschieben"));
    EXPECT_TRUE(Shows(s, "Größe ändern"));
    EXPECT_TRUE(Shows(s, "Symbol"));
    EXPECT_TRUE(Shows(s, "Vollbild"));
    EXPECT_TRUE(Shows(s, "Schließen"));
    desk_.Handle(Char(U'v'));  // Verschieben
    // After "Verschieben" each arrow key moves by one cell, 8 pixels across or 16 down, and Enter
    // ends the move. From 150, 150 one step left and one up give 142, 134.
    desk_.Handle(Key(VK_LEFT));
    desk_.Handle(Key(VK_UP));
    desk_.Handle(Key(VK_RETURN));
    EXPECT_EQ(main_->GetRect(), (Rect{142, 134, 400, 68}));
    desk_.Handle(Key(VK_SPACE, kModAlt));
    desk_.Handle(Char(U'g'));  // Größe ändern
    // In sizing, Right and Down move the right and the bottom edge, so the width grows to 408 and
    // the height to 84 while the top left corner stays.
    desk_.Handle(Key(VK_RIGHT));
    desk_.Handle(Key(VK_DOWN));
    desk_.Handle(Key(VK_RETURN));
    EXPECT_EQ(main_->GetRect(), (Rect{142, 134, 408, 84}));
    // "Vollbild" is disabled without a maximize box: the menu beeps and stays.
    int beeps = term_.beeps;
    desk_.Handle(Key(VK_SPACE, kModAlt));
    desk_.Handle(Char(U'l'));
    EXPECT_EQ(term_.beeps, beeps + 1);
    // The menu is not opened again for this letter: it works only because the refused "l" has left
    // the menu open.
    desk_.Handle(Char(U'm'));  // Symbol
    Pump();
    EXPECT_EQ(main_->State(), ShowState::kMinimized);
    EXPECT_TRUE(Shows(Screen(), "▣ Kofra"));
    // The keyboard goes to the message window on the screen, not into the icon's menu.
    CellRect m = *desk_.WindowRect(*messages_);
    EXPECT_EQ(desk_.Render().At(m.x + 20, m.y).attr.style, Style::kCaptionActive);
    desk_.Handle(Key(VK_F10));
    Pump();
    EXPECT_FALSE(main_->GetMenu()->Active());
    EXPECT_TRUE(Shows(Screen(), "Wiederherstellen"));  // the icon's system menu
}

TEST_F(DesktopTest, MessageWindowMaximizesAndRestores) {
    CellRect r = (desk_.Render(), *desk_.WindowRect(*messages_));
    // In a window with both boxes the maximize box is the outer one, with its middle three columns
    // from the right edge. Maximized to 100 columns, the restore box "[↕]" has its middle in
    // column 97 by the same rule.
    desk_.Handle(Mouse(MouseAction::kPress, r.Right() - 3, r.y));
    Pump();
    EXPECT_EQ(messages_->State(), ShowState::kMaximized);
    EXPECT_EQ(*desk_.WindowRect(*messages_), (CellRect{0, 0, 100, 40}));
    EXPECT_TRUE(Shows(desk_.Render().RowText(0), "[↕]"));
    desk_.Handle(Mouse(MouseAction::kRelease, 97, 0));
    // Row 50 lies below the 40 rows of the screen, so this press meets no window. It only parts
    // the two presses on the box, which would otherwise be near enough to count as a double click.
    desk_.Handle(Mouse(MouseAction::kPress, 50, 50));  // a pause between the clicks
    desk_.Handle(Mouse(MouseAction::kPress, 97, 0));
    Pump();
    EXPECT_EQ(messages_->State(), ShowState::kNormal);
    // The exact pixels come back, so the normal rectangle is kept during maximizing and not worked
    // out again from rounded cells.
    EXPECT_EQ(messages_->GetRect(), (Rect{150, 218, 400, 150}));
}

// A dialog with every control kind; clicks notify, the procedure checks.
class AllControls : public DialogProc {
  public:
    // Entries 1 to 9 get a leading zero so that they come first in the sorted list; tests name
    // rows by that, EINTRAG01 in row 0 and EINTRAG02 in row 1. The limit of 4 characters for field
    // 100 is what the keyboard test runs into.
    bool OnInit(Dialog& d) override {
        for (int i = 1; i <= 30; ++i)
            d.AddString(110, "EINTRAG" + std::to_string(i < 10 ? 0 : 1) + std::to_string(i % 10));
        d.LimitText(100, 4);
        d.SetDlgItemText(120, "C:\\PACKER\\PKZIP.EXE");
        return true;
    }
    // Notes every notification before acting on it. The buttons do not change themselves: this
    // procedure sets 101 and 102 so that just one is on, and turns 103 over. Without it a press of
    // the space bar would leave the marks as they are.
    void OnCommand(Dialog& d, int id, int note) override {
        notes.emplace_back(id, note);
        if (id == 101 || id == 102) {
            d.CheckDlgButton(101, id == 101);
            d.CheckDlgButton(102, id == 102);
        } else if (id == 103) {
            d.CheckDlgButton(103, !d.IsDlgButtonChecked(103));
        } else if (id == IDOK || id == IDCANCEL) {
            // The id becomes the result of RunDialog. The template's buttons 1 and 2 are IDOK and
            // IDCANCEL, and Escape arrives here as IDCANCEL too.
            d.EndDialog(id);
        }
    }
    std::vector<std::pair<int, int>> notes;
};

// Sizes are dialog units, four to a column: 200 units are 50 columns, 52 with the frame. The order
// of the controls is also the Tab order, radio 101, radio 102, check box, edit field, list,
// buttons; the black frame and the static text are passed over.
DialogTemplate AllControlsTemplate() {
    auto c = [](ControlKind k, int id, std::string text, DlgRect r, unsigned style = 0) {
        return ControlTemplate{k, id, std::move(text), r, style};
    };
    DialogTemplate t{"ALLES", "Alle Steuerelemente", 200, 180, {}};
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

TEST_F(DesktopTest, DialogControlsByKeyboard) {
    AllControls proc;
    std::vector<std::string> frames;
    auto look = [&](InputEvent e) {
        // The event is captured by value because `e` ends with the call of look, long before the
        // script runs. Each step stores the screen as it was before its own event, so frames[n]
        // shows the effect of events 0 to n - 1.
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
    // One more picture, after the dialog has ended. The one taken before Escape is frames[13].
    frames.push_back(term_.last);
    EXPECT_EQ(code, IDCANCEL);
    ASSERT_GE(frames.size(), 14u);
    EXPECT_TRUE(Shows(frames[0], "Alle Steuerelemente"));
    EXPECT_TRUE(Shows(frames[0], "( )►Erste Wahl"));  // the focus is marked
    EXPECT_TRUE(Shows(frames[0], "[ ] Ein Kästchen"));
    EXPECT_TRUE(Shows(frames[0], "C:\\PACKER\\PKZIP.EXE"));
    EXPECT_TRUE(Shows(frames[0], "EINTRAG01"));
    EXPECT_TRUE(Shows(frames[0], "Abbruch"));
    EXPECT_TRUE(Shows(frames[1], "(•)►Erste Wahl"));
    // Down alone both moves the focus and checks the second button; no space bar is pressed
    // between frames 1 and 2.
    EXPECT_TRUE(Shows(frames[2], "(•)►Zweite Wahl"));
    EXPECT_TRUE(Shows(frames[2], "( ) Erste Wahl"));
    EXPECT_TRUE(Shows(frames[4], "[X]►Ein Kästchen"));
    EXPECT_TRUE(Shows(frames[4], "(•) Zweite Wahl"));  // the mark moved with the focus
    EXPECT_FALSE(Shows(frames[4], "(•)►"));
    EXPECT_TRUE(Shows(frames[7], "ä€"));
    EXPECT_TRUE(Shows(frames[8], "ä€"));
    EXPECT_FALSE(Shows(frames[8], "Ω"));
    // Backspace has removed the Euro sign before x, y and z were typed. That makes four
    // characters, so the w that follows is refused.
    EXPECT_TRUE(Shows(frames[13], "äxyz"));
    EXPECT_FALSE(Shows(frames[13], "äxyzw"));  // the limit is 4
    // At least two, not exactly two, so that a beep from some other key does not fail the test.
    EXPECT_GE(term_.beeps, beeps + 2);         // Omega and the character over the limit
    // The list box has more entries than rows: a scroll bar.
    EXPECT_TRUE(Shows(frames[0], "▲"));
}

TEST_F(DesktopTest, ListBoxMouseSelectionAndDoubleClick) {
    AllControls proc;
    std::optional<CellRect> list;
    std::vector<std::string> frames;
    // The position is worked out when the step runs, because the dialog does not exist while the
    // script is being written. The extra 1 skips the list's top frame row, so row 0 is the first
    // visible entry. Each press needs its own release step.
    auto at = [&](int row, unsigned mods = 0, bool release = true) {
        return [&, row, mods, release] {
            frames.push_back(term_.last);
            Dialog* d = app_.ActiveDialog();
            list = desk_.ControlRect(*d, 110);
            InputEvent e = Mouse(release ? MouseAction::kRelease : MouseAction::kPress, list->x + 2,
                                 list->y + 1 + row, mods);
            return e;
        };
    };
    // A press in the bottom left corner of the screen, outside the dialog, so that the next press
    // on the list is not taken as the second half of a double click.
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
    std::vector<std::pair<int, int>> listNotes;
    // Buttons notify through the same procedure, so only the notes of list 110 are kept.
    for (auto n : proc.notes)
        if (n.first == 110)
            listNotes.push_back(n);
    // Click, Ctrl+click adds, Ctrl+click removes, click, double click.
    ASSERT_GE(listNotes.size(), 5u);
    EXPECT_EQ(listNotes.back(), std::make_pair(110, LBN_DBLCLK));
}

TEST_F(DesktopTest, MessageBoxButtonsKeysAndIcon) {
    std::string shown;
    CellRect box;
    term_.script = {[&] {
                        shown = term_.last;
                        box = *desk_.WindowRect(*app_.ActiveDialog());
                        // The focus starts on "Ja". Tab moves it to "Nein", and Enter in the next
                        // step presses that, hence IDNO.
                        return Key(VK_TAB);
                    },
                    [&] { return Key(VK_RETURN); }};
    int answer = app_.MessageBox(main_.get(), "Wirklich?", "Kofra für Windows, V6.0"_ansi,
                                 MB_YESNO | MB_ICONQUESTION);
    EXPECT_EQ(answer, IDNO);
    // In the middle of the 100 by 40 screen, not over its owner.
    EXPECT_LE(std::abs(box.x - (100 - box.Right())), 1);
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
    EXPECT_EQ(app_.MessageBox(main_.get(), "Halt", "X", MB_YESNO | MB_ICONSTOP), IDYES);
    EXPECT_TRUE(Shows(shown, "STOP"));
    // With OK as its only button the box has no Cancel to report, so Escape answers IDOK, as in
    // Windows.
    term_.script = {[&] { return Key(VK_ESCAPE); }};
    EXPECT_EQ(app_.MessageBox(main_.get(), "Nur OK", "X", MB_OK | MB_ICONEXCLAMATION), IDOK);
}

TEST_F(DesktopTest, HelpWindowTopicsLinksBackAndClose) {
    // The unnamed stream is destroyed at the end of the statement, which closes the file, so
    // WinHelp finds its full text. In it "[[300|Hauptfenster]]" is a link that shows the word and
    // leads to topic 300.
    std::ofstream(dir_ / "KOFRA" / "KOFRAGUI.HLP")
        << "@index Inhalt\nSiehe [[300|Hauptfenster]] und [[306|Titelleiste]].\n"
           "@topic 300 Hauptfenster\nDas Hauptfenster.\n"
           "@topic 306 Titelleiste\nDie Titelleiste.\n";
    app_.WinHelp(main_.get(), "C:\\KOFRA\\KOFRAGUI.HLP", HELP_INDEX, 0);
    std::string s = Screen();
    EXPECT_TRUE(Shows(s, "Hilfe - KOFRAGUI.HLP"));
    EXPECT_TRUE(Shows(s, "Siehe Hauptfenster und Titelleiste."));
    // The first Tab goes to the first link, 300, and the second to 306, which Enter follows.
    desk_.Handle(Key(VK_TAB));
    desk_.Handle(Key(VK_TAB));
    desk_.Handle(Key(VK_RETURN));
    // Stops the test here if no topic is set, since the next line reads through it.
    ASSERT_TRUE(app_.Help().topic);
    EXPECT_EQ(app_.Help().topic->number, 306);
    EXPECT_TRUE(Shows(Screen(), "Die Titelleiste."));
    desk_.Handle(Key(VK_BACK));
    EXPECT_EQ(app_.Help().topic->title, "Inhalt");
    EXPECT_TRUE(Shows(Screen(), "Siehe Hauptfenster"));
    // A click on the first link.
    std::string body;
    const Canvas& c = desk_.Render();
    for (int y = 0; y < c.Height(); ++y) {
        std::string row = c.RowText(y);
        // Searched together with the word that follows it in the index text, so that another row
        // that merely has "Hauptfenster" in it is not clicked.
        std::size_t at = row.find("Hauptfenster und");
        if (at == std::string::npos)
            continue;
        int x = int(FromUtf8(row.substr(0, at)).size());
        desk_.Handle(Mouse(MouseAction::kPress, x + 1, y));
        desk_.Handle(Mouse(MouseAction::kRelease, x + 1, y));
        // The click has changed the page, so the rest of the old picture is of no use.
        break;
    }
    EXPECT_EQ(app_.Help().topic->number, 300);
    desk_.Handle(Key(VK_ESCAPE));
    EXPECT_FALSE(app_.Help().open);
    EXPECT_FALSE(Shows(Screen(), "Hilfe - KOFRAGUI.HLP"));
    // A missing file is reported in the help window itself.
    app_.WinHelp(main_.get(), "C:\\KOFRA\\FEHLT.HLP", HELP_CONTEXT, 5);
    EXPECT_TRUE(Shows(Screen(), "FEHLT.HLP"));
}

// The text rows inside a window's frame, from its client's first column (UTF-8).
std::vector<std::string> RowsInside(const Canvas& c, const CellRect& r) {
    std::vector<std::string> rows;
    for (int y = r.y + 1; y < r.Bottom() - 1; ++y) {
        std::u32string row = FromUtf8(c.RowText(y));
        // substr throws when the start lies beyond the end, so a row that does not reach into the
        // window is kept whole. Working on decoded characters makes the positions columns; r.w - 2
        // leaves out both frame columns.
        if (int(row.size()) > r.x + 1)
            row = row.substr(std::size_t(r.x + 1), std::size_t(r.w - 2));
        rows.push_back(ToUtf8(row));
    }
    return rows;
}

TEST(HelpWrap, ParagraphsFlowIndentedLinesStandAloneLinksSplitAcrossRows) {
    win::HelpFile file = win::HelpFile::Parse(
        "@topic 1 T\n"
        "Eins zwei drei vier\n"
        "fuenf [[2|sechs sieben]] acht.\n"
        "\n"
        "  eingezogen und lang genug\n"
        "- Punkt mit Text hier\n"
        "Ueberlanges_Wort_ohne_Luecke\n");
    const win::HelpTopic* topic = file.Topic(1);
    ASSERT_TRUE(topic);
    auto text = [](const HelpRow& row) {
        std::u32string t;
        for (const auto& run : row)
            t += run.text;
        return ToUtf8(t);
    };
    // At 12 columns "Eins zwei drei" would need 14, so the row breaks after "zwei", while "sieben
    // acht." fills its 12 exactly. The line end after "vier" counts as a space. Indented lines and
    // those with a dash start their own row and pass an indent of two on to their continuation.
    std::vector<HelpRow> rows = WrapHelpBody(*topic, 12);
    std::vector<std::string> got;
    for (const auto& row : rows)
        got.push_back(text(row));
    EXPECT_EQ(got,
              (std::vector<std::string>{"Eins zwei", "drei vier", "fuenf sechs", "sieben acht.", "",
                                        "  eingezogen", "  und lang", "  genug", "- Punkt mit",
                                        "  Text hier", "Ueberlanges_", "Wort_ohne_Lu", "ecke"}));
    for (const auto& row : got)
        EXPECT_LE(FromUtf8(row).size(), 12u) << row;
    // The link's two pieces carry its index; the words around it carry none.
    ASSERT_EQ(rows[2].size(), 2u);
    EXPECT_EQ(rows[2][0].link, -1);
    EXPECT_EQ(ToUtf8(rows[2][1].text), "sechs");
    EXPECT_EQ(rows[2][1].link, 0);
    EXPECT_EQ(ToUtf8(rows[3][0].text), "sieben");
    EXPECT_EQ(rows[3][0].link, 0);
    EXPECT_EQ(rows[3][1].link, -1);
    // Wide enough, the paragraph is one row.
    EXPECT_EQ(text(WrapHelpBody(*topic, 60)[0]), "Eins zwei drei vier fuenf sechs sieben acht.");
}

TEST_F(DesktopTest, HelpTextWrapsToTheWindowAndRewrapsWhenItIsResized) {
    std::ofstream(dir_ / "KOFRA" / "KOFRAGUI.HLP")
        << "@index Inhalt\n"
           "Die Packer legen Dateien in Archiven ab; das\n"
           "[[300|Hauptfenster]] zeigt ihre Befehle. Ein Wort am Ende\n"
           "@topic 300 Hauptfenster\nDas Hauptfenster.\n";
    app_.WinHelp(main_.get(), "C:\\KOFRA\\KOFRAGUI.HLP", HELP_INDEX, 0);
    desk_.Render();
    CellRect r = *desk_.HelpRect();
    // Narrowed by its left frame to 30 columns: 25 for the text, a margin each side and the
    // scroll bar.
    desk_.Handle(Mouse(MouseAction::kPress, r.x, r.y + 3));
    // The right edge stays, so a left edge 30 columns before Right() makes the window 30 wide
    // whatever its width was.
    desk_.Handle(Mouse(MouseAction::kMove, r.Right() - 30, r.y + 3));
    desk_.Handle(Mouse(MouseAction::kRelease, r.Right() - 30, r.y + 3));
    desk_.Render();
    r = *desk_.HelpRect();
    ASSERT_EQ(r.w, 30);
    std::vector<std::string> rows = RowsInside(desk_.Render(), r);
    ASSERT_GE(rows.size(), 7u);
    // With 25 columns, "Die Packer legen Dateien" takes 24 and " in" no longer fits, while
    // "Befehle. Ein Wort am Ende" fits exactly. The source breaks its lines elsewhere, so this
    // order shows that the text was wrapped anew.
    const std::vector<std::string> expected = {"Die Packer legen Dateien", "in Archiven ab; das",
                                               "Hauptfenster zeigt ihre",
                                               "Befehle. Ein Wort am Ende"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        std::u32string row = FromUtf8(rows[i + 2]);  // below the buttons and the title
        std::u32string want = U" " + FromUtf8(expected[i]);
        // Only the beginning of the row is compared, the left margin and the words; padding and
        // the scroll bar behind them do not matter.
        EXPECT_EQ(ToUtf8(row.substr(0, want.size())), ToUtf8(want)) << i;
    }
    // A click on the link where it now is, on the third text row.
    int linkRow = r.y + 1 + 2 + 2;
    desk_.Handle(Mouse(MouseAction::kPress, r.x + 3, linkRow));
    desk_.Handle(Mouse(MouseAction::kRelease, r.x + 3, linkRow));
    ASSERT_TRUE(app_.Help().topic);
    EXPECT_EQ(app_.Help().topic->number, 300);
    desk_.Handle(Key(VK_BACK));
    // Wider again: the paragraph re-wraps onto fewer rows, and Tab and Enter still follow
    // the link.
    desk_.Render();
    desk_.Handle(Mouse(MouseAction::kPress, r.x, r.y + 3));
    // r still holds the rectangle of the narrow window. Moving its left edge 40 columns further
    // out makes 30 + 40 = 70, which leaves 65 for the text: the first row takes 63 and " ihre"
    // would need 68.
    desk_.Handle(Mouse(MouseAction::kMove, r.x - 40, r.y + 3));
    desk_.Handle(Mouse(MouseAction::kRelease, r.x - 40, r.y + 3));
    r = (desk_.Render(), *desk_.HelpRect());
    ASSERT_EQ(r.w, 70);
    rows = RowsInside(desk_.Render(), r);
    EXPECT_EQ(rows[2].find(" Die Packer legen Dateien in Archiven ab; das Hauptfenster zeigt "),
              0u);
    EXPECT_EQ(rows[3].find(" ihre Befehle. Ein Wort am Ende "), 0u);
    desk_.Handle(Key(VK_TAB));
    desk_.Handle(Key(VK_RETURN));
    EXPECT_EQ(app_.Help().topic->number, 300);
}

// A task host that records what the DOS window sends.
class FakeTasks : public TaskHost {
  public:
    StartResult Start(const dos::FileSystem&, std::string_view) override { return {++started, 0}; }
    void Poll() override {}
    bool Running(int id) const override { return id == 1 && !ended; }
    std::optional<int> ExitCode(int) const override { return std::nullopt; }
    bool AnyRunning() const override { return !ended; }
    std::vector<int> WaitFds() const override { return {}; }
    void SendInput(int id, std::string_view bytes) override {
        sent += std::to_string(id) + ":" + std::string(bytes) + ";";
    }
    void Close(int id) override { closed.push_back(id); }
    std::filesystem::path LogPath(int) const override { return {}; }
    int started = 0;
    bool ended = false;
    std::string sent;
    std::vector<int> closed;
};

TEST_F(DesktopTest, AFailedTasksWindowStaysWithItsCodeAndAHiddenOneGivesUpTheKeyboard) {
    FakeTasks tasks;
    // The application keeps using this object, which ends with the test body while app_ lives on
    // in the fixture. The host is therefore taken away again at the end.
    app_.SetTaskHost(&tasks);
    std::ofstream(dir_ / "KOFRA" / "{TEMP}TP.BAT") << "DUPSEL\r\n";
    app_.WinExec("C:\\KOFRA\\{TEMP}TP.BAT", SW_SHOW);
    tasks.onOutput(1, "Platte nicht lesbar\r\n");
    // Set before onEnded is called, so that Running already says no if the desktop asks while it
    // handles the end.
    tasks.ended = true;
    // The code decides what becomes of the window: with 3 it stays open and shows the code, while
    // the 0 in the next test closes it at once.
    tasks.onEnded(1, 3);
    ASSERT_TRUE(desk_.DosWindowOpen(1));
    std::string s = Screen();
    EXPECT_TRUE(Shows(s, "{TEMP}TP.BAT - beendet mit Code 3")) << s;
    EXPECT_TRUE(Shows(s, "Platte nicht lesbar"));
    // Any key closes it; nothing goes to the ended task.
    desk_.Handle(Char(U'x'));
    EXPECT_FALSE(desk_.DosWindowOpen(1));
    EXPECT_EQ(tasks.sent, "");
    // A minimised DOS window is an icon and leaves the keyboard to the program.
    tasks.ended = false;
    app_.WinExec("C:\\KOFRA\\{TEMP}TP.BAT", SW_SHOW);
    ASSERT_TRUE(desk_.DosWindowOpen(2));
    // The DOS window is in front, so Alt+Space opens its system menu and not that of the main
    // window. None of these keys may reach the task.
    desk_.Handle(Key(VK_SPACE, kModAlt));
    desk_.Handle(Char(U'm'));  // Symbol
    EXPECT_TRUE(Shows(Screen(), "▣ {TEMP}TP.BAT"));
    desk_.Handle(Char(U'o', kModAlt));
    EXPECT_TRUE(main_->GetMenu()->Active());
    EXPECT_EQ(tasks.sent, "");
    app_.SetTaskHost(nullptr);
}

TEST_F(DesktopTest, DosWindowShowsOutputTakesKeysAndCloses) {
    FakeTasks tasks;
    app_.SetTaskHost(&tasks);
    std::ofstream(dir_ / "KOFRA" / "{TEMP}TP.BAT") << "PAUSE\r\n";
    unsigned r = app_.WinExec("C:\\KOFRA\\{TEMP}TP.BAT", SW_SHOW);
    // WinExec reports success with a value above 32, the rule Windows programs test for; smaller
    // values are errors.
    EXPECT_EQ(r, 33u);
    ASSERT_TRUE(desk_.DosWindowOpen(1));
    tasks.onOutput(1, "C:\\KOFRA>PAUSE\r\nWeiter mit beliebiger Taste . . .");
    std::string s = Screen();
    EXPECT_TRUE(Shows(s, "{TEMP}TP.BAT"));
    EXPECT_TRUE(Shows(s, "Weiter mit beliebiger Taste . . ."));
    // The DOS window is in front: keys go to the task.
    desk_.Handle(Char(U'j'));
    desk_.Handle(Key(VK_RETURN));
    // Each key is sent on its own, and Enter goes out as a bare carriage return without a line
    // feed.
    EXPECT_EQ(tasks.sent, "1:j;1:\r;");
    // F6 goes back to the program and again to the DOS window.
    desk_.Handle(Key(VK_F1 + 5));
    desk_.Handle(Char(U'o', kModAlt));
    EXPECT_TRUE(main_->GetMenu()->Active());
    // Alt+O has opened a popup of the bar, so two Escapes are sent to leave the menu before F6
    // goes back to the DOS window.
    desk_.Handle(Key(VK_ESCAPE));
    Pump();
    desk_.Handle(Key(VK_ESCAPE));
    Pump();
    desk_.Handle(Key(VK_F1 + 5));
    desk_.Handle(Char(U'x'));
    EXPECT_EQ(tasks.sent, "1:j;1:\r;1:x;");
    // When the task ends its window closes by itself.
    tasks.ended = true;
    tasks.onEnded(1, 0);
    EXPECT_FALSE(desk_.DosWindowOpen(1));
    EXPECT_FALSE(Shows(Screen(), "{TEMP}TP.BAT"));
    app_.SetTaskHost(nullptr);
}

TEST_F(DesktopTest, SmallTerminalClipsAndKeepsDialogsOnScreen) {
    // The desktop asks the terminal for its size when it draws, so the new values take effect with
    // the next Render and no event is needed.
    term_.width = 40;
    term_.height = 12;
    std::string s = Screen();
    EXPECT_TRUE(Shows(s, "Kofra"));
    AllControls proc;
    CellRect box;
    term_.script = {[&] {
        box = *desk_.WindowRect(*app_.ActiveDialog());
        return Key(VK_ESCAPE);
    }};
    RunDialog(*main_, AllControlsTemplate(), proc);
    EXPECT_EQ(box.x, 0);  // pulled back to the left edge: 52 columns do not fit in 40
    EXPECT_EQ(box.y, 0);
    // A resize redraws at the new size.
    term_.width = 120;
    term_.height = 40;
    EXPECT_EQ(desk_.Render().Width(), 120);
}

TEST_F(DesktopTest, HelpCursorMarkerAndExitRestoresOnce) {
    app_.RegisterCursor("CURSOR_1", CursorShape::kHelp);
    app_.SetCursor(app_.LoadCursor("CURSOR_1"));
    // The move makes the desktop ask the window for a cursor. The fixture's WM_SETCURSOR handler
    // claims the message while the help shape is set, so the arrow does not replace it and the
    // marker is drawn in the mouse's cell.
    desk_.Handle(Mouse(MouseAction::kMove, 30, 12));
    const Canvas& c = desk_.Render();
    EXPECT_EQ(c.At(30, 12).ch, U'?');
    EXPECT_EQ(c.At(23, 9).ch, U'?');  // in the caption too
    desk_.OnExit(0);
    desk_.OnExit(0);
    // OnExit may be called more than once on the way out; the terminal is still restored a single
    // time.
    EXPECT_EQ(term_.restores, 1);
}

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
            if (id == IDOK && onOk)
                onOk(d);
            d.EndDialog(id);
        }
    }
    std::function<void(Dialog&)> onOk;
};

}  // namespace fixes

TEST_F(DesktopTest, EditFieldIsAFieldThatScrollsAndShowsCaretAndSelection) {
    DialogTemplate t{"FELD", "Feld", 120, 60, {}};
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
    // Sixteen letters in all with the "a" before. With Home, Right and the last step that makes 19
    // pictures; frames[n] for n up to 16 shows the field after n letters.
    for (char32_t ch : std::u32string(U"bcdefghijklmnop"))
        term_.script.push_back(look(Char(ch)));
    term_.script.push_back(look(Key(VK_HOME)));
    term_.script.push_back(look(Key(VK_RIGHT)));
    term_.script.push_back([&] {
        frames.push_back(term_.last);
        cursors.push_back(term_.cursor);
        // A selection made by the program shows in the selected style.
        app_.ActiveDialog()->SetSel(100, 0, 3);
        CellRect r = *desk_.ControlRect(*app_.ActiveDialog(), 100);
        const Canvas& c = desk_.Render();
        EXPECT_EQ(c.At(r.x, r.y).attr.style, Style::kSelected);
        EXPECT_EQ(c.At(r.x + 2, r.y).attr.style, Style::kSelected);
        EXPECT_EQ(c.At(r.x + 3, r.y).attr.style, Style::kField);
        return Key(VK_ESCAPE);
    });
    RunDialog(*main_, t, proc);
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
    // The control is 100 units or 25 columns wide, its text 45 characters. The text runs past its
    // own rectangle because nothing stands between it and the frame.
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
            // Fetched while the dialog is running; the pointer is used by the last step and must
            // not be used after RunDialog has returned.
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
                        // Space toggles the entry at the caret and Down moves the caret alone, so
                        // entries 0 and 1 are selected while entry 2 only has the caret and keeps
                        // the unselected style.
                        EXPECT_TRUE(list->selected[0]);
                        EXPECT_TRUE(list->selected[1]);
                        EXPECT_FALSE(list->selected[2]);
                        EXPECT_EQ(list->caret, 2);
                        CellRect r = *desk_.ControlRect(*dialog, 110);
                        const Canvas& c = desk_.Render();
                        EXPECT_EQ(c.At(r.x + 1, r.y + 1).attr.style, Style::kSelected);
                        EXPECT_EQ(c.At(r.x + 1, r.y + 2).attr.style, Style::kSelected);
                        EXPECT_EQ(c.At(r.x + 1, r.y + 3).attr.style, Style::kEdit);
                        return Key(VK_ESCAPE);
                    }};
    RunDialog(*main_, AllControlsTemplate(), proc);
    ASSERT_EQ(frames.size(), 9u);
    // Before anything moved, the caret mark is on the first entry.
    EXPECT_TRUE(Shows(frames[4], "►EINTRAG01")) << frames[4];
    EXPECT_TRUE(Shows(frames[6], "►EINTRAG02"));
    // Entry 1 is still selected here but has lost the mark: selection and caret are shown
    // separately.
    EXPECT_TRUE(Shows(frames[6], "│EINTRAG01"));
    EXPECT_TRUE(Shows(frames[8], "►EINTRAG03"));
}

TEST_F(DesktopTest, MessageCaptionReadableWhenMaximizedAndInactiveAfterAStop) {
    const std::string title = "Botschaftsfenster von Kofra für Windows, V6.0";
    // The title has 45 characters. Of the 50 columns the corners, the system box and the two size
    // boxes take 11, so at most 39 remain.
    EXPECT_FALSE(Shows(desk_.Render().Dump(), title));  // too narrow at its normal size
    messages_->ShowWindow(SW_SHOWMAXIMIZED);
    EXPECT_TRUE(Shows(desk_.Render().RowText(0), title));
    // A fatal stop: the main window goes, the message window stays with its inactive title.
    main_->DestroyWindow();
    text_.MakeInactive();
    EXPECT_TRUE(Shows(desk_.Render().RowText(0), "(Inactive " + title + ")"));
    messages_->ShowWindow(SW_SHOWNORMAL);
    CellRect r = *desk_.WindowRect(*messages_);
    EXPECT_TRUE(Shows(desk_.Render().RowText(r.y), "(Inactive Botschaftsfenster"));
}

// The desktop while the program is busy and never waits for input: the message window
// opens before the search for the programs and shows its lines as they are written.
dos::FileSystem BusyDrive(const fs::path& dir) {
    fs::create_directories(dir / "KOFRA");
    return dos::FileSystem(dos::DriveMap{{'C', dir}});
}

// Starts earlier in the program's life than DesktopTest: the message window is not yet open and
// there is no main window until ShowMain. The desktop's clock is the test's own, so how often it
// draws depends on clockMs_ and not on the speed of the machine.
class BusyDesktopTest : public ::testing::Test {
  protected:
    BusyDesktopTest()
        : dir_(fs::temp_directory_path() / ("kofra-tui-busy-" + std::to_string(::getpid()))),
          fs_(BusyDrive(dir_)),
          desk_(term_, [this] { return clockMs_; }),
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

    fs::path dir_;
    FakeTerminal term_;
    dos::FileSystem fs_;
    std::uint64_t clockMs_ = 1000;
    Desktop desk_;
    Application app_;
    crt::CrtWindow text_;
    std::unique_ptr<MessageWindow> messages_;
    std::unique_ptr<Window> main_;
};

TEST_F(BusyDesktopTest, TheMessageWindowShowsEachLineAsItIsWritten) {
    text_.Open();
    // Opening the window is itself worth a picture; no event loop runs and nothing calls Render.
    EXPECT_EQ(term_.presents, 1);
    EXPECT_TRUE(Shows(term_.last, "Botschaftsfenster"));
    const char* lines[] = {"Programm sucht nach", "PKZIP   -O.K.", "ARJ     -nicht gefunden!"};
    for (const char* line : lines) {
        // Counted anew for each line, so every single line must cause a picture before WriteLine
        // returns. The 300 ms added after it let the drawing budget recover for the next one.
        const int before = term_.presents;
        text_.WriteLine(line);
        clockMs_ += 300;  // a search between the lines
        EXPECT_GT(term_.presents, before) << line;
        EXPECT_TRUE(Shows(term_.last, line)) << term_.last;
    }
    // A line written in pieces shows its first piece while the search for its rest runs.
    text_.Write("LHA     -");
    EXPECT_TRUE(Shows(term_.last, "LHA     -")) << term_.last;
    EXPECT_FALSE(Shows(term_.last, "Kofra für Windows, V6.0"));  // no main window yet
    EXPECT_TRUE(term_.timeouts.empty());                         // nothing waited for input
}

TEST_F(BusyDesktopTest, AFloodOfLinesDrawsAPictureATimeNotOnePerLine) {
    text_.Open();
    for (int i = 1; i <= 5000; ++i)
        text_.WriteLine("Gefunden wurde: C:\\D\\F" + std::to_string(i) + ".ZIP");
    // The clock does not move during the loop, so the budget is never refilled and 5000 lines cost
    // no more than the burst allowance and one picture. The last lines may therefore not be on the
    // screen yet.
    EXPECT_LE(term_.presents, FrameBudget::kBurst + 1);
    EXPECT_TRUE(Shows(term_.last, "Gefunden wurde:"));
    // Time passes: the next line shows at once.
    clockMs_ += 10 * FrameBudget::kRefillMs;
    const int before = term_.presents;
    text_.WriteLine("Gefunden wurde: C:\\LETZTE.ZIP");
    EXPECT_EQ(term_.presents, before + 1);
    EXPECT_TRUE(Shows(term_.last, "LETZTE.ZIP"));
}

TEST_F(BusyDesktopTest, ADialogShowsOnlyOnceItsProcedureHasSetItUp) {
    // As the disk search does: the procedure writes its finds while it fills the list.
    text_.Open();
    Window& main = ShowMain();
    // A local class cannot use the test's variables or its fixture, so it gets pointers to the
    // text window and the terminal, which must be set before RunDialog.
    struct Search : DialogProc {
        crt::CrtWindow* text = nullptr;
        FakeTerminal* term = nullptr;
        std::vector<std::string> seen;
        bool OnInit(Dialog& d) override {
            for (int i = 1; i <= 3; ++i) {
                std::string find = "C:\\TREFFER" + std::to_string(i) + ".ZIP";
                text->WriteLine("Gefunden wurde: " + find);
                d.AddString(101, find);
                // The picture that the WriteLine above has caused. The dialog exists by now but is
                // only half filled, so it must not be in it.
                seen.push_back(term->last);
            }
            return true;
        }
        void OnCommand(Dialog& d, int id, int) override {
            if (id == IDCANCEL)
                d.EndDialog(0);
        }
    } proc;
    proc.text = &text_;
    proc.term = &term_;
    DialogTemplate tmpl{"SUCHE",
                        "Zu welchem Verzeichnis wechseln?"_ansi,
                        200,
                        80,
                        {{ControlKind::kListBox, 101, "", {4, 4, 190, 50}, kListSorted},
                         {ControlKind::kPushButton, IDCANCEL, "Abbruch", {70, 60, 40, 14}}}};
    std::string shown;
    term_.script = {[&] {
        shown = term_.last;
        return Key(VK_ESCAPE);
    }};
    // 0 is what the procedure hands to EndDialog on Cancel, not the button's id.
    EXPECT_EQ(RunDialog(main, tmpl, proc), 0);
    ASSERT_EQ(proc.seen.size(), 3u);
    for (const std::string& picture : proc.seen) {
        EXPECT_FALSE(Shows(picture, "Zu welchem Verzeichnis")) << picture;
        EXPECT_TRUE(Shows(picture, "Gefunden wurde: C:\\TREFFER")) << picture;
    }
    EXPECT_TRUE(Shows(shown, "Zu welchem Verzeichnis")) << shown;
    EXPECT_TRUE(Shows(shown, "C:\\TREFFER3.ZIP")) << shown;
}

TEST_F(BusyDesktopTest, ATimedWaitBlocksOnTheTerminalAndKeepsProgramKeysForLater) {
    // The listing wait sleeps in the terminal's wait (with its time limit); a key the user
    // presses meanwhile reaches the program when it next waits for input.
    text_.Open();
    Window& main = ShowMain();
    std::vector<int> keys;
    main.OnMessage(WM_KEYDOWN, [&](Window&, WPARAM vk, LPARAM) {
        keys.push_back(int(vk));
        return true;
    });
    term_.script = {[] { return Key(VK_F1); }};
    // Drops waits recorded while the windows were being shown, so that front() is the one from
    // WaitMessage.
    term_.timeouts.clear();
    app_.WaitMessage(40);
    ASSERT_FALSE(term_.timeouts.empty());
    EXPECT_EQ(term_.timeouts.front(), 40);
    Msg m;
    EXPECT_FALSE(app_.PeekMessage(m));  // not taken while the program is busy
    EXPECT_TRUE(keys.empty());
    // The key from the first script is still held back by the desktop. This empty event serves a
    // further wait on the terminal, which would fail the test if the script had no step for it.
    term_.script = {[] { return InputEvent{}; }};
    desk_.WaitForInput(WaitKind::kIdle);  // the program asks: the key comes first
    // Dispatched without TranslateAccelerator, so F1 goes straight to the handler above as
    // WM_KEYDOWN. The vector must hold it once: kept during the busy time, neither lost nor
    // doubled.
    while (app_.PeekMessage(m))
        app_.DispatchMessage(m);
    EXPECT_EQ(keys, std::vector<int>{VK_F1});
}

}  // namespace
}  // namespace tui
