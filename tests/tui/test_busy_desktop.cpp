// The desktop while the program is busy and never waits for input: the message window
// opens before the search for the programs and shows its lines as they are written.
#include "desktop_fixture.h"

namespace tui::desk_test {
namespace {

TEST_F(BusyDesktopTest, TheMessageWindowShowsEachLineAsItIsWritten) {
    text_.Open();
    EXPECT_EQ(term_.presents, 1);
    EXPECT_TRUE(Shows(term_.last, "Botschaftsfenster"));
    const char* lines[] = {"Programm sucht nach", "PKZIP   -O.K.", "ARJ     -nicht gefunden!"};
    for (const char* line : lines) {
        const int before = term_.presents;
        text_.WriteLine(line);
        clock_.now += 300;  // a search between the lines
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
    EXPECT_LE(term_.presents, FrameBudget::kBurst + 1);
    EXPECT_TRUE(Shows(term_.last, "Gefunden wurde:"));
    // Time passes: the next line shows at once.
    clock_.now += 10 * FrameBudget::kRefillMs;
    const int before = term_.presents;
    text_.WriteLine("Gefunden wurde: C:\\LETZTE.ZIP");
    EXPECT_EQ(term_.presents, before + 1);
    EXPECT_TRUE(Shows(term_.last, "LETZTE.ZIP"));
}

TEST_F(BusyDesktopTest, ADialogShowsOnlyOnceItsProcedureHasSetItUp) {
    // As the disk search does: the procedure writes its finds while it fills the list.
    text_.Open();
    Window& main = ShowMain();
    struct Search : DialogProc {
        crt::CrtWindow* text = nullptr;
        FakeTerminal* term = nullptr;
        std::vector<std::string> seen;
        bool OnInit(Dialog& d) override {
            for (int i = 1; i <= 3; ++i) {
                std::string find = "C:\\TREFFER" + std::to_string(i) + ".ZIP";
                text->WriteLine("Gefunden wurde: " + find);
                d.AddString(101, find);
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
    term_.timeouts.clear();
    app_.WaitMessage(40);
    ASSERT_FALSE(term_.timeouts.empty());
    EXPECT_EQ(term_.timeouts.front(), 40);
    Msg m;
    EXPECT_FALSE(app_.PeekMessage(m));  // not taken while the program is busy
    EXPECT_TRUE(keys.empty());
    term_.script = {[] { return InputEvent{}; }};
    desk_.WaitForInput(WaitKind::kIdle);  // the program asks: the key comes first
    while (app_.PeekMessage(m))
        app_.DispatchMessage(m);
    EXPECT_EQ(keys, std::vector<int>{VK_F1});
}

TEST(FrameBudget, ABurstAtOnceThenAPictureEachRefillUpToTheBurst) {
    ManualClock clock;
    FrameBudget budget(clock);
    for (int i = 0; i < FrameBudget::kBurst; ++i)
        EXPECT_TRUE(budget.Take()) << i;
    EXPECT_FALSE(budget.Take());
    clock.now += FrameBudget::kRefillMs - 1;
    EXPECT_FALSE(budget.Take());
    clock.now += 1;
    EXPECT_TRUE(budget.Take());
    EXPECT_FALSE(budget.Take());
    // A long pause fills the budget to the burst, no further.
    clock.now += 100 * FrameBudget::kRefillMs;
    int taken = 0;
    while (budget.Take())
        ++taken;
    EXPECT_EQ(taken, FrameBudget::kBurst);
}

}  // namespace
}  // namespace tui::desk_test
