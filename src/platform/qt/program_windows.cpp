/*
 * Keeps the main window and the message window in step with their model windows, in both
 * directions. SyncWindow, SyncMenu and SyncText carry the model's state into the widgets under a
 * sync scope; the event handlers carry what the user and the window manager do back through the
 * input face, and those that could echo a sync check for that scope first. Model() stands before
 * this work because a widget can outlive its model window. The menu is built once, and its entries
 * are then spread over as many rows as the width needs.
 */
#include "platform/qt/program_windows.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QVBoxLayout>
#include <QWindowStateChangeEvent>

#include "platform/crt/crt_window.h"
#include "platform/qt/qt_frontend.h"
#include "platform/qt/qt_text.h"
#include "platform/win/menu.h"
#include "platform/win/win_types.h"

namespace qtui {

namespace {

win::Rect OuterRect(const QWidget& w) {
    QRect r = w.frameGeometry();
    return win::Rect{r.x(), r.y(), r.width(), r.height()};
}

bool SameRect(const win::Rect& a, const win::Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

}  // namespace

// ---- ModelWindow

win::Window* ModelWindow::Model() const {
    win::Application& app = frontend_.App();
    // IsWindow is asked with the address alone, so `window_` is read only while the application
    // still knows it. The id then tells the window apart from a later one at the same address.
    return app.IsWindow(&window_) && window_.Id() == windowId_ ? &window_ : nullptr;
}

void ModelWindow::SyncWindow() {
    win::Window* w = Model();
    if (!w)
        return;
    // The setters below can raise move, resize and state events at once; the scope keeps them from
    // going back to the model as the user's doing.
    WindowFrontend::SyncScope scope(frontend_);
    widget_.setWindowTitle(FromAnsi(w->Title()));
    widget_.setEnabled(w->IsEnabled());
    // A window that is not in the normal state is given its normal rect, the place it returns to
    // when restored.
    win::Rect r = w->State() == win::ShowState::kNormal ? w->GetRect() : w->NormalRect();
    // Compared with the rect last exchanged, not with the widget, so a window manager that placed
    // the window a little differently is not fought on each sync.
    if (!SameRect(r, applied_)) {
        applied_ = r;
        // The model's rect is the outer one; the frame the window manager adds is taken off
        // the client once it is known.
        QRect frame = widget_.frameGeometry(), client = widget_.geometry();
        // With a frame of 408 around a client of 400, fw is 8, and a model width of 648 gives a
        // client of 640. Before the widget is visible the frame is unknown and counts as 0.
        int fw = widget_.isVisible() ? frame.width() - client.width() : 0;
        int fh = widget_.isVisible() ? frame.height() - client.height() : 0;
        widget_.move(r.x, r.y);
        widget_.resize(std::max(1, r.w - fw), std::max(1, r.h - fh));
    }
    Qt::WindowStates want = w->State() == win::ShowState::kMinimized   ? Qt::WindowMinimized
                            : w->State() == win::ShowState::kMaximized ? Qt::WindowMaximized
                                                                       : Qt::WindowNoState;
    // Only the two size states are compared; other flags, such as the active one, must not cause a
    // state change.
    if (w->IsVisible() &&
        (widget_.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)) != want)
        widget_.setWindowState(want);
}

void ModelWindow::GeometryChanged(bool spontaneous) {
    win::Window* w = Model();
    // Spontaneous events come from the window system; those caused by our own move and resize do
    // not count. The rect of a minimized or maximized window is held back as well, since it is not
    // the normal one.
    if (!w || frontend_.Syncing() || !spontaneous || !widget_.isVisible() ||
        (widget_.windowState() & (Qt::WindowMinimized | Qt::WindowMaximized)))
        return;
    win::Rect r = OuterRect(widget_);
    if (SameRect(r, applied_) || SameRect(r, w->GetRect()))
        return;
    // Noted before the model hears of it, so that a SyncWindow that follows with the same rect
    // leaves the widget where it is.
    applied_ = r;
    frontend_.Input().MoveWindow(*w, r);
}

void ModelWindow::StateChanged() {
    win::Window* w = Model();
    if (!w || frontend_.Syncing())
        return;
    Qt::WindowStates s = widget_.windowState();
    // Minimized is tested first because a window minimized from the maximized state can carry both
    // flags.
    win::ShowState now = (s & Qt::WindowMinimized)   ? win::ShowState::kMinimized
                         : (s & Qt::WindowMaximized) ? win::ShowState::kMaximized
                                                     : win::ShowState::kNormal;
    // Stops the echo of a state the model already has, and leaves a hidden window hidden.
    if (now == w->State() || w->State() == win::ShowState::kHidden)
        return;
    unsigned sc = now == win::ShowState::kMinimized   ? win::SC_MINIMIZE
                  : now == win::ShowState::kMaximized ? win::SC_MAXIMIZE
                                                      : win::SC_RESTORE;
    frontend_.Input().SystemCommand(*w, sc);
}

bool ModelWindow::CloseRequested() {
    // The window goes when the model destroys it; until then closing is the model's WM_CLOSE.
    if (win::Window* w = Model(); w && !frontend_.Syncing())
        frontend_.Input().CloseWindow(*w);
    return false;
}

// ---- The main window

MainWindowWidget::MainWindowWidget(WindowFrontend& frontend, win::Window& window)
    : QMainWindow(nullptr), ModelWindow(frontend, window, *this) {
    setObjectName("main");
    setAttribute(Qt::WA_DeleteOnClose, false);
    setMouseTracking(true);
    setCentralWidget(new QWidget(this));
    centralWidget()->setMouseTracking(true);
    centralWidget()->installEventFilter(this);
    centralWidget()->setAutoFillBackground(true);
    centralWidget()->setBackgroundRole(QPalette::Base);
    // The order matters: BuildMenu makes the actions and the row container, SyncWindow sets the
    // width, and WrapMenuBar breaks the rows by that width.
    BuildMenu();
    SyncWindow();
    WrapMenuBar();
}

void MainWindowWidget::BuildMenu() {
    const win::Menu* menu = window_.GetMenu();
    if (!menu)
        return;
    // The entries live in one bar that is never shown; the rows show its actions.
    QMenuBar* bar = new QMenuBar(this);
    bar->hide();
    menuRows_ = new QWidget(this);
    auto* rowsLayout = new QVBoxLayout(menuRows_);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    setMenuWidget(menuRows_);
    const auto& items = menu->Bar();
    // Each bar entry adds exactly one element to popups_ and to barActions_, a null popup for a
    // plain command, so both can be indexed by the bar index. actions_ has no such order.
    for (std::size_t b = 0; b < items.size(); ++b) {
        const win::MenuItem& entry = items[b];
        // The handlers outlive this loop, so they capture plain numbers by value and no reference
        // to the menu entry.
        const int barIndex = int(b);
        if (!entry.IsPopup()) {
            QAction* a = bar->addAction(FromAnsi(entry.text));
            const int command = entry.command;
            connect(a, &QAction::triggered, this, [this, command] {
                if (win::Window* w = Model(); w && !frontend_.Syncing())
                    frontend_.Input().MenuChoose(*w, command);
            });
            // Moving the mouse over the bar highlights an entry in the model only when its menu
            // mode is already on.
            connect(a, &QAction::hovered, this, [this, barIndex] {
                if (win::Window* w = Model(); w && !frontend_.Syncing() && w->GetMenu()->Active())
                    frontend_.Input().MenuHighlight(*w, barIndex, -1);
            });
            popups_.push_back(nullptr);
            actions_.push_back(a);
            barActions_.push_back(a);
            continue;
        }
        QMenu* popup = bar->addMenu(FromAnsi(entry.text));
        barActions_.push_back(popup->menuAction());
        popup->installEventFilter(this);
        popups_.push_back(popup);
        for (std::size_t i = 0; i < entry.popup.size(); ++i) {
            const win::MenuItem& item = entry.popup[i];
            if (item.separator) {
                popup->addSeparator();
                continue;
            }
            QAction* a = popup->addAction(FromAnsi(item.text));
            // The command is kept as the action's data, by which Action finds popup entries.
            a->setData(item.command);
            actions_.push_back(a);
            // The index counts separators too, as the model's list does: in Open, separator, Exit
            // the last has index 2.
            const int command = item.command, itemIndex = int(i);
            connect(a, &QAction::triggered, this, [this, command] {
                if (win::Window* w = Model(); w && !frontend_.Syncing())
                    frontend_.Input().MenuChoose(*w, command);
            });
            connect(a, &QAction::hovered, this, [this, barIndex, itemIndex] {
                if (win::Window* w = Model(); w && !frontend_.Syncing())
                    frontend_.Input().MenuHighlight(*w, barIndex, itemIndex);
            });
        }
        connect(popup, &QMenu::aboutToShow, this, [this, barIndex] {
            if (win::Window* w = Model(); w && !frontend_.Syncing())
                frontend_.Input().MenuOpen(*w, barIndex);
        });
        connect(popup, &QMenu::aboutToHide, this, [this] {
            // A choice comes after the popup hid; leave the menu only when none came.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    // This runs from the event queue, so the window, its menu or the menu mode may
                    // have gone since the popup hid; all are asked again.
                    win::Window* w = Model();
                    if (!w || frontend_.Syncing() || !w->GetMenu() || !w->GetMenu()->Active())
                        return;
                    // Going along the bar hides one popup and shows the next; while one is visible
                    // the menu is still in use.
                    for (QMenu* p : popups_)
                        if (p && p->isVisible())
                            return;
                    frontend_.Input().MenuLeave(*w);
                },
                Qt::QueuedConnection);
        });
    }
}

