/*
 * Runs a dialog whose radio buttons stand for the numbers from 0 upwards. ChoiceDialog hands the
 * caller's value to the procedure, which checks the matching button on opening and follows the
 * clicks. The value goes back to the caller only when OK ended the dialog, so cancelling changes
 * nothing.
 */
#include "dialogs/choice_dialog.h"

#include "dialogs/dialog_procedure.h"
#include "settings/kofra.h"

namespace kofra {

namespace {

// Radio buttons 101 upwards in the template.
int ButtonCount(const win::Dialog& dialog) {
    // Stops at the first missing number or other kind of control, so the buttons have to be
    // numbered from 101 without a gap.
    int n = 0;
    while (const win::Control* c = dialog.Item(kFirstChoice + n)) {
        if (c->Kind() != win::ControlKind::kRadioButton)
            break;
        ++n;
    }
    return n;
}

class ChoiceProcedure : public DialogProcedure {
  public:
    ChoiceProcedure(Kofra& k, std::uint16_t choice, std::uint16_t helpContext)
        : DialogProcedure(k, helpContext), Choice(choice) {}

    bool OnInit(win::Dialog& dialog) override {
        buttons_ = ButtonCount(dialog);
        for (int i = 0; i < buttons_; ++i)
            dialog.CheckDlgButton(kFirstChoice + i, false);
        // -1 stands for no button: with three buttons a value of 7 checks none, and OK hands the 7
        // back unless a button was clicked.
        int checked = -1;
        if (buttons_ == 2)
            checked = Choice == 0 ? 0 : 1;
        else if (Choice < buttons_)
            checked = Choice;
        // True leaves the focus to the dialog; false below says that it was set here.
        if (checked < 0)
            return true;
        dialog.CheckDlgButton(kFirstChoice + checked, true);
        dialog.SetFocus(kFirstChoice + checked);
        return false;
    }

    std::uint16_t Choice;

  protected:
    void OnControl(win::Dialog& dialog, int control, int notification) override {
        (void)notification;
        const int index = control - kFirstChoice;
        if (index < 0 || index >= buttons_)
            return;
        Choice = static_cast<std::uint16_t>(index);
        for (int i = 0; i < buttons_; ++i)
            dialog.CheckDlgButton(kFirstChoice + i, i == index);
    }

  private:
    int buttons_ = 0;
};

}  // namespace

int ChoiceDialog(Kofra& k, win::Window& owner, std::string_view templateName, std::uint16_t& choice,
                 std::uint16_t helpContext) {
    ChoiceProcedure procedure(k, choice, helpContext);
    const int code = RunDialog(owner, templateName, procedure);
    if (code == kDialogOk)
        choice = procedure.Choice;
    return code;
}

}  // namespace kofra
