// The window frontend through its widgets: the flows the headless tests run, played with
// QTest, give the transcript lines the headless frontend gives for the same actions.

#include <QAbstractButton>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/qt/qt_frontend.h"
#include "platform/qt/qt_text.h"
#include "support/byte_files.h"
#include "support/program_run.h"
#include "support/temp_world.h"
#include "window_run.h"

namespace qttest {
namespace {

namespace fs = std::filesystem;

// The transcript without the lines whose place depends on the timing of DOS tasks.
std::vector<std::string> WithoutTaskLines(std::vector<std::string> lines) {
    std::erase_if(lines, [](const std::string& l) { return l.rfind("task ", 0) == 0; });
    return lines;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// Runs Qt's events and polls the DOS tasks until `done` or 30 s have passed.
bool Await(qtui::WindowFrontend& fe, const std::function<bool()>& done) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        fe.App().PollTasks();
        QTest::qWait(10);
    }
    return done();
}

// The DOS windows open now wait at PAUSE: a key goes to each, then every task ends.
Step AnswerPauses() {
    return [](qtui::WindowFrontend& fe) {
        ASSERT_TRUE(Await(fe, [&] {
            for (int id : fe.App().StartedTasks()) {
                if (!fe.App().TaskRunning(id))
                    continue;
                qtui::DosWidget* w = fe.Dos(id);
                if (!w)
                    return false;
                bool paused = false;
                for (int r = 0; r < crt::DosScreen::kRows; ++r)
                    paused = paused ||
                             w->Screen().RowText(r).find("beliebige Taste") != std::string::npos;
                if (!paused)
                    return false;
            }
            return true;
        })) << "a DOS window does not show PAUSE";
        for (int id : fe.DosTasks())
            if (fe.App().TaskRunning(id))
                QTest::keyClick(fe.Dos(id), Qt::Key_Space);
        ASSERT_TRUE(fe.App().WaitForAllTasks(30000));
        QCoreApplication::processEvents();
    };
}

class WindowFlows : public ::testing::Test {
  protected:
    void SetUp() override {
        world_.emplace("kofra_qt_", kofra_test::DriveFolders{{'C', "C"}, {'D', "D"}});
        root_ = world_->Root();
        fs::create_directories(root_ / "C" / "KOFRA");
        fs::create_directories(root_ / "D" / "ARCHIV");
        Put("C/DATEN/BRIEF.TXT", "Sehr geehrte Damen und Herren\r\n");
        Put("C/DATEN/TABELLE.XLS", "1;2;3\r\n");
        kofra_test::TempWorld::InstallStandins(KOFRA_STANDIN_DIR, {"PKZIP"},
                                               root_ / "C" / "PACKER");
    }
    void TearDown() override { world_.reset(); }

    void Put(const std::string& relative, const std::string& content) {
        kofra_test::WriteBytes(root_ / relative, content);
    }
    std::vector<std::string> Args(const std::string& exec) const {
        std::vector<std::string> args = world_->DriveArgs();
        args.insert(args.end(), {"--now", "2024-03-01 10:00:00", "--seed", "7", "--winexec", exec,
                                 "--free-memory", "600000"});
        return args;
    }
    // The run in windows and the same actions headless, from the same start.
    std::pair<WindowRunResult, std::vector<std::string>> Both(const std::vector<Step>& steps,
                                                              const std::string& script,
                                                              const std::string& exec) {
        const fs::path opt = root_ / "C" / "KOFRA";
        WindowRunResult window = RunWindow(steps, Args(exec), root_);
        EXPECT_FALSE(window.stepsLeft);
        EXPECT_FALSE(window.extraWaits);
        // The options file and the found programs of the first run stay out of the second.
        for (const char* f : {"KOFRAGUI.OPT", "WDA_SIND.SIE", "PROTOKOL.TXT"})
            fs::remove(opt / f);
        return {window, RunScript(script, Args(exec), root_)};
    }

