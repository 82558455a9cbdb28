/*
 * Turns a message box request into a dialog and its answer. MakeMessageBoxInfo decodes the style
 * into buttons, a default and an escape answer; MessageBoxTemplate lays these out as controls, and
 * MessageBoxProc ends the dialog with the chosen number. The answer codes double as control ids,
 * which is what lets the procedure return a clicked control's id as the result.
 */
#include "platform/win/message_box.h"

#include <algorithm>

#include "platform/win/frontend.h"
#include "platform/win/menu.h"

namespace win {

std::vector<int> MessageBoxButtons(unsigned style) {
    switch (style & MB_TYPEMASK) {
        case MB_OKCANCEL:
            return {IDOK, IDCANCEL};
        case MB_ABORTRETRYIGNORE:
            return {IDABORT, IDRETRY, IDIGNORE};
        case MB_YESNOCANCEL:
            return {IDYES, IDNO, IDCANCEL};
        case MB_YESNO:
            return {IDYES, IDNO};
        case MB_RETRYCANCEL:
            return {IDRETRY, IDCANCEL};
        // MB_OK and unlisted types both land here, so the list is never empty; MakeMessageBoxInfo
        // relies on that when it computes size() - 1.
        default:
            return {IDOK};
    }
}

MessageBoxInfo MakeMessageBoxInfo(std::string_view text, std::string_view caption, unsigned style) {
    MessageBoxInfo box;
    box.text = std::string(text);
    box.caption = std::string(caption);
    box.style = style;
    box.buttons = MessageBoxButtons(style);
    std::size_t def = (style & MB_DEFBUTTON3) ? 2 : (style & MB_DEFBUTTON2) ? 1 : 0;
    // A default beyond the last button is clamped to it: MB_YESNO with MB_DEFBUTTON3 gives min(2,
    // 1) = 1, so IDNO.
    box.defaultButton = box.buttons[std::min(def, box.buttons.size() - 1)];
    if (std::find(box.buttons.begin(), box.buttons.end(), IDCANCEL) != box.buttons.end())
        box.escapeAnswer = IDCANCEL;
    // A lone OK button has no IDCANCEL to find, yet Escape must still close the box, so it answers
    // IDOK.
    if ((style & MB_TYPEMASK) == MB_OK)
        box.escapeAnswer = IDOK;
    return box;
}

std::string MessageBoxIcon(unsigned style) {
    switch (style & MB_ICONMASK) {
        case MB_ICONSTOP:
            return "IDI_HAND";
        case MB_ICONQUESTION:
            return "IDI_QUESTION";
        case MB_ICONEXCLAMATION:
            return "IDI_EXCLAMATION";
        case MB_ICONINFORMATION:
            return "IDI_ASTERISK";
        // An empty name makes MessageBoxTemplate leave out the icon control and the columns
        // reserved for it.
        default:
            return "";
    }
}

// Works in character cells and multiplies by kColumn and kRow when filling in the template.
// Without an icon, one short line over "OK" and "Cancel" gives buttons 8 and 10 wide, 20 with the
// gap, so `inner` is 24 and the buttons start at columns 2 and 12.
DialogTemplate MessageBoxTemplate(const MessageBoxInfo& box,
                                  const std::function<std::string(int)>& label, int maxColumns) {
    constexpr int kColumn = 4, kRow = 8;  // dialog units of a character cell
    const std::string icon = MessageBoxIcon(box.style);
    const int iconColumns = icon.empty() ? 0 : 7;  // the icon and a gap
    std::vector<std::string> lines = WrapText(box.text, std::max(1, maxColumns));
    int textColumns = 1;
    for (const std::string& l : lines)
        textColumns = std::max(textColumns, int(l.size()));
    std::vector<std::string> labels;
    std::vector<int> widths;
    int buttonColumns = 0;
    for (int answer : box.buttons) {
        labels.push_back(label ? label(answer) : std::string());
        // The '&' marks take no room on screen, so they are not measured: "&Retry" needs 5 + 4 = 9
        // columns, while "OK" gets the minimum of 8.
        int w = std::max(8, int(MenuTextWithoutMarks(labels.back()).size()) + 4);
        widths.push_back(w);
        // The gap of two columns is added before each button but the first; the placing loop below
        // must step by the same gap or the row is no longer centred.
        buttonColumns += w + (buttonColumns ? 2 : 0);
    }
    const int inner = std::max(
        {textColumns + iconColumns + 4, buttonColumns + 4, int(box.caption.size()) + 8, 20});
    // The icon is two rows high, so a single line of text beside it still reserves two.
    const int textRows = std::max(int(lines.size()), icon.empty() ? 0 : 2);

    DialogTemplate t;
    t.name = "MESSAGEBOX";
    t.caption = box.caption;
    t.width = inner * kColumn;
    t.height = (textRows + 4) * kRow;  // a free row above the text, below it, below the buttons
    if (!icon.empty())
        t.controls.push_back(
            {ControlKind::kIcon, kNoId, icon, {2 * kColumn, kRow, 5 * kColumn, 2 * kRow}, 0});
    // The control holds the unwrapped text; the wrapped lines serve just to size it. With an icon
    // the text starts at column 9, two past the icon's right edge.
    t.controls.push_back({ControlKind::kStatic,
                          kNoId,
                          box.text,
                          {(2 + iconColumns) * kColumn, kRow, textColumns * kColumn,
                           std::max(1, int(lines.size())) * kRow},
                          0});
    int x = (inner - buttonColumns) / 2;
    const int y = (textRows + 2) * kRow;
    for (std::size_t i = 0; i < box.buttons.size(); ++i) {
        t.controls.push_back({ControlKind::kPushButton,
                              box.buttons[i],
                              labels[i],
                              {x * kColumn, y, widths[i] * kColumn, kRow},
                              0});
        x += widths[i] + 2;
    }
    return t;
}

// As in Windows, where a WM_INITDIALOG handler returns false after setting the focus itself.
bool MessageBoxProc::OnInit(Dialog& dialog) {
    dialog.SetFocus(box_.defaultButton);
    return false;
}

void MessageBoxProc::OnCommand(Dialog& dialog, int control, int notification) {
    if (notification != BN_CLICKED)
        return;
    // Offered buttons are tested first, so a real OK or Cancel button answers for itself. In a
    // Yes/No box IDCANCEL has no escape answer and leaves the box open, while IDOK ends it with
    // the default button.
    if (std::find(box_.buttons.begin(), box_.buttons.end(), control) != box_.buttons.end())
        dialog.EndDialog(control);
    else if (control == IDCANCEL && box_.escapeAnswer)
        dialog.EndDialog(box_.escapeAnswer);
    else if (control == IDOK)
        dialog.EndDialog(box_.defaultButton);
}

std::string WindowsButtonText(int answer) {
    switch (answer) {
        case IDOK:
            return "OK";
        case IDCANCEL:
            return "Cancel";
        case IDABORT:
            return "&Abort";
        case IDRETRY:
            return "&Retry";
        case IDIGNORE:
            return "&Ignore";
        case IDYES:
            return "&Yes";
        case IDNO:
            return "&No";
        default:
            return "?";
    }
}

}  // namespace win
