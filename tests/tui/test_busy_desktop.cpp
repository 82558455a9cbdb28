// The desktop while the program is busy, with an injected clock: lines shown as they are
// written, the frame budget, dialogs shown once set up, the timed waits.
#include "desktop_world.h"

namespace tui {
namespace {

using namespace desk_test;
using namespace win;
namespace fs = std::filesystem;

// The desktop while the program is busy and never waits for input: the message window
// opens before the search for the programs and shows its lines as they are written.
dos::FileSystem BusyDrive(const fs::path& dir) {
    fs::create_directories(dir / "KOFRA");
    return dos::FileSystem(dos::DriveMap{{'C', dir}});
}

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
    EXPECT_EQ(term_.presents, 1);
    EXPECT_TRUE(Shows(term_.last, "Botschaftsfenster"));
    const char* lines[] = {"Programm sucht nach", "PKZIP   -O.K.", "ARJ     -nicht gefunden!"};
    for (const char* line : lines) {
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

}  // namespace
}  // namespace tui