    std::optional<kofra_test::TempWorld> world_;
    fs::path root_;
};

// "&Packen" with picked files: the dialogs at their template's size, the transcript line
// for line the headless one.
TEST_F(WindowFlows, PackWithPickedFilesWritesTheHeadlessTranscript) {
    const Step lookAtPathDialog = [](qtui::WindowFrontend& fe) {
        qtui::DialogWidget* d = fe.ActiveDialog();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->windowTitle().toStdString(),
                  "Laufwerk und Pfad der zu packenden Dateien wählen");
        // 225 x 200 dialog units at the font's base units, to the nearest pixel.
        EXPECT_EQ(d->width(), (225 * fe.BaseUnitX() + 2) / 4);
        EXPECT_EQ(d->height(), (200 * fe.BaseUnitY() + 4) / 8);
        EXPECT_TRUE(d->isVisible());
        EXPECT_FALSE(fe.Main()->isEnabled());  // the owner is disabled while it runs
    };
    const std::vector<Step> steps = {
        Menu(110),
        Then(lookAtPathDialog, Type(100, "C:\\DATEN")),
        Click(1),
        Click(1),
        Click(101),
        Click(1),
        ClickRows(101, {"BRIEF.TXT"}),
        ClickRows(101, {"TABELLE.XLS"}),
        Click(1),
        Click(101),
        Click(1),
        Type(100, "D:\\ARCHIV"),
        Click(1),
        Click(1),
        Type(100, "SICHER"),
        Click(1),
        Click(1),
    };
    const std::string script =
        "menu 110\ntype 100 C:\\DATEN\nok\nok\nclick 101\nok\n"
        "select 101 BRIEF.TXT\nselect 101 BRIEF.TXT TABELLE.XLS\nok\n"
        "click 101\nok\ntype 100 D:\\ARCHIV\nok\nok\ntype 100 SICHER\nok\nok\n";
    auto [window, headless] = Both(steps, script, "record");
    EXPECT_EQ(window.exitCode, 0);
    EXPECT_TRUE(Has(window.lines, "dialog PKZIP_PACKOPTIONEN \"Bestimmen Sie die Optionen.\""));
    EXPECT_EQ(window.lines, headless);
}

// A message box: its icon, its default button, and the answer as the headless one.
// A static text's line ends show as the model writes them, as in Windows: CR, LF and CR LF.
TEST(WindowText, StaticTextKeepsTheModelsLineEnds) {
    EXPECT_EQ(qtui::FromAnsiLines("eins\r\rzwei\r\ndrei\nvier").toStdString(),
              "eins\n\nzwei\ndrei\nvier");
}

TEST_F(WindowFlows, MessageBoxShowsItsIconAndDefaultButton) {
    const Step lookAtBox = [](qtui::WindowFrontend& fe) {
        qtui::DialogWidget* d = fe.ActiveDialog();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->objectName().toStdString(), "MESSAGEBOX");
        bool icon = false;
        for (QLabel* l : d->findChildren<QLabel*>())
            icon = icon || !l->pixmap().isNull();
        EXPECT_TRUE(icon);
        auto* ok = qobject_cast<QPushButton*>(d->Control(1));
        ASSERT_TRUE(ok);
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(ok->text().toStdString(), "OK");
    };
    auto [window, headless] =
        Both({Menu(120), Then(lookAtBox, Click(1))}, "menu 120\nanswer ok\n", "record");
    EXPECT_TRUE(Has(window.lines, "answer 1"));
    EXPECT_EQ(window.lines, headless);
}

// Shift+F1 gives the question-mark cursor; a click then opens the help window, whose links
// lead on; F1 in a dialog asks for the dialog's topic.
TEST_F(WindowFlows, HelpModeAndTheHelpWindow) {
    std::filesystem::copy_file(KOFRA_HELP_FILE, root_ / "C" / "KOFRA" / "KOFRAGUI.HLP");
    int topicBefore = -1;
    const Step lookAtCursor = [](qtui::WindowFrontend& fe) {
        EXPECT_EQ(fe.Main()->cursor().shape(), Qt::WhatsThisCursor);
    };
    const Step followLink = [&topicBefore](qtui::WindowFrontend& fe) {
        qtui::HelpWidget* help = fe.Help();
        ASSERT_TRUE(help);
        EXPECT_TRUE(help->isVisible());
        ASSERT_TRUE(fe.App().Help().topic);
        EXPECT_EQ(fe.App().Help().topic->number, 300);
        // "Inhalt" shows the index, whose links lead to the topics.
        for (QPushButton* b : help->findChildren<QPushButton*>())
            if (b->text() == "&Inhalt")
                QTest::mouseClick(b, Qt::LeftButton);
        ASSERT_TRUE(fe.App().Help().topic);
        topicBefore = fe.App().Help().topic->number;
        EXPECT_NE(topicBefore, 300);
        ASSERT_FALSE(fe.App().Help().topic->links.empty());
        // The keyboard follows the first link.
        help->Text()->setFocus();
        QTest::keyClick(help->Text(), Qt::Key_Tab);
        QTest::keyClick(help->Text(), Qt::Key_Return);
        ASSERT_TRUE(fe.App().Help().topic);
        EXPECT_NE(fe.App().Help().topic->number, topicBefore);
        EXPECT_EQ(fe.App().Help().history.size(), 2u);
    };
    const std::vector<Step> steps = {
        Key(Qt::Key_F1, Qt::ShiftModifier),
        Then(lookAtCursor, ClickClient()),
        Then(followLink, Menu(203)),
        Key(Qt::Key_F1),
        Click(2),
    };
    auto [window, headless] =
        Both(steps, "key Shift+F1\nlclick\nmenu 203\nkey F1\ncancel\n", "record");
    EXPECT_TRUE(Has(window.lines, "cursor help"));
    EXPECT_TRUE(Has(window.lines, "help \"C:\\\\KOFRA\\\\kofragui.hlp\" 1 1024"));
    EXPECT_EQ(window.lines, headless);
}