void MainWindowWidget::WrapMenuBar() {
    // Only the width decides the layout, so a change of height alone costs nothing.
    if (!menuRows_ || wrappedFor_ == width())
        return;
    wrappedFor_ = width();
    // An action can sit in several menu bars at once, so all are taken off first; otherwise an
    // entry that changes rows would show twice.
    for (QMenuBar* row : rows_)
        for (QAction* a : barActions_)
            row->removeAction(a);
    std::size_t used = 0;
    // Makes rows up to index k on demand. They are kept for later widths, and the loop at the end
    // hides those not needed.
    auto rowAt = [this](std::size_t k) {
        while (rows_.size() <= k) {
            auto* row = new QMenuBar(menuRows_);
            row->setNativeMenuBar(false);
            row->setMouseTracking(true);
            row->installEventFilter(this);
            menuRows_->layout()->addWidget(row);
            rows_.push_back(row);
        }
        return rows_[k];
    };
    QMenuBar* row = rowAt(0);
    int filled = 0;
    for (QAction* a : barActions_) {
        row->addAction(a);
        ++filled;
        // An entry is tried on the row and moved on if the row gets too wide. Leaving margins
        // aside, entries of 120 in a window of 300 fit two to a row (240), and the third (360)
        // starts the next. The first entry of a row stays even if it is too wide, since moving it
        // would only leave an empty row.
        if (filled > 1 && row->sizeHint().width() > width()) {
            row->removeAction(a);
            row = rowAt(++used);
            row->addAction(a);
            filled = 1;
        }
    }
    for (std::size_t k = 0; k < rows_.size(); ++k)
        rows_[k]->setVisible(k <= used);
}

