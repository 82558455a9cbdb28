// The help window: the topic's title and body with its links, the buttons "[Inhalt]",
// "[Zurück]" and "[Schließen]", a scroll bar. It shows the window layer's help model.
#pragma once

#include "platform/tui/desk_window_view.h"
#include "platform/win/help.h"

namespace tui {

class HelpView : public DeskWindowView {
  public:
    HelpView(DeskContext& desk, const CellRect& rect);

    const CellRect& Rect() const { return rect_; }
    // The help model changed: a new topic has no link focused.
    void Changed(const win::HelpWindow& help);

    FrameLayout Frame() const override;
    std::u32string Title() const override;
    void Draw(Canvas& canvas, bool active, Caret& caret) const override;
    void Sync() override;
    bool Key(const InputEvent& e) override;
    void Wheel(const InputEvent& e, int step) override;
    std::vector<SysEntry> SystemMenu() const override;
    bool Show(int cmdShow) override;
    bool Close() override;
    bool Apply(const CellRect& now, const CellRect& before) override;

  protected:
    bool ClientPress(const InputEvent& e, bool dbl) override;
    void ScrollPress(const InputEvent& e, int hit) override;

  private:
    const win::HelpWindow& Help() const;
    int RowCount() const;  // rows of the text as wrapped to the window

    CellRect rect_;
    int focusLink_ = -1;  // -1: no link focused; otherwise index in the topic's links
    int topic_ = -1;
};

}  // namespace tui
