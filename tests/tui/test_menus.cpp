// The main window's menu on a scripted terminal: mnemonics, F10 and the arrows, the mouse.
#include "desktop_fixture.h"

namespace tui::desk_test {
namespace {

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

}  // namespace
}  // namespace tui::desk_test
