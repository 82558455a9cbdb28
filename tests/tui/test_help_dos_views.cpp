// The help window's view (topics, links, wrapping) and the DOS windows' views.
#include "desktop_world.h"

namespace tui {
namespace {

using namespace desk_test;
using namespace win;
namespace fs = std::filesystem;

TEST_F(DesktopTest, HelpWindowTopicsLinksBackAndClose) {
    std::ofstream(dir_ / "KOFRA" / "KOFRAGUI.HLP")
        << "@index Inhalt\nSiehe [[300|Hauptfenster]] und [[306|Titelleiste]].\n"
           "@topic 300 Hauptfenster\nDas Hauptfenster.\n"
           "@topic 306 Titelleiste\nDie Titelleiste.\n";
    app_.WinHelp(main_.get(), "C:\\KOFRA\\KOFRAGUI.HLP", HELP_INDEX, 0);
    std::string s = Screen();
    EXPECT_TRUE(Shows(s, "Hilfe - KOFRAGUI.HLP"));
    EXPECT_TRUE(Shows(s, "Siehe Hauptfenster und Titelleiste."));
    desk_.Handle(Key(VK_TAB));
    desk_.Handle(Key(VK_TAB));
    desk_.Handle(Key(VK_RETURN));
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
        std::size_t at = row.find("Hauptfenster und");
        if (at == std::string::npos)
            continue;
        int x = int(FromUtf8(row.substr(0, at)).size());
        desk_.Handle(Mouse(MouseAction::kPress, x + 1, y));
        desk_.Handle(Mouse(MouseAction::kRelease, x + 1, y));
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
    desk_.Handle(Mouse(MouseAction::kMove, r.Right() - 30, r.y + 3));
    desk_.Handle(Mouse(MouseAction::kRelease, r.Right() - 30, r.y + 3));
    desk_.Render();
    r = *desk_.HelpRect();
    ASSERT_EQ(r.w, 30);
    std::vector<std::string> rows = RowsInside(desk_.Render(), r);
    ASSERT_GE(rows.size(), 7u);
    const std::vector<std::string> expected = {"Die Packer legen Dateien", "in Archiven ab; das",
                                               "Hauptfenster zeigt ihre",
                                               "Befehle. Ein Wort am Ende"};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        std::u32string row = FromUtf8(rows[i + 2]);  // below the buttons and the title
        std::u32string want = U" " + FromUtf8(expected[i]);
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
}  // namespace tui
