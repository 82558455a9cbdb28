/*
 * Plays a list of steps on the program's own widgets, or a script through the built headless
 * program, and gives back the transcript lines of either run so that a test can compare them.
 * RunWindow installs a driver in the frontend and then runs the program in this process; at each
 * call the driver plays steps until one counts as input. The step makers only build closures:
 * controls, menus and entries are looked up when the step is played, so a step can name a dialog
 * that does not exist yet when the list is written.
 */
#include "window_run.h"

#include <gtest/gtest.h>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

#include "platform/entry/entry.h"
#include "platform/qt/qt_text.h"
#include "shell/shell.h"
#include "support/byte_files.h"
#include "support/program_run.h"

namespace qttest {

namespace fs = std::filesystem;

namespace {

// A missing dialog or control is recorded as a failure and comes back as null. ASSERT macros
// cannot be used here because they return without a value, so the calling step must check the
// result itself.
QWidget* DialogControl(qtui::WindowFrontend& fe, int id) {
    qtui::DialogWidget* d = fe.ActiveDialog();
    EXPECT_TRUE(d) << "no dialog is open for control " << id;
    QWidget* w = d ? d->Control(id) : nullptr;
    EXPECT_TRUE(w) << "the dialog has no control " << id;
    return w;
}

QListWidgetItem* Entry(QListWidget* list, const std::string& utf8) {
    auto found = list->findItems(QString::fromStdString(utf8), Qt::MatchExactly);
    EXPECT_FALSE(found.isEmpty()) << "no entry " << utf8;
    return found.isEmpty() ? nullptr : found.front();
}

}  // namespace

WindowRunResult RunWindow(const std::vector<Step>& steps, const std::vector<std::string>& args,
                          const fs::path& workDir) {
    WindowRunResult result;
    // Named apart from the transcript.txt of RunScript, so both runs can use the same directory.
    const fs::path transcript = workDir / "window-transcript.txt";
    std::vector<std::string> argList = {"kofragui", "--ui", "window", "--transcript",
                                        transcript.string()};
    argList.insert(argList.end(), args.begin(), args.end());
    // These pointers lead into the strings of argList, which must not change or grow until the
    // program has ended.
    std::vector<char*> argv;
    for (std::string& a : argList)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    std::size_t next = 0;
    int closes = 0;
    qtui::WindowFrontend::Driver() = [&](qtui::WindowFrontend& fe, win::WaitKind kind) {
        // A step that only looked, or worked outside the program (a key for a DOS task),
        // leaves the wait to the next one.
        const unsigned long before = fe.Input().Actions();
        while (next < steps.size()) {
            // The index moves on before the step runs, so a driver call nested inside the step
            // would go on with the following one. A failed ASSERT leaves only its own step, not
            // this loop.
            steps[next++](fe);
            if (fe.Input().Actions() != before)
                return;
        }
        // Used up: close what is open, as the headless frontend does at the script's end.
        if (kind == win::WaitKind::kDialog || kind == win::WaitKind::kMessageBox) {
            result.extraWaits = true;
            if (qtui::DialogWidget* d = fe.ActiveDialog())
                QTest::keyClick(d, Qt::Key_Escape);
            return;
        }
        // Up to three waits outside dialogs are answered by closing a window and are not reported.
        // The fourth marks the run and posts a quit, so a window that refuses to close cannot hold
        // the test forever.
        if (++closes > 3) {
            result.extraWaits = true;
            fe.App().PostQuitMessage(3);
            return;
        }
        if (fe.Main() && fe.Main()->isVisible())
            fe.Main()->close();
        else if (fe.Messages())
            fe.Messages()->close();
    };
    result.exitCode = entry::Run(int(argList.size()), argv.data(), &kofra::ProgramMain);
    // The driver holds references to locals of this function and must not outlive the call.
    qtui::WindowFrontend::Driver() = nullptr;
    result.stepsLeft = next < steps.size();
    // Used only for its Lines(), so that both transcripts are split by the same rule.
    kofra_test::HeadlessRun read;
    read.Transcript = kofra_test::ReadBytes(transcript);
    result.lines = read.Lines();
    return result;
}

std::vector<std::string> RunScript(const std::string& script, const std::vector<std::string>& args,
                                   const fs::path& workDir) {
    kofra_test::SpawnOptions quiet;
    quiet.Cwd = workDir;
    quiet.Stdout = "/dev/null";
    return kofra_test::RunHeadless(KOFRA_GUI, script, args, workDir, "script.txt", "transcript.txt",
                                   quiet)
        .Lines();
}

Step Menu(int command) {
    return [command](qtui::WindowFrontend& fe) {
        qtui::MainWindowWidget* main = fe.Main();
        ASSERT_TRUE(main);
        const win::Menu* menu = fe.App().MainWindow()->GetMenu();
        auto pos = menu->Find(command);
        ASSERT_TRUE(pos) << command;
        QMenuBar* bar = main->BarRow(pos->bar);
        ASSERT_TRUE(bar) << "menu entry " << pos->bar << " is not on the menu bar";
        const QRect entry = bar->actionGeometry(main->BarAction(pos->bar));
        ASSERT_FALSE(entry.isEmpty());
        QMenu* popup = main->Popup(pos->bar);
        QTest::mouseClick(bar, Qt::LeftButton, {}, entry.center());
        // Without a popup the entry on the bar is itself the command, and the click above was all
        // it needs.
        if (!popup)
            return;
        // The popup opens from the menu bar, the item is chosen in it.
        ASSERT_TRUE(popup->isVisible());
        QAction* item = main->Action(command);
        const QPoint at = popup->actionGeometry(item).center();
        QTest::mouseMove(popup, at);
        QTest::mouseClick(popup, Qt::LeftButton, {}, at);
    };
}

// The click lands 8 pixels from the left or at half the width, whichever is less: at 8 in a
// control 100 wide, at 5 in one 10 wide.
Step Click(int id) {
    return [id](qtui::WindowFrontend& fe) {
        QWidget* w = DialogControl(fe, id);
        ASSERT_TRUE(w);
        // Near the left: a radio button or check box takes clicks on its box and its text.
        QTest::mouseClick(w, Qt::LeftButton, {},
                          QPoint(std::min(8, w->width() / 2), w->height() / 2));
    };
}

Step Type(int id, const std::string& utf8) {
    return [id, utf8](qtui::WindowFrontend& fe) {
        auto* edit = qobject_cast<QLineEdit*>(DialogControl(fe, id));
        ASSERT_TRUE(edit);
        edit->setFocus();
        // With the old text selected, the commit replaces it instead of adding to it.
        edit->selectAll();
        // The whole text in one input, as an input method or a paste gives it.
        QInputMethodEvent commit;
        commit.setCommitString(QString::fromStdString(utf8));
        QApplication::sendEvent(edit, &commit);
    };
}

Step ClickRows(int id, const std::vector<std::string>& entries) {
    return [id, entries](qtui::WindowFrontend& fe) {
        auto* list = qobject_cast<QListWidget*>(DialogControl(fe, id));
        ASSERT_TRUE(list);
        for (const std::string& e : entries) {
            QListWidgetItem* item = Entry(list, e);
            ASSERT_TRUE(item);
            // An entry out of view has a rectangle outside the viewport, where the click would
            // miss it.
            list->scrollToItem(item);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                              list->visualItemRect(item).center());
        }
    };
}

