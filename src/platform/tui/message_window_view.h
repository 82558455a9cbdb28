// The message window: its text buffer through the client area, with scroll bars.
#pragma once

#include "platform/tui/program_view.h"
#include "platform/win/window.h"

namespace tui {

class MessageWindowView : public ProgramView {
  public:
    MessageWindowView(DeskContext& desk, win::MessageWindow& window);
    void Draw(Canvas& canvas, bool active, Caret& caret) const override;
    void Sync() override;
    bool Key(const InputEvent& e) override;
    void Wheel(const InputEvent& e, int step) override;

  protected:
    void ScrollPress(const InputEvent& e, int hit, const FrameLayout& f) override;

  private:
    void ScrollBy(int dx, int dy);
    win::MessageWindow& messages_;
};

}  // namespace tui
