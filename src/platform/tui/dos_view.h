// A DOS window: the screen of one DOS task, 80 by 25, and the keys that go to the task.
#pragma once

#include <optional>
#include <string>

#include "platform/crt/dos_screen.h"
#include "platform/tui/desk_window_view.h"

namespace tui {

using crt::DosScreen;  // the console model both frontends show

class DosView : public DeskWindowView {
  public:
    // `maximized`: opened filling the terminal, its frame columns beyond the screen.
    DosView(DeskContext& desk, int task, std::u32string title, const CellRect& rect,
            bool maximized = false);

    int Task() const { return task_; }
    const DosScreen& Screen() const { return screen_; }
    // What the task wrote to its console (a bell beeps once).
    void Feed(std::string_view bytes);
    // The task ended with a code other than 0: the window stays, its title tells the code,
    // and any key closes it.
    void Ended(int exitCode);

    bool Minimized() const override { return minimized_; }
    bool Maximized() const override { return maximized_; }
    FrameLayout Frame() const override;
    std::u32string Title() const override { return title_; }
    void Draw(Canvas& canvas, bool active, Caret& caret) const override;
    void Sync() override;
    bool Key(const InputEvent& e) override;
    std::vector<SysEntry> SystemMenu() const override;
    bool Show(int cmdShow) override;
    bool Close() override;
    bool Apply(const CellRect& now, const CellRect& before) override;

  protected:
    bool ClientPress(const InputEvent& e, bool dbl) override;

  private:
    int task_;
    std::u32string title_;
    DosScreen screen_;
    CellRect rect_;
    bool minimized_ = false;
    bool maximized_;
    bool ended_ = false;
    int bellsHeard_ = 0;
};

}  // namespace tui