QMenuBar* MainWindowWidget::BarRow(int bar) const {
    QAction* a = BarAction(bar);
    // A row counts as visible only when the window is, so before the window is shown the answer is
    // nullptr for a valid entry too.
    for (QMenuBar* row : rows_)
        if (row->isVisible() && row->actions().contains(a))
            return row;
    return nullptr;
}

QAction* MainWindowWidget::BarAction(int bar) const {
    return bar >= 0 && bar < int(barActions_.size()) ? barActions_[std::size_t(bar)] : nullptr;
}

QMenu* MainWindowWidget::Popup(int bar) const {
    return bar >= 0 && bar < int(popups_.size()) ? popups_[std::size_t(bar)] : nullptr;
}

QAction* MainWindowWidget::Action(int command) const {
    for (QAction* a : actions_) {
        // Missing data would read as 0 and so match command 0; hence the check for validity.
        if (a->data().isValid() && a->data().toInt() == command)
            return a;
    }
    // A top-level command: its action has no data; find it by its place in the bar.
    const win::Menu* menu = window_.GetMenu();
    if (!menu)
        return nullptr;
    auto pos = menu->Find(command);
    // An item index of 0 or more lies in a popup, and those entries were searched above.
    if (!pos || pos->item >= 0)
        return nullptr;
    return BarAction(pos->bar);
}

void MainWindowWidget::SyncMenu() {
    // The model's menu mode follows Qt's popups; a menu the program left closes here.
    win::Window* w = Model();
    if (!w || !w->GetMenu())
        return;
    if (!w->GetMenu()->Active()) {
        // Hiding a popup still queues the check from aboutToHide. It runs after this scope has
        // ended, and then does nothing because the menu is no longer active.
        WindowFrontend::SyncScope scope(frontend_);
        for (QMenu* p : popups_)
            if (p && p->isVisible())
                p->hide();
    }
}

void MainWindowWidget::keyPressEvent(QKeyEvent* e) {
    win::Window* w = Model();
    int vk = VirtualKey(e->key());
    // Keys without a virtual key code, and those pressed after the model window has gone, are left
    // to Qt.
    if (!w || vk == 0) {
        QMainWindow::keyPressEvent(e);
        return;
    }
    // Alt+F4 closes, as the system menu's "Schließen" does.
    if (vk == win::VK_F1 + 3 && KeyMods(e->modifiers()) == win::kModAlt) {
        CloseRequested();
        return;
    }
    frontend_.Input().InputKey(vk, KeyMods(e->modifiers()));
}

