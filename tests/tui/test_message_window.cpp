// The message window on a scripted terminal: following the cursor, scrolling, its caption.
#include "desktop_fixture.h"

namespace tui::desk_test {
namespace {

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

TEST_F(DesktopTest, ALongLineWrapsInTheWindowAtItsSize) {
    const std::string notice =
        "Name beginnt wie ein Schalter und wird übergangen: -R ALLES.ZIP"_ansi;
    text_.WriteLine("Erste Zeile");
    text_.WriteLine(notice);
    const Canvas& c = desk_.Render();
    CellRect r = *desk_.WindowRect(*messages_);
    // The client's 47 columns: the notice on two rows, below the first line.
    auto client = [&](int row) {
        std::u32string text = FromUtf8(c.RowText(r.y + 1 + row));
        return ToUtf8(text.substr(std::size_t(r.x + 1), 47));
    };
    EXPECT_EQ(client(0).rfind("Erste Zeile", 0), 0u) << client(0);
    EXPECT_EQ(client(1).rfind("Name beginnt wie ein Schalter und wird", 0), 0u) << client(1);
    EXPECT_EQ(client(2).rfind("  übergangen: -R ALLES.ZIP", 0), 0u) << client(2);
    // The model keeps the line whole.
    EXPECT_EQ(text_.Line(1), notice);
}

}  // namespace
}  // namespace tui::desk_test
