// The views of the program's own windows (main window, message window, dialogs): their
// frame belongs to the program, so presses on it go to the program as WM_NCLBUTTONDOWN and
// its default processing opens the system menu or starts moving and sizing.
#pragma once

#include "platform/tui/view.h"
#include "platform/win/window.h"

namespace tui {

class ProgramView : public View {
  public:
    ProgramView(DeskContext& desk, ViewKind kind, win::Window& window);

    win::Window* Model() const override;
    int ModelId() const override { return windowId_; }
    bool Shown() const override;
    bool Minimized() const override;
    bool Maximized() const override;
    FrameLayout Frame() const override;
    std::u32string Title() const override;
    bool Key(const InputEvent& e) override;
    bool Press(const InputEvent& e, int hit, bool dbl) override;
    void Hover(int hit) override;
    bool TakesPress() const override;
    std::vector<SysEntry> SystemMenu() const override;
    bool Show(int cmdShow) override;
    bool Close() override;
    bool Apply(const CellRect& now, const CellRect& before) override;

  protected:
    // A press into the client area; on the menu bar; on a scroll bar (after the program
    // heard of it).
    virtual bool ClientPress(const InputEvent& e, const FrameLayout& f, bool dbl);
    virtual bool BarPress(const InputEvent& e, const FrameLayout& f);
    virtual void ScrollPress(const InputEvent& e, int hit, const FrameLayout& f);
    // Keys the program's windows share: F10 and Alt+letter work the main window's menu,
    // the rest goes to the program.
    bool ProgramKey(const InputEvent& e);

    win::Window* window_;
    int windowId_;
};

// The menu of a program window: the letter of an entry opens or chooses it.
bool MenuMnemonic(DeskContext& desk, win::Window& window, char key);

}  // namespace tui
