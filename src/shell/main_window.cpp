/*
 * Turns window messages into commands or help topics, depending on helpMode_. The constructor
 * attaches a handler to each message it needs; a handler answers true when it has dealt with the
 * message and false to leave it to the default processing. Outside help mode a command goes to
 * RunCommand, which does the help commands itself and looks the others up in the routing table. In
 * help mode a command or click that has a topic ends the mode and opens that topic through Help,
 * which reads the path from the shared Kofra at each call.
 */
#include "shell/main_window.h"

#include <array>
#include <utility>

#include "dialogs/about_box.h"
#include "dialogs/dialog_procedure.h"
#include "platform/dos/codepage.h"
#include "platform/win/application.h"
#include "settings/caption.h"
#include "settings/kofra.h"
#include "shell/command_routing.h"
#include "shell/resources.h"

namespace kofra {

namespace {

constexpr unsigned kMainStyle = win::WS_OVERLAPPEDWINDOW & ~win::WS_MAXIMIZEBOX;

// Ten of the eleven topics equal their command number; kProtocolViewCommand, 120, has topic 1025.
// The help commands 900 to 903 are absent, so choosing one in help mode brings the message that
// there is no help.
constexpr std::array<std::pair<int, unsigned>, 11> kCommandHelp = {{
    {kPackCommand, 110},
    {kUnpackCommand, 111},
    {kConvertCommand, 112},
    {kDupselCommand, 113},
    {kRecordMacroCommand, 301},
    {kPlayMacroCommand, 302},
    {kDeleteMacroCommand, 303},
    {kReinitializeCommand, 202},
    {kSaveChoiceCommand, 203},
    {kProtocolModeCommand, 204},
    {kProtocolViewCommand, 1025},
}};

constexpr unsigned kCaptionHelp = 306;
constexpr unsigned kSysMenuHelp = 303;
constexpr unsigned kMinimizeHelp = 302;
constexpr unsigned kFrameHelp = 307;

}  // namespace

std::optional<unsigned> CommandHelpContext(int command) {
    for (const auto& [c, context] : kCommandHelp)
        if (c == command)
            return context;
    return std::nullopt;
}

std::optional<unsigned> FrameHelpContext(int hitTest) {
    switch (hitTest) {
        case win::HTCAPTION:
            return kCaptionHelp;
        case win::HTSYSMENU:
            return kSysMenuHelp;
        case win::HTREDUCE:
            return kMinimizeHelp;
        default:
            // The codes from HTLEFT to HTBOTTOMRIGHT are consecutive and cover the sizing borders
            // and corners, which share one topic.
            if (hitTest >= win::HTLEFT && hitTest <= win::HTBOTTOMRIGHT)
                return kFrameHelp;
            return std::nullopt;
    }
}

MainWindow::MainWindow(Kofra& k, win::Application& app, win::Rect rect)
    : win::Window(app, kCaption, rect, kMainStyle, win::WindowRole::kMain), k_(k) {
    if (auto menu = LoadMenu("StartMenue"))
        SetMenu(std::move(*menu));

    OnMessage(win::WM_COMMAND, [this](win::Window&, win::WPARAM wParam, win::LPARAM) {
        // The low word of wParam is the command number; the rest is masked off so that a menu item
        // and an accelerator arrive as the same command.
        return OnCommandMessage(int(wParam & 0xFFFF));
    });
    OnMessage(win::WM_KEYDOWN, [this](win::Window&, win::WPARAM wParam, win::LPARAM) {
        return OnKeyDown(int(wParam));
    });
    OnMessage(win::WM_SETCURSOR, [this](win::Window& w, win::WPARAM, win::LPARAM) {
        if (!helpMode_)
            return false;
        // Needed at each such message, because the default processing would put the class cursor
        // back.
        w.App().SetCursor(helpCursor_);
        return true;
    });
    OnMessage(win::WM_INITMENU, [this](win::Window& w, win::WPARAM, win::LPARAM) {
        if (helpMode_)
            w.App().SetCursor(helpCursor_);
        return true;
    });
    OnMessage(win::WM_LBUTTONDOWN, [this](win::Window&, win::WPARAM, win::LPARAM) {
        if (!helpMode_)
            return false;
        // The mode ends before the topic opens, so it serves one click only.
        LeaveHelpMode();
        Help(win::HELP_CONTEXT, kClientAreaHelp);
        return true;
    });
    OnMessage(win::WM_NCLBUTTONDOWN, [this](win::Window&, win::WPARAM wParam, win::LPARAM) {
        return OnNonClientClick(int(wParam));
    });
    OnMessage(win::WM_ENTERIDLE, [this](win::Window&, win::WPARAM wParam, win::LPARAM lParam) {
        return OnEnterIdle(wParam, lParam);
    });
    OnMessage(win::WM_DESTROY, [this](win::Window&, win::WPARAM, win::LPARAM) {
        // An abandoned window leaves the help program and the path alone; otherwise the help is
        // told to quit before the path it is called with is cleared.
        if (!abandoned_) {
            Help(win::HELP_QUIT, 0);
            k_.HelpFilePath.clear();
        }
        return false;
    });
}

void MainWindow::Help(unsigned command, unsigned long data) {
    App().WinHelp(this, k_.HelpFilePath, command, data);
}

void MainWindow::EnterHelpMode() {
    helpMode_ = true;
    App().SetCursor(helpCursor_);
}

void MainWindow::LeaveHelpMode() {
    helpMode_ = false;
    App().SetCursor(ClassCursor());
}

bool MainWindow::OnCommandMessage(int command) {
    if (!helpMode_) {
        RunCommand(command);
        return true;
    }
    // A command without a topic leaves help mode on after the message, so the user can point at
    // something else or press Escape.
    if (auto context = CommandHelpContext(command)) {
        LeaveHelpMode();
        Help(win::HELP_CONTEXT, *context);
        return true;
    }
    App().MessageBox(this, "Keine Hilfe für dieses Thema verfügbar!"_ansi, kCaption, win::MB_OK);
    return true;  // the default processing of a command does nothing more
}

void MainWindow::RunCommand(int command) {
    switch (command) {
        case kAboutCommand:
            AboutBox(*this);
            return;
        case kIndexCommand:
            Help(win::HELP_CONTEXT, kIndexHelp);
            return;
        case kHelpModeCommand:
            EnterHelpMode();
            return;
        case kHelpOnHelpCommand:
            // Help on using help comes from the system's own help file, not from HelpFilePath.
            App().WinHelp(this, "WINHELP.HLP", win::HELP_INDEX, 0);
            return;
        default:
            if (CommandHandler handler = FindCommandHandler(command))
                handler(k_, *this);
            return;
    }
}

bool MainWindow::OnKeyDown(int vk) {
    if (vk == win::VK_F1) {
        // A negative key state has its high bit set, which means that the key is held down.
        if (App().GetKeyState(win::VK_SHIFT) < 0) {
            EnterHelpMode();
            return false;
        }
        Help(win::HELP_INDEX, 0);
        return true;
    }
    // Escape is taken only while help mode is on; at other times it goes on to the default
    // processing.
    if (vk == win::VK_ESCAPE && helpMode_) {
        LeaveHelpMode();
        return true;
    }
    return false;
}

bool MainWindow::OnNonClientClick(int hitTest) {
    if (!helpMode_)
        return false;
    auto context = FrameHelpContext(hitTest);
    // A frame part without a topic keeps its normal effect, and help mode stays on.
    if (!context)
        return false;
    LeaveHelpMode();
    Help(win::HELP_CONTEXT, *context);
    return true;
}

// A dialog or an open menu runs its own message loop, so F1 is noticed through the idle messages
// it sends to its owner.
bool MainWindow::OnEnterIdle(win::WPARAM source, win::LPARAM param) {
    if (source == win::MSGF_DIALOGBOX)
        return ForwardF1ToDialog(*this, source, param);
    if (source == win::MSGF_MENU && App().GetKeyState(win::VK_F1) < 0) {
        // The posted Return chooses the highlighted menu item. Its WM_COMMAND then finds helpMode_
        // set, and OnCommandMessage opens the topic instead of running the command.
        helpMode_ = true;
        App().PostMessage(this, win::WM_KEYDOWN, win::WPARAM(win::VK_RETURN), 0);
        return true;
    }
    return false;
}

}  // namespace kofra
