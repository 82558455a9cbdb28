// The program's own windows on the desktop: the main window with its menu bar and the
// message window. Both report what the window manager does to them (moves, sizes,
// minimising, closing) to the model through the input face.
#pragma once

#include <QMainWindow>
#include <QPlainTextEdit>
#include <QWidget>
#include <vector>

#include "platform/win/window.h"

class QMenu;
class QMenuBar;
class QAction;

namespace qtui {

class WindowFrontend;

// What every top-level window of the model shares: its place from the model's outer rect,
// and the window manager's moves, sizes, state changes and closing back to the model.
class ModelWindow {
  public:
    ModelWindow(WindowFrontend& frontend, win::Window& window, QWidget& widget)
        : frontend_(frontend), window_(window), windowId_(window.Id()), widget_(widget) {}
    virtual ~ModelWindow() = default;

    // The model window, while it lives.
    win::Window* Model() const;
    // Brings title, place, state and enabling in line with the model.
    void SyncWindow();
    // Handlers for the widget's events; each answers whether it took the event.
    void GeometryChanged(bool spontaneous);
    void StateChanged();
    bool CloseRequested();

  protected:
    WindowFrontend& frontend_;
    win::Window& window_;
    int windowId_;
    QWidget& widget_;
    win::Rect applied_{};  // the outer rect last taken from the model or sent to it
};

class MainWindowWidget : public QMainWindow, public ModelWindow {
  public:
    MainWindowWidget(WindowFrontend& frontend, win::Window& window);
    void SyncMenu();
    // The popup of the bar entry `bar` (nullptr for a top-level command).
    QMenu* Popup(int bar) const;
    QAction* Action(int command) const;
    // The row of the menu bar that shows entry `bar`, and the entry's action there.
    QMenuBar* BarRow(int bar) const;
    QAction* BarAction(int bar) const;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    void BuildMenu();
    // The menu bar wraps onto further rows when the window is too narrow for it, as in
    // Windows.
    void WrapMenuBar();
    std::vector<QMenu*> popups_;  // by bar index; nullptr for a top-level command
    std::vector<QAction*> actions_;
    std::vector<QAction*> barActions_;  // by bar index
    QWidget* menuRows_ = nullptr;
    std::vector<QMenuBar*> rows_;
    int wrappedFor_ = -1;  // the width the rows were laid out for
};

class MessageWindowWidget : public QPlainTextEdit, public ModelWindow {
  public:
    MessageWindowWidget(WindowFrontend& frontend, win::MessageWindow& window);
    // Shows the text model's buffer, scrolled to its cursor.
    void SyncText();

  protected:
    void moveEvent(QMoveEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

  private:
    win::MessageWindow& messages_;
    int shownRows_ = -1;
};

}  // namespace qtui
