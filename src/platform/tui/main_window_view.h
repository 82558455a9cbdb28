// The main window (and any other plain window of the program): caption, menu bar, menus.
#pragma once

#include <optional>

#include "platform/tui/program_view.h"

namespace tui {

class MainWindowView : public ProgramView {
  public:
    MainWindowView(DeskContext& desk, win::Window& window);
    void Draw(Canvas& canvas, bool active, Caret& caret) const override;
    void DrawPopup(Canvas& canvas) const override;
    std::optional<bool> PopupPress(const InputEvent& e) override;

  protected:
    bool BarPress(const InputEvent& e, const FrameLayout& f) override;

  private:
    // The open popup of the menu and where it is.
    std::optional<PopupLayout> OpenPopup() const;
};

}  // namespace tui
