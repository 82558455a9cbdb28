// The window layer in-process: a frontend that plays queued user actions.
#include <gtest/gtest.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/dos/dos.h"
#include "platform/win/application.h"
#include "play_world.h"

namespace {

namespace fs = std::filesystem;

// The style reaches list 101 only; list 103 is sorted whatever is passed, so one dialog can show
// an unsorted and a sorted list side by side. Button 1 is what Enter and ClickControl(1) lead to.
win::DialogTemplate ListTemplate(unsigned style) {
    return win::DialogTemplate{"LISTS",
                               "Lists",
                               100,
                               100,
                               {{win::ControlKind::kListBox, 101, "", {}, style},
                                {win::ControlKind::kStatic, 102, "", {}, 0},
                                {win::ControlKind::kListBox, 103, "", {}, win::kListSorted},
                                {win::ControlKind::kPushButton, 1, "OK", {}, 0}}};
}

// Both callbacks are optional, and calling an empty std::function would throw, hence the checks.
// The tests' lambdas capture locals by reference, so those must outlive RunDialog.
struct FnProc : win::DialogProc {
    std::function<void(win::Dialog&)> init;
    std::function<void(win::Dialog&, int, int)> command;
    bool OnInit(win::Dialog& d) override {
        if (init)
            init(d);
        return true;
    }
    void OnCommand(win::Dialog& d, int id, int n) override {
        if (command)
            command(d, id, n);
    }
};

// The lists belong to the dialog, so init does all the work and copies results into locals that
// are checked after RunDialog returns.
TEST(ListBox, SortsCaseInsensitivelyAndRefusesItem32768) {
    TempDrive drive;
    dos::FileSystem dfs({{'C', drive.root}});
    PlayFrontend fe;
    win::Application app(dfs, fe);
    win::Window main(app, "M", {0, 0, 100, 100}, win::WS_CAPTION, win::WindowRole::kMain);
    FnProc proc;
    std::vector<std::string> sorted, unsorted;
    int errspace = 0, last = 0;
    proc.init = [&](win::Dialog& d) {
        // The expected order is not byte order: "[" and "_" come before digits, though '1' is the
        // smaller byte. Ignoring case puts "Alpha" before "ALPHA2" as its prefix; by bytes 'L' <
        // 'l' would reverse them.
        for (const char* s : {"beta", "Alpha", "_x", "ALPHA2", "10", "[..]", "[DIR]"}) {
            d.AddString(101, s);
            d.AddString(103, s);
        }
        for (int i = 0; i < 7; ++i) {
            sorted.push_back(*d.GetText(103, i));
            unsorted.push_back(*d.GetText(101, i));
        }
        // Emptied first, or the seven strings would count toward the limit. Indexes start at 0, so
        // the last accepted entry returns kListBoxMaxItems - 1 and the next one LB_ERRSPACE.
        d.ResetContent(101);
        for (int i = 0; i < win::kListBoxMaxItems; ++i)
            last = d.AddString(101, "x");
        errspace = d.AddString(101, "y");
        // Ending the dialog inside init lets RunDialog return 5 with no user action queued.
        d.EndDialog(5);
    };
    win::DialogTemplate t = ListTemplate(0);
    EXPECT_EQ(win::RunDialog(main, t, proc), 5);
    EXPECT_EQ(sorted,
              (std::vector<std::string>{"[..]", "[DIR]", "_x", "10", "Alpha", "ALPHA2", "beta"}));
    EXPECT_EQ(unsorted,
              (std::vector<std::string>{"beta", "Alpha", "_x", "ALPHA2", "10", "[..]", "[DIR]"}));
    EXPECT_EQ(last, win::kListBoxMaxItems - 1);
    EXPECT_EQ(errspace, win::LB_ERRSPACE);
    EXPECT_EQ(win::RunDialog(main, nullptr, proc), -1);
}

TEST(Dialog, EnterEscapeAndSystemCloseMapToOkAndCancel) {
    TempDrive drive;
    dos::FileSystem dfs({{'C', drive.root}});
    PlayFrontend fe;
    win::Application app(dfs, fe);
    win::Window main(app, "M", {0, 0, 100, 100}, win::WS_CAPTION, win::WindowRole::kMain);
    struct Case {
        std::function<void()> act;
        int code;
    };
    // The lambdas run only once the dialog is waiting, so ActiveDialog() is evaluated when there
    // is one. The template has no cancel button, yet Escape and system close must still send
    // IDCANCEL.
    std::vector<Case> cases = {
        {[&] { win::UserInput(app).InputKey(win::VK_RETURN); }, win::IDOK},
        {[&] { win::UserInput(app).InputKey(win::VK_ESCAPE); }, win::IDCANCEL},
        {[&] { win::UserInput(app).CloseWindow(*app.ActiveDialog()); }, win::IDCANCEL}};
    for (const Case& c : cases) {
        FnProc proc;
        // Adding 100 shows that the result came through OnCommand and is not a bare id returned by
        // the dialog loop.
        proc.command = [](win::Dialog& d, int id, int) { d.EndDialog(100 + id); };
        // Queued before RunDialog, which does not return until the dialog ends.
        fe.actions.push_back(c.act);
        win::DialogTemplate t = ListTemplate(0);
        EXPECT_EQ(win::RunDialog(main, t, proc), 100 + c.code);
        EXPECT_TRUE(main.IsEnabled());
    }
}

TEST(Dialog, F1WhileWaitingReachesTheOwnerAsEnterIdleWithF1Down) {
    TempDrive drive;
    dos::FileSystem dfs({{'C', drive.root}});
    PlayFrontend fe;
    win::Application app(dfs, fe);
    win::Window main(app, "M", {0, 0, 100, 100}, win::WS_CAPTION, win::WindowRole::kMain);
    std::vector<bool> f1Down;
    bool ownerEnabled = true;
    // Called before each queued action: first with F1 up, then, after the F1 action, with it down.
    // That second call sends 998 to the dialog, whose command handler opens help; the queued click
    // then ends the dialog.
    main.OnMessage(win::WM_ENTERIDLE, [&](win::Window& w, win::WPARAM src, win::LPARAM l) {
        EXPECT_EQ(src, win::MSGF_DIALOGBOX);
        ownerEnabled = w.IsEnabled();
        // GetKeyState reports a held key in the sign bit, so down means negative.
        f1Down.push_back(app.GetKeyState(win::VK_F1) < 0);
        if (app.GetKeyState(win::VK_F1) < 0)
            app.SendMessage(win::WindowFromLParam(l), win::WM_COMMAND, 998);
        return true;
    });
    FnProc proc;
    proc.command = [&](win::Dialog& d, int id, int) {
        if (id == 998)
            app.WinHelp(&d, "X.HLP", win::HELP_CONTEXT, 1234);
        if (id == 1)
            d.EndDialog(1);
    };
    fe.actions.push_back([&] { win::UserInput(app).InputKey(win::VK_F1); });
    fe.actions.push_back([&] { win::UserInput(app).ClickControl(1); });
    win::DialogTemplate t = ListTemplate(0);
    EXPECT_EQ(win::RunDialog(main, t, proc), 1);
    EXPECT_EQ(f1Down, (std::vector<bool>{false, true}));
    EXPECT_FALSE(ownerEnabled);
    EXPECT_EQ(fe.events, (std::vector<std::string>{"help X.HLP 1 1234"}));
}

TEST(DirList, ChangesDirectoryListsEntriesAndSelectsBack) {
    TempDrive drive;
    drive.File("SUB/A.TXT");
    drive.File("SUB/B.DOC");
    drive.File("SUB/INNER/C.TXT");
    dos::FileSystem dfs({{'C', drive.root}});
    PlayFrontend fe;
    win::Application app(dfs, fe);
    win::Window main(app, "M", {0, 0, 100, 100}, win::WS_CAPTION, win::WindowRole::kMain);
    FnProc proc;
    std::string pathText, label, selected, sel2;
    bool ok = false, bad = true, isDir = false, isDrive = false;
    std::vector<std::string> files, dirs;
    proc.init = [&](win::Dialog& d) {
        // In and out: the call uses up the directory part and leaves "*.TXT". It also changes the
        // current directory to C:\SUB, which the next listing relies on.
        pathText = "c:\\sub\\*.TXT";
        ok = win::DlgDirList(d, dfs, pathText, 101, 102, 0);
        label = d.GetDlgItemText(102);
        for (int i = 0; i < d.GetCount(101); ++i)
            files.push_back(*d.GetText(101, i));
        std::string mask = "*.*";
        // DDL_EXCLUSIVE keeps the plain files A.TXT and B.DOC out, leaving the parent, INNER and
        // the drive.
        win::DlgDirList(d, dfs, mask, 103, 0,
                        win::DDL_DIRECTORY | win::DDL_DRIVES | win::DDL_EXCLUSIVE);
        for (int i = 0; i < d.GetCount(103); ++i)
            dirs.push_back(*d.GetText(103, i));
        d.SetCurSel(103, d.FindStringExact(103, "[INNER]"));
        // The selection comes back ready to prefix a mask: "[INNER]" becomes "INNER\" and "[-c-]"
        // becomes "c:". Both return true.
        isDir = win::DlgDirSelect(d, selected, 103);
        d.SetCurSel(103, d.FindStringExact(103, "[-c-]"));
        isDrive = win::DlgDirSelect(d, sel2, 103);
        std::string missing = "nothere\\";
        // A missing directory must give false; GetDir(), checked after the dialog, shows that the
        // current directory stayed C:\SUB.
        bad = win::DlgDirList(d, dfs, missing, 101, 102, 0);
        d.EndDialog(1);
    };
    win::DialogTemplate t = ListTemplate(win::kListSorted);
    win::RunDialog(main, t, proc);
    EXPECT_TRUE(ok);
    EXPECT_EQ(pathText, "*.TXT");
    EXPECT_EQ(label, "c:\\sub");
    EXPECT_EQ(dfs.GetDir(), "C:\\SUB");
    EXPECT_EQ(files, (std::vector<std::string>{"A.TXT"}));
    EXPECT_EQ(dirs, (std::vector<std::string>{"[..]", "[INNER]", "[-c-]"}));
    EXPECT_TRUE(isDir);
    EXPECT_EQ(selected, "INNER\\");
    EXPECT_TRUE(isDrive);
    EXPECT_EQ(sel2, "c:");
    EXPECT_FALSE(bad);
}

TEST(Ticks, AdvanceInTimerSteps) {
    TempDrive drive;
    dos::FileSystem dfs({{'C', drive.root}});
    PlayFrontend fe;
    // Captured by reference so the loop can move the clock. Ticks count from the application's
    // creation, at 1000 here.
    std::uint64_t now = 1000;
    win::AppConfig config;
    config.monotonicMs = [&] { return now; };
    win::Application app(dfs, fe, config);
    // The PC timer steps about every 54.925 ms, and whole steps are cut to milliseconds: 110 ms is
    // two steps, 109.85, so 109; 1000 ms is 18 steps, 988.65, so 988.
    std::vector<std::pair<std::uint64_t, std::uint32_t>> table = {
        {0, 0}, {54, 0}, {55, 54}, {109, 54}, {110, 109}, {1000, 988}};
    for (auto [elapsed, ticks] : table) {
        now = 1000 + elapsed;
        EXPECT_EQ(app.GetTickCount(), ticks) << elapsed;
    }
}

TEST(Help, TopicsLinksIndexAndMissingTopic) {
    win::HelpFile f = win::HelpFile::Parse(
        "# comment\n@index Inhalt\nSee [[110]] and [[7|seven]].\n@topic 110 Packen\nBody\n@@at\n\n"
        "@topic 7 Sieben\nx\n");
    ASSERT_NE(f.Index(), nullptr);
    // [[110]] shows the title of a topic defined further down, so links can only be resolved once
    // all topics are read.
    EXPECT_EQ(f.Index()->body[0], "See Packen and seven.");
    ASSERT_EQ(f.Index()->links.size(), 2u);
    // Columns count from 0 in the replaced text: "See Packen and " is 15 characters long.
    EXPECT_EQ(f.Index()->links[1].column, 15);
    EXPECT_EQ(f.Index()->links[1].topic, 7);
    ASSERT_NE(f.Topic(110), nullptr);
    // "@@" at the start of a line stands for a literal "@", and the blank line before the next
    // topic is dropped.
    EXPECT_EQ(f.Topic(110)->body, (std::vector<std::string>{"Body", "@at"}));
    EXPECT_EQ(f.Topic(999), nullptr);

    TempDrive drive;
    drive.File("WINDOWS/WINHELP.HLP", "@topic 1 Hilfe\nh\n");
    dos::FileSystem dfs({{'C', drive.root}});
    PlayFrontend fe;
    win::Application app(dfs, fe);
    // The bare name is found in the WINDOWS directory. The file has no @index, so the index
    // request shows its only topic.
    app.WinHelp(nullptr, "WINHELP.HLP", win::HELP_INDEX, 0);
    ASSERT_TRUE(app.Help().topic.has_value());
    EXPECT_EQ(app.Help().topic->title, "Hilfe");
    // An unknown topic leaves help open with an error and no topic, not the previous one.
    app.WinHelp(nullptr, "WINHELP.HLP", win::HELP_CONTEXT, 5);
    EXPECT_TRUE(app.Help().open);
    EXPECT_FALSE(app.Help().topic.has_value());
    EXPECT_NE(app.Help().error.find("no topic 5"), std::string::npos);
    app.WinHelp(nullptr, "C:\\KOFRA\\?", win::HELP_CONTEXT, 5);
    EXPECT_NE(app.Help().error.find("Cannot open"), std::string::npos);
    // Quitting closes help even though this file name cannot be opened.
    app.WinHelp(nullptr, "C:\\KOFRA\\?", win::HELP_QUIT, 0);
    EXPECT_FALSE(app.Help().open);
}

}  // namespace
