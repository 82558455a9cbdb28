/*
 * Shows the "ABOUTBOX" template, found despite the different case, with a procedure that needs no
 * Kofra: OK ends it with 1, and command 2, for which it has no button, with 0.
 */
#include "dialogs/about_box.h"

#include "dialogs/dialog_procedure.h"

namespace kofra {

namespace {

// No HelpContext: "Hilfe" and F1 do nothing here.
class AboutProcedure : public win::DialogProc {
  public:
    void OnCommand(win::Dialog& dialog, int control, int notification) override {
        (void)notification;
        if (control == kOkButton)
            dialog.EndDialog(kDialogOk);
        else if (control == kCancelButton)
            dialog.EndDialog(kDialogCancel);
    }
};

}  // namespace

int AboutBox(win::Window& owner) {
    AboutProcedure procedure;
    return RunDialog(owner, "AboutBox", procedure);
}

}  // namespace kofra
