// DOS windows on a scripted terminal: the task's output, keys to the task, closing, a failed
// task's window.
#include "desktop_fixture.h"

namespace tui::desk_test {
namespace {

TEST_F(DesktopTest, AFailedTasksWindowStaysWithItsCodeAndAHiddenOneGivesUpTheKeyboard) {
    FakeTasks tasks;
    app_.SetTaskHost(&tasks);
    std::ofstream(dir_ / "KOFRA" / "{TEMP}TP.BAT") << "DUPSEL\r\n";
    app_.WinExec("C:\\KOFRA\\{TEMP}TP.BAT", SW_SHOW);
    tasks.onOutput(1, "Platte nicht lesbar\r\n");
    tasks.ended = true;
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
    EXPECT_EQ(r, 33u);
    ASSERT_TRUE(desk_.DosWindowOpen(1));
    tasks.onOutput(1, "C:\\KOFRA>PAUSE\r\nWeiter mit beliebiger Taste . . .");
    std::string s = Screen();
    EXPECT_TRUE(Shows(s, "{TEMP}TP.BAT"));
    EXPECT_TRUE(Shows(s, "Weiter mit beliebiger Taste . . ."));
    // The DOS window is in front: keys go to the task.
    desk_.Handle(Char(U'j'));
    desk_.Handle(Key(VK_RETURN));
    EXPECT_EQ(tasks.sent, "1:j;1:\r;");
    // F6 goes back to the program and again to the DOS window.
    desk_.Handle(Key(VK_F1 + 5));
    desk_.Handle(Char(U'o', kModAlt));
    EXPECT_TRUE(main_->GetMenu()->Active());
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

}  // namespace
}  // namespace tui::desk_test
