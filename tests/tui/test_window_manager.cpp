// The window manager on the scripted terminal: the windows at their scaled places, the menu
// by keyboard and mouse, frame parts, moving, sizing, the system menu, a small terminal.
#include "desktop_world.h"

namespace tui {
namespace {

using namespace desk_test;
using namespace win;
namespace fs = std::filesystem;

TEST_F(DesktopTest, DrawsBothWindowsAtTheirScaledPlaces) {
    text_.WriteLine("Erste Zeile");
    const Canvas& c = desk_.Render();
    EXPECT_EQ(MainRect(), (CellRect{19, 9, 50, 5}));
    EXPECT_EQ(*desk_.WindowRect(*messages_), (CellRect{19, 14, 50, 9}));
    EXPECT_TRUE(Shows(c.RowText(9), "Kofra für Windows, V6.0"));
    EXPECT_TRUE(Shows(c.RowText(9), "[-]"));  // system-menu box
    EXPECT_TRUE(Shows(c.RowText(9), "[▼]"));  // minimize box, and no maximize box
    EXPECT_FALSE(Shows(c.RowText(9), "[▲]"));
    EXPECT_TRUE(Shows(c.RowText(10), "Packen Entpacken Konvertieren Dupsel aufrufen"));
    EXPECT_TRUE(Shows(c.RowText(11), "Makros Protokoll lesen Optionen Hilfe"));
    EXPECT_TRUE(Shows(c.RowText(14), "Botschaftsfenster von Kofra f"));  // cut to the caption
    EXPECT_TRUE(Shows(c.RowText(14), "[▲]"));  // the message window has both boxes
    EXPECT_TRUE(Shows(c.RowText(15), "Erste Zeile"));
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
    desk_.Handle(Mouse(MouseAction::kPress, 67, 15));
    desk_.Handle(Mouse(MouseAction::kRelease, 67, 15));
    EXPECT_EQ(text_.ViewRow(), top - 1);
    // The wheel too.
    desk_.Handle(Mouse(MouseAction::kWheelUp, 30, 17));
    EXPECT_EQ(text_.ViewRow(), top - 4);
}

// A line longer than the message window is marked at the window's right edge, and the
// arrows bring its end into view; a line that fits gets no mark.
TEST_F(DesktopTest, ALongMessageLineIsMarkedAndScrollsSideways) {
    const std::string notice =
        "Der Name \"EIN SEHR LANGER NAME.TXT\" wird ausgelassen: er passt nicht in die Zeile";
    text_.WriteLine("kurz");
    text_.WriteLine(notice);
    const CellRect r = *desk_.WindowRect(*messages_);
    const Canvas& c = desk_.Render();
    int longRow = -1, shortRow = -1;
    for (int y = r.y; y < r.y + r.h; ++y) {
        if (c.RowText(y).find("Der Name") != std::string::npos)
            longRow = y;
        if (c.RowText(y).find("kurz") != std::string::npos)
            shortRow = y;
    }
    ASSERT_GE(longRow, 0);
    ASSERT_GE(shortRow, 0);
    // The client's last column, left of the scroll bar.
    const int edge = r.x + r.w - 3;
    EXPECT_EQ(c.At(edge, longRow).ch, U'►') << c.RowText(longRow);
    EXPECT_NE(c.At(edge, shortRow).ch, U'►');
    // In front (a click into it), the message window scrolls with the arrows.
    desk_.Handle(Mouse(MouseAction::kPress, r.x + 5, r.y + 2));
    desk_.Handle(Mouse(MouseAction::kRelease, r.x + 5, r.y + 2));
    for (int i = 0; i < 40; ++i)
        desk_.Handle(Key(VK_RIGHT));
    EXPECT_TRUE(Shows(desk_.Render().RowText(longRow), "nicht in die Zeile"));
}

TEST_F(DesktopTest, AltLetterOpensPopupAndLetterChoosesItem) {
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
    int x = int(FromUtf8(row.substr(0, row.find("Optionen"))).size());
    desk_.Handle(Mouse(MouseAction::kPress, x, 11));
    desk_.Handle(Mouse(MouseAction::kRelease, x, 11));
    Menu* menu = main_->GetMenu();
    ASSERT_EQ(menu->OpenPopup(), 6);
    // The popup opens below the entry: click its first item.
    const Canvas& c = desk_.Render();
    int itemRow = -1;
    for (int y = 12; y < c.Height() && itemRow < 0; ++y)
        if (Shows(c.RowText(y), "Speicheroptionen"))
            itemRow = y;
    ASSERT_GT(itemRow, 0);
    desk_.Handle(Mouse(MouseAction::kPress, x + 3, itemRow));
    Pump();
    EXPECT_EQ(commands_, (std::vector<int>{203}));
    // A top-level command item is chosen by a click on the bar.
    desk_.Handle(Mouse(MouseAction::kRelease, x + 3, itemRow));
    desk_.Handle(Mouse(MouseAction::kPress, 21, 10));
    Pump();
    EXPECT_EQ(commands_, (std::vector<int>{203, 110}));
}

TEST_F(DesktopTest, ClicksOnFramePartsGiveTheirHitTestCodes) {
    CellRect r = (desk_.Render(), MainRect());
    struct Case {
        int x, y, code;
    } cases[] = {{r.x + 2, r.y, HTSYSMENU},           {r.x + 20, r.y, HTCAPTION},
                 {r.Right() - 3, r.y, HTREDUCE},      {r.x, r.y + 2, HTLEFT},
                 {r.Right() - 1, r.y + 2, HTRIGHT},   {r.x + 10, r.Bottom() - 1, HTBOTTOM},
                 {r.x, r.Bottom() - 1, HTBOTTOMLEFT}, {r.x + 10, r.y + 3, HTCLIENT}};
    for (const Case& c : cases) {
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
    desk_.Handle(Mouse(MouseAction::kMove, 43, 11));
    desk_.Handle(Mouse(MouseAction::kRelease, 43, 11));
    Pump();
    EXPECT_EQ(main_->GetRect(), (Rect{150 + 24, 150 + 32, 400, 68}));
    // The right frame: two columns wider.
    CellRect r = (desk_.Render(), MainRect());
    desk_.Handle(Mouse(MouseAction::kPress, r.Right() - 1, r.y + 2));
    Pump();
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
    desk_.Handle(Key(VK_LEFT));
    desk_.Handle(Key(VK_UP));
    desk_.Handle(Key(VK_RETURN));
    EXPECT_EQ(main_->GetRect(), (Rect{142, 134, 400, 68}));
    desk_.Handle(Key(VK_SPACE, kModAlt));
    desk_.Handle(Char(U'g'));  // Größe ändern
    desk_.Handle(Key(VK_RIGHT));
    desk_.Handle(Key(VK_DOWN));
    desk_.Handle(Key(VK_RETURN));
    EXPECT_EQ(main_->GetRect(), (Rect{142, 134, 408, 84}));
    // "Vollbild" is disabled without a maximize box: the menu beeps and stays.
    int beeps = term_.beeps;
    desk_.Handle(Key(VK_SPACE, kModAlt));
    desk_.Handle(Char(U'l'));
    EXPECT_EQ(term_.beeps, beeps + 1);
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
    desk_.Handle(Mouse(MouseAction::kPress, r.Right() - 3, r.y));
    Pump();
    EXPECT_EQ(messages_->State(), ShowState::kMaximized);
    EXPECT_EQ(*desk_.WindowRect(*messages_), (CellRect{0, 0, 100, 40}));
    EXPECT_TRUE(Shows(desk_.Render().RowText(0), "[↕]"));
    desk_.Handle(Mouse(MouseAction::kRelease, 97, 0));
    desk_.Handle(Mouse(MouseAction::kPress, 50, 50));  // a pause between the clicks
    desk_.Handle(Mouse(MouseAction::kPress, 97, 0));
    Pump();
    EXPECT_EQ(messages_->State(), ShowState::kNormal);
    EXPECT_EQ(messages_->GetRect(), (Rect{150, 218, 400, 150}));
}

TEST_F(DesktopTest, SmallTerminalClipsAndKeepsDialogsOnScreen) {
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
    desk_.Handle(Mouse(MouseAction::kMove, 30, 12));
    const Canvas& c = desk_.Render();
    EXPECT_EQ(c.At(30, 12).ch, U'?');
    EXPECT_EQ(c.At(23, 9).ch, U'?');  // in the caption too
    desk_.OnExit(0);
    desk_.OnExit(0);
    EXPECT_EQ(term_.restores, 1);
}

TEST_F(DesktopTest, MessageCaptionReadableWhenMaximizedAndInactiveAfterAStop) {
    const std::string title = "Botschaftsfenster von Kofra für Windows, V6.0";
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

}  // namespace
}  // namespace tui