void MainWindowWidget::mousePressEvent(QMouseEvent* e) {
    if (win::Window* w = Model(); w && e->button() == Qt::LeftButton) {
        // The model counts from the client area, below the menu rows: with rows 20 pixels high, a
        // press at y 50 is client y 30.
        QPoint p = centralWidget()->mapFrom(this, e->position().toPoint());
        frontend_.Input().ClickClient(*w, p.x(), p.y());
        return;
    }
    QMainWindow::mousePressEvent(e);
}

void MainWindowWidget::mouseMoveEvent(QMouseEvent* e) {
    if (win::Window* w = Model())
        frontend_.Input().MouseOver(*w, win::HTCLIENT);
    QMainWindow::mouseMoveEvent(e);
}

bool MainWindowWidget::eventFilter(QObject* watched, QEvent* e) {
    win::Window* w = Model();
    if (!w)
        return false;
    if (e->type() == QEvent::MouseMove) {
        // The filter sits on the menu rows, the popups and the central widget; only the rows count
        // as the menu here.
        const bool onBar = qobject_cast<QMenuBar*>(watched) != nullptr;
        frontend_.Input().MouseOver(*w, onBar ? win::HTMENU : win::HTCLIENT);
    } else if (e->type() == QEvent::MouseButtonPress && watched == centralWidget()) {
        auto* me = static_cast<QMouseEvent*>(e);
        if (me->button() == Qt::LeftButton) {
            frontend_.Input().ClickClient(*w, int(me->position().x()), int(me->position().y()));
            // Taken here, or the press would pass on to the parent's mousePressEvent and be
            // reported a second time.
            return true;
        }
    } else if (e->type() == QEvent::KeyPress && qobject_cast<QMenu*>(watched)) {
        // F1 in an open popup asks for the highlighted item's help, as the program watches
        // for it while the menu waits.
        auto* ke = static_cast<QKeyEvent*>(e);
        if (ke->key() == Qt::Key_F1) {
            frontend_.Input().InputKey(win::VK_F1, KeyMods(ke->modifiers()));
            return true;
        }
    }
    return false;
}

void MainWindowWidget::moveEvent(QMoveEvent* e) {
    QMainWindow::moveEvent(e);
    GeometryChanged(e->spontaneous());
}

void MainWindowWidget::resizeEvent(QResizeEvent* e) {
    QMainWindow::resizeEvent(e);
    // The rows follow a new width from any source, also one SyncWindow set; only the report to the
    // model is limited to the window manager's changes.
    WrapMenuBar();
    GeometryChanged(e->spontaneous());
}

void MainWindowWidget::changeEvent(QEvent* e) {
    QMainWindow::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange)
        StateChanged();
}

void MainWindowWidget::closeEvent(QCloseEvent* e) {
    // An accepted close would hide the widget while its model window still lives.
    e->ignore();
    CloseRequested();
}

// ---- The message window

MessageWindowWidget::MessageWindowWidget(WindowFrontend& frontend, win::MessageWindow& window)
    : QPlainTextEdit(nullptr), ModelWindow(frontend, window, *this), messages_(window) {
    setObjectName("messages");
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    SyncWindow();
    SyncText();
}

void MessageWindowWidget::SyncText() {
    if (!Model())
        return;
    const crt::CrtWindow& text = messages_.Text();
    // Shows rows down to the cursor or to the last one with text, whichever is lower: cursor in
    // row 5 and text in row 9 give rows 0 to 9. Empty rows in between are kept, so that row
    // numbers stay true.
    int last = text.CursorRow();
    for (int row = crt::CrtWindow::kLines - 1; row > last; --row)
        if (!text.Line(row).empty()) {
            last = row;
            break;
        }
    QString all;
    for (int row = 0; row <= last; ++row) {
        if (row)
            all += '\n';
        all += FromAnsi(text.Line(row));
    }
    // With the same text the widget is left alone, and so are the user's scroll position and
    // selection.
    if (all == toPlainText())
        return;
    WindowFrontend::SyncScope scope(frontend_);
    setPlainText(all);
    // The view follows the cursor, at the start of its line.
    QTextCursor c(document()->findBlockByNumber(text.CursorRow()));
    setTextCursor(c);
    ensureCursorVisible();
    horizontalScrollBar()->setValue(0);
}

void MessageWindowWidget::moveEvent(QMoveEvent* e) {
    QPlainTextEdit::moveEvent(e);
    GeometryChanged(e->spontaneous());
}

void MessageWindowWidget::resizeEvent(QResizeEvent* e) {
    QPlainTextEdit::resizeEvent(e);
    GeometryChanged(e->spontaneous());
}

void MessageWindowWidget::changeEvent(QEvent* e) {
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::WindowStateChange)
        StateChanged();
}

void MessageWindowWidget::closeEvent(QCloseEvent* e) {
    e->ignore();
    CloseRequested();
}

}  // namespace qtui
