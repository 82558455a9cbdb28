// A dialog of the model (a message box is one) as a top-level window: its controls as Qt
// widgets at their template's places, dialog units turned into pixels with the font's
// average character width and height, as Windows does.
//
// The widgets show the model; what the user does to them goes to the model through the
// input face (a click, the new text of an edit field, the new selection of a list), and the
// model's answer comes back through Sync. The keys the dialog itself takes (Enter, Escape,
// Tab, F1, the arrows between buttons, letters on buttons and in lists) go to the model.
#pragma once

#include <QWidget>
#include <vector>

#include "platform/qt/program_windows.h"
#include "platform/win/dialog.h"

namespace qtui {

class WindowFrontend;

class DialogWidget : public QWidget, public ModelWindow {
  public:
    DialogWidget(WindowFrontend& frontend, win::Dialog& dialog);
    win::Dialog* ModelDialog() const;
    // Brings every control in line with the model.
    void Sync();
    // The widget of control `id` (nullptr when there is none).
    QWidget* Control(int id) const;
    // The pixels of a rect in dialog units.
    QRect ToPixels(const win::DlgRect& r) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;

  private:
    struct Item {
        int index = 0;  // in Controls()
        int id = win::kNoId;
        win::ControlKind kind = win::ControlKind::kStatic;
        QWidget* widget = nullptr;
        unsigned long itemsShown = ~0ul;  // the list's content last shown (size and first)
    };
    void Build();
    bool TakeKey(const Item* item, QKeyEvent* e);
    const Item* ItemOf(QObject* widget) const;
    void SyncList(Item& item, const win::Control& c);

    win::Dialog& dialog_;
    std::vector<Item> items_;
    int lastFocus_ = -2;  // the model's focus last given to the widgets
    bool placed_ = false;
};

}  // namespace qtui