Step DoubleClick(int id, const std::string& entry) {
    return [id, entry](qtui::WindowFrontend& fe) {
        auto* list = qobject_cast<QListWidget*>(DialogControl(fe, id));
        ASSERT_TRUE(list);
        QListWidgetItem* item = Entry(list, entry);
        ASSERT_TRUE(item);
        list->scrollToItem(item);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {},
                           list->visualItemRect(item).center());
    };
}

Step Key(int qtKey, Qt::KeyboardModifiers mods) {
    return [qtKey, mods](qtui::WindowFrontend& fe) {
        QWidget* target = fe.ActiveDialog() ? static_cast<QWidget*>(fe.ActiveDialog())
                                            : static_cast<QWidget*>(fe.Main());
        ASSERT_TRUE(target);
        // Keys go to the child that holds the focus, or to the dialog or main window itself if
        // there is none.
        if (QWidget* focus = target->focusWidget())
            target = focus;
        QTest::keyClick(target, Qt::Key(qtKey), mods);
    };
}

Step ClickClient() {
    return [](qtui::WindowFrontend& fe) {
        ASSERT_TRUE(fe.Main());
        QTest::mouseClick(fe.Main()->centralWidget(), Qt::LeftButton, {}, QPoint(10, 10));
    };
}

// Both run as one step, so the look sees the state just before the act, within the same wait. A
// failed ASSERT in the look does not keep the act from running.
Step Then(Step look, Step act) {
    return [look, act](qtui::WindowFrontend& fe) {
        look(fe);
        act(fe);
    };
}

}  // namespace qttest
