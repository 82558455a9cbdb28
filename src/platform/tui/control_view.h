// The controls of a dialog as the terminal shows them: one view per control kind. A control
// view draws its control from the dialog's model, keeps its own scroll position, and turns
// presses into the window layer's input calls.
#pragma once

#include <memory>

#include "platform/tui/dialog_layout.h"
#include "platform/tui/view.h"
#include "platform/win/dialog.h"

namespace tui {

class ControlView {
  public:
    virtual ~ControlView() = default;
    // Draws the control; `focused` when it has the focus in the active dialog.
    virtual void Draw(Canvas& c, const win::Control& control, const PlacedControl& p, bool focused,
                      Caret& caret) const = 0;
    // A press inside the control: whether the control takes it (statics let it through to
    // what lies below) and whether it reached the program.
    struct PressResult {
        bool taken = false;
        bool reached = false;
    };
    virtual PressResult Press(win::UserInput& app, const win::Control& control,
                              const PlacedControl& p, const InputEvent& e, bool dbl) {
        (void)app;
        (void)control;
        (void)p;
        (void)e;
        (void)dbl;
        return {};
    }
    // Scrolled to follow the model (a caret that moved), kept within the content.
    virtual void Sync(const win::Control& control, const PlacedControl& p) {
        (void)control;
        (void)p;
    }
    virtual void Wheel(const win::Control& control, const PlacedControl& p, int step) {
        (void)control;
        (void)p;
        (void)step;
    }
};

std::unique_ptr<ControlView> MakeControlView(const win::Control& control);

// Push buttons.
class PushButtonView : public ControlView {
  public:
    void Draw(Canvas& c, const win::Control& control, const PlacedControl& p, bool focused,
              Caret& caret) const override;
    PressResult Press(win::UserInput& app, const win::Control& control, const PlacedControl& p,
                      const InputEvent& e, bool dbl) override;
};

// Radio buttons and check boxes.
class CheckButtonView : public ControlView {
  public:
    void Draw(Canvas& c, const win::Control& control, const PlacedControl& p, bool focused,
              Caret& caret) const override;
    PressResult Press(win::UserInput& app, const win::Control& control, const PlacedControl& p,
                      const InputEvent& e, bool dbl) override;
};

// One-line edit fields: the text scrolls sideways to keep the caret inside.
class EditView : public ControlView {
  public:
    void Draw(Canvas& c, const win::Control& control, const PlacedControl& p, bool focused,
              Caret& caret) const override;
    PressResult Press(win::UserInput& app, const win::Control& control, const PlacedControl& p,
                      const InputEvent& e, bool dbl) override;
    void Sync(const win::Control& control, const PlacedControl& p) override;

  private:
    int left_ = 0;  // the first character shown
};

// List boxes: a border, the entry rows, scroll bars when the entries do not fit.
class ListBoxView : public ControlView {
  public:
    struct Parts {
        CellRect list;  // the entry rows
        CellRect vBar;
        CellRect hBar;
    };
    static Parts PartsOf(const win::Control& control, const CellRect& rect);

    void Draw(Canvas& c, const win::Control& control, const PlacedControl& p, bool focused,
              Caret& caret) const override;
    PressResult Press(win::UserInput& app, const win::Control& control, const PlacedControl& p,
                      const InputEvent& e, bool dbl) override;
    void Sync(const win::Control& control, const PlacedControl& p) override;
    void Wheel(const win::Control& control, const PlacedControl& p, int step) override;

  private:
    void Clamp(const win::Control& control, int rows);
    int top_ = -1;        // first entry shown; -1 until the list is first shown
    int left_ = 0;        // first column shown
    int lastCaret_ = -2;  // the caret the view last followed
};

// Static texts, group frames and icons.
class StaticTextView : public ControlView {
  public:
    void Draw(Canvas& c, const win::Control& control, const PlacedControl& p, bool focused,
              Caret& caret) const override;
};
class GroupFrameView : public ControlView {
  public:
    void Draw(Canvas& c, const win::Control& control, const PlacedControl& p, bool focused,
              Caret& caret) const override;
};
class IconView : public ControlView {
  public:
    void Draw(Canvas& c, const win::Control& control, const PlacedControl& p, bool focused,
              Caret& caret) const override;
};

}  // namespace tui
