// What all of the program's dialogs share: running a template modally over its owner, the
// buttons OK, Abbruch and Hilfe, and F1.
//
// A dialog of the program derives its procedure from DialogProcedure, which handles
//   1 (OK)       Accept() decides; true ends the dialog with 1, false keeps it open;
//   2 (Abbruch)  ends the dialog with 0 (also Escape and closing it);
//   998 (Hilfe)  WinHelp with HELP_CONTEXT and the dialog's HelpContext; it stays open;
// and hands every other command to OnControl(). F1 arrives as command 998: the owner of a
// waiting dialog forwards it (ForwardF1ToDialog), so F1 always does what "Hilfe" does.
#pragma once

#include <cstdint>
#include <string_view>

#include "platform/win/dialog.h"
#include "platform/win/win_types.h"

namespace kofra {

class Kofra;

// Control numbers shared by all templates.
inline constexpr int kOkButton = 1;
inline constexpr int kCancelButton = 2;
inline constexpr int kHelpButton = 998;
inline constexpr int kEditField = 100;
inline constexpr int kFirstChoice = 101;  // first radio button or check box
inline constexpr int kListBox = 101;      // the list box of a list dialog
inline constexpr int kProgramPathLabel = 120;
// In a PathDialog.
inline constexpr int kCurrentPathLabel = 101;
inline constexpr int kFileList = 102;
inline constexpr int kDirectoryList = 103;
inline constexpr int kSearchButton = 991;

// End codes.
inline constexpr int kDialogOk = 1;
inline constexpr int kDialogCancel = 0;
inline constexpr int kDialogFailed = -1;

// Runs the named template (case ignored) modally over `owner` with `procedure`; answers
// the code the procedure ended it with, or -1 when there is no such template or the
// dialog cannot be created.
int RunDialog(win::Window& owner, std::string_view templateName, win::DialogProc& procedure);

// F1 for a dialog waiting over `owner`: the handling of WM_ENTERIDLE. When the source is
// a dialog (MSGF_DIALOGBOX) and F1 is down, sends it command 998 and answers true.
bool ForwardF1ToDialog(win::Window& owner, win::WPARAM source, win::LPARAM param);

class DialogProcedure : public win::DialogProc {
  public:
    DialogProcedure(Kofra& k, std::uint16_t helpContext) : context_(k), helpContext_(helpContext) {}

    std::uint16_t HelpContext() const { return helpContext_; }

    void OnCommand(win::Dialog& dialog, int control, int notification) override;
    // WM_ENTERIDLE from a dialog this one owns (the disk search over a path dialog): F1
    // there is that dialog's "Hilfe".
    bool OnMessage(win::Dialog& dialog, unsigned message, win::WPARAM wParam,
                   win::LPARAM lParam) override;

  protected:
    // OK: answer true to end the dialog with 1.
    virtual bool Accept(win::Dialog& dialog) {
        (void)dialog;
        return true;
    }
    // Every command other than 1, 2 and 998.
    virtual void OnControl(win::Dialog& dialog, int control, int notification) {
        (void)dialog;
        (void)control;
        (void)notification;
    }
    // WinHelp(dialog, HelpFilePath, HELP_CONTEXT, HelpContext).
    void ShowHelp(win::Dialog& dialog);

    Kofra& context_;

  private:
    std::uint16_t helpContext_;
};

}  // namespace kofra
