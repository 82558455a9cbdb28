/*
 * Connects dialog procedures with their templates and gives them their common commands. RunDialog
 * looks a template up by name and runs it modally. While a dialog waits, its owner gets
 * WM_ENTERIDLE, and ForwardF1ToDialog turns a pressed F1 into command 998, which
 * DialogProcedure::OnCommand answers with the help topic.
 */
#include "dialogs/dialog_procedure.h"

#include "dialogs/dialog_templates.h"
#include "platform/win/application.h"
#include "settings/kofra.h"

namespace kofra {

int RunDialog(win::Window& owner, std::string_view templateName, win::DialogProc& procedure) {
    const win::DialogTemplate* tmpl = FindDialogTemplate(templateName);
    if (!tmpl)
        return kDialogFailed;
    return win::RunDialog(owner, tmpl, procedure);
}

bool ForwardF1ToDialog(win::Window& owner, win::WPARAM source, win::LPARAM param) {
    if (source != win::MSGF_DIALOGBOX)
        return false;
    win::Application& app = owner.App();
    // GetKeyState is negative while the key is down.
    if (app.GetKeyState(win::VK_F1) >= 0)
        return false;
    // The window comes out of a message parameter, so it is used only while the application still
    // knows it.
    win::Window* dialog = win::WindowFromLParam(param);
    if (!dialog || !app.IsWindow(dialog))
        return false;
    app.SendMessage(dialog, win::WM_COMMAND, win::WPARAM(kHelpButton), 0);
    return true;
}

void DialogProcedure::OnCommand(win::Dialog& dialog, int control, int notification) {
    switch (control) {
        case kOkButton:
            if (Accept(dialog))
                dialog.EndDialog(kDialogOk);
            return;
        case kCancelButton:
            dialog.EndDialog(kDialogCancel);
            return;
        case kHelpButton:
            ShowHelp(dialog);
            return;
        default:
            OnControl(dialog, control, notification);
            return;
    }
}

bool DialogProcedure::OnMessage(win::Dialog& dialog, unsigned message, win::WPARAM wParam,
                                win::LPARAM lParam) {
    // `dialog` is the owner here; lParam names the dialog waiting over it.
    if (message == win::WM_ENTERIDLE)
        return ForwardF1ToDialog(dialog, wParam, lParam);
    return false;
}

void DialogProcedure::ShowHelp(win::Dialog& dialog) {
    dialog.App().WinHelp(&dialog, context_.HelpFilePath, win::HELP_CONTEXT,
                         static_cast<unsigned long>(helpContext_));
}

}  // namespace kofra
