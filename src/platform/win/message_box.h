// Message boxes are dialogs: a template made from the text, the caption and the style, and a
// procedure that ends the box with the answer of the button the user chose.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/win/dialog.h"

namespace win {

// The buttons of a message box style, in order.
std::vector<int> MessageBoxButtons(unsigned style);

// What MessageBox(text, caption, style) shows and answers.
MessageBoxInfo MakeMessageBoxInfo(std::string_view text, std::string_view caption, unsigned style);

// The name of the system icon a style shows (empty for none), as an icon control names it.
std::string MessageBoxIcon(unsigned style);

// The label Windows gives a message box button (IDOK, IDCANCEL, ...): "OK", "Cancel",
// "&Retry", ...
std::string WindowsButtonText(int answer);

// The box as a dialog template: the icon, the text wrapped at `maxColumns` characters, and
// the buttons labelled by `label` (ANSI with '&' before the mnemonic), centred below. Sizes
// in dialog units: a character is 4 wide and 8 high.
DialogTemplate MessageBoxTemplate(const MessageBoxInfo& box,
                                  const std::function<std::string(int answer)>& label,
                                  int maxColumns);

// Ends the box with the number of the button clicked; Enter without a focused button gives
// the default answer, Escape and closing the escape answer (nothing when there is none).
class MessageBoxProc : public DialogProc {
  public:
    explicit MessageBoxProc(const MessageBoxInfo& box) : box_(box) {}
    bool OnInit(Dialog& dialog) override;
    void OnCommand(Dialog& dialog, int control, int notification) override;

  private:
    const MessageBoxInfo& box_;
};

}  // namespace win