// A pack batch in its DOS window: the window shows the task and takes the key its PAUSE
// waits for; the archive is there.
TEST_F(WindowFlows, DosWindowShowsTheTaskAndTakesItsKey) {
    std::string title;
    const Step lookAtDos = [&title](qtui::WindowFrontend& fe) {
        ASSERT_EQ(fe.DosTasks().size(), 1u);
        title = fe.Dos(fe.DosTasks().front())->windowTitle().toStdString();
    };
    const std::vector<Step> steps = {
        Menu(110),
        Type(100, "C:\\DATEN"),
        Click(1),
        Click(1),
        Click(101),
        Click(1),
        ClickRows(101, {"BRIEF.TXT"}),
        Click(1),
        Click(101),
        Click(1),
        Type(100, "D:\\ARCHIV"),
        Click(1),
        Click(1),
        Type(100, "BRIEFE"),
        Click(1),
        Click(1),
        Then(lookAtDos, AnswerPauses()),
    };
    const std::string script =
        "menu 110\ntype 100 C:\\DATEN\nok\nok\nclick 101\nok\nselect 101 BRIEF.TXT\nok\n"
        "click 101\nok\ntype 100 D:\\ARCHIV\nok\nok\ntype 100 BRIEFE\nok\nok\nwait\n";
    WindowRunResult window = RunWindow(steps, Args("run"), root_);
    EXPECT_EQ(window.exitCode, 0);
    EXPECT_EQ(title, "{TEMP}TP.BAT");
    EXPECT_TRUE(Has(window.lines, "task 1 ended 0"));
    const fs::path zip = root_ / "D" / "ARCHIV" / "BRIEFE.ZIP";
    ASSERT_TRUE(fs::exists(zip));
    EXPECT_NE(kofra_test::Capture("unzip -Z1 '" + zip.string() + "'").find("BRIEF.TXT"),
              std::string::npos);
    fs::remove(zip);
    for (const char* f : {"KOFRAGUI.OPT", "WDA_SIND.SIE", "PROTOKOL.TXT"})
        fs::remove(root_ / "C" / "KOFRA" / f);
    EXPECT_EQ(WithoutTaskLines(window.lines),
              WithoutTaskLines(RunScript(script, Args("run"), root_)));
}

// "&Entpacken" with members picked from the archive's own listing, which a DOS task writes
// while the program waits with the hourglass.
TEST_F(WindowFlows, UnpackPicksMembersFromTheListing) {
    kofra_test::TempWorld::InstallAllStandins(KOFRA_STANDIN_DIR, root_ / "C" / "PACKER");
    Put("C/SRC/A.TXT", "a\r\n");
    Put("C/SRC/B.TXT", "b\r\n");
    fs::create_directories(root_ / "C" / "ARCH");
    fs::create_directories(root_ / "D" / "ZIEL");
    ASSERT_EQ(std::system(("cd '" + (root_ / "C" / "SRC").string() +
                           "' && zip -q ../ARCH/Z.ZIP A.TXT B.TXT")
                              .c_str()),
              0);
    const std::vector<Step> steps = {
        Menu(111),
        Click(101),
        Click(1),
        Type(100, "C:\\ARCH"),
        Click(1),
        Click(1),
        ClickRows(101, {"Z.ZIP"}),
        Click(1),
        Click(101),
        Click(1),  // pick the members by hand
        ClickRows(101, {"A.TXT"}),
        Click(1),
        Type(100, "D:\\ZIEL"),
        Click(1),
        Click(1),
        AnswerPauses(),
    };
    const std::string script =
        "menu 111\nclick 101\nok\ntype 100 C:\\ARCH\nok\nok\nselect 101 Z.ZIP\nok\n"
        "click 101\nok\nselect 101 A.TXT\nok\ntype 100 D:\\ZIEL\nok\nok\nwait\n";
    WindowRunResult window = RunWindow(steps, Args("run"), root_);
    EXPECT_EQ(window.exitCode, 0);
    EXPECT_FALSE(window.stepsLeft);
    EXPECT_EQ(kofra_test::ReadBytes(root_ / "D" / "ZIEL" / "A.TXT"), "a\r\n");
    EXPECT_FALSE(fs::exists(root_ / "D" / "ZIEL" / "B.TXT"));
    fs::remove(root_ / "D" / "ZIEL" / "A.TXT");
    for (const char* f : {"KOFRAGUI.OPT", "WDA_SIND.SIE", "PROTOKOL.TXT"})
        fs::remove(root_ / "C" / "KOFRA" / f);
    EXPECT_EQ(WithoutTaskLines(window.lines),
              WithoutTaskLines(RunScript(script, Args("run"), root_)));
}

}  // namespace
}  // namespace qttest

int main(int argc, char** argv) {
    // Qt's own platform without a display, unless the caller chose one.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
