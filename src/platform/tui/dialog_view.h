// A dialog (a message box is one) and its controls.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "platform/tui/control_view.h"
#include "platform/tui/dialog_layout.h"
#include "platform/tui/program_view.h"
#include "platform/win/dialog.h"

namespace tui {

// Shows one win::Dialog as a window on the text desk, building on ProgramView for what it does not
// override. The view holds a reference to the dialog, so the dialog must outlive it, while the
// ControlView objects belong to the view. They match the dialog's controls by position, so both
// lists have to stay in the same order.
class DialogView : public ProgramView {
  public:
    DialogView(DeskContext& desk, win::Dialog& dialog);

    DialogLayout Layout() const;
    std::optional<CellRect> ControlRect(int id) const;

    FrameLayout Frame() const override;
    std::u32string Title() const override;
    void Draw(Canvas& canvas, bool active, Caret& caret) const override;
    void Sync() override;
    bool Key(const InputEvent& e) override;
    void Wheel(const InputEvent& e, int step) override;
    bool TakesPress() const override;
    std::vector<SysEntry> SystemMenu() const override;
    bool Show(int cmdShow) override;
    bool Apply(const CellRect& now, const CellRect& before) override;

  protected:
    bool ClientPress(const InputEvent& e, const FrameLayout& f, bool dbl) override;

  private:
    win::Dialog& dialog_;
    std::vector<std::unique_ptr<ControlView>> controls_;  // one per control, template order
};

}  // namespace tui
