/*
 * Shows one dialog or message box of the model as a Qt window and carries the user's input back.
 * Build makes one widget per control, in the order of the model's list, and Sync copies the
 * model's state into them. Input goes the other way: the signal handlers, TakeKey and moveEvent
 * hand it to the frontend's input face, and the widgets take up the result at the next Sync. The
 * signal handlers do nothing while the frontend is syncing, so that the model's own changes do not
 * return as input, nor once ModelDialog answers nullptr.
 */
#include "platform/qt/dialog_widget.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <algorithm>

#include "platform/qt/qt_frontend.h"
#include "platform/qt/qt_text.h"
#include "platform/win/win_types.h"

namespace qtui {

namespace {

QStyle::StandardPixmap IconPixmap(const std::string& name) {
    if (name == "IDI_HAND")
        return QStyle::SP_MessageBoxCritical;
    if (name == "IDI_QUESTION")
        return QStyle::SP_MessageBoxQuestion;
    if (name == "IDI_EXCLAMATION")
        return QStyle::SP_MessageBoxWarning;
    if (name == "IDI_ASTERISK")
        return QStyle::SP_MessageBoxInformation;
    return QStyle::SP_DesktopIcon;
}

bool IsButtonKind(win::ControlKind k) {
    return k == win::ControlKind::kPushButton || k == win::ControlKind::kRadioButton ||
           k == win::ControlKind::kCheckBox;
}

// A list's content in one number: its size and its entries' texts, so that a change shows.
unsigned long ListStamp(const win::Control& c) {
    // Starting from the size tells an empty list (0) from a list with one empty entry (1). A
    // single entry "A" gives 1 * 131 + 65 = 196. Long lists overflow, which merely wraps in
    // unsigned arithmetic.
    unsigned long h = c.items.size();
    for (const std::string& s : c.items)
        for (unsigned char ch : s)
            h = h * 131 + ch;
    return h;
}

}  // namespace

DialogWidget::DialogWidget(WindowFrontend& frontend, win::Dialog& dialog)
    : QWidget(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      ModelWindow(frontend, dialog, *this),
      dialog_(dialog) {
    setObjectName(QString::fromStdString(dialog.BoxInfo() ? "MESSAGEBOX" : dialog.Template().name));
    // Modal as in Windows: the model disables the owner; the help window and the DOS
    // windows stay usable, as other programs' windows were.
    setWindowTitle(FromAnsi(dialog.Template().caption));
    // Build has to come before Sync, which walks the widgets made here. Edit fields and lists stay
    // empty until that first Sync fills them.
    Build();
    // The template's size in dialog units; the place the model gives (over its owner), a
    // message box in the middle of the screen.
    win::Rect client = win::DialogUnitsToScreen(
        win::DlgRect{0, 0, dialog.Template().width, dialog.Template().height},
        {frontend.BaseUnitX(), frontend.BaseUnitY()});
    QSize size(client.w, client.h);
    setFixedSize(size);
    win::Rect r = dialog.GetRect();
    QPoint at(r.x, r.y);
    if (dialog.BoxInfo()) {
        QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // On a free area of 1920 x 1040 at the origin the centre is (959, 519), so a box of 400 x
        // 200 goes to (759, 419).
        at = screen.center() - QPoint(size.width() / 2, size.height() / 2);
    }
    move(at);
    // This is the model's rect even for a message box, whose window has just been put somewhere
    // else.
    applied_ = r;
    Sync();
}

// dialog_ is a plain reference and cannot show that the model's side is gone. Code that reacts to
// events therefore asks here first and leaves dialog_ alone on nullptr.
win::Dialog* DialogWidget::ModelDialog() const {
    return Model() ? &dialog_ : nullptr;
}

QRect DialogWidget::ToPixels(const win::DlgRect& r) const {
    win::Rect p = win::DialogUnitsToScreen(r, {frontend_.BaseUnitX(), frontend_.BaseUnitY()});
    return QRect(p.x, p.y, p.w, p.h);
}

void DialogWidget::Build() {
    const auto& controls = dialog_.Controls();
    const win::MessageBoxInfo* box = dialog_.BoxInfo();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const win::Control& c = controls[i];
        Item item;
        // items_ gets exactly one entry per control in the same order, so an index into Controls()
        // is also an index into items_. The mnemonic pass below and the focus part of Sync rely on
        // this.
        item.index = int(i);
        item.id = c.Id();
        item.kind = c.Kind();
        const QString text = FromAnsi(c.tmpl.text);
        const int id = c.Id();
        // Each kind has to set item.widget, because the code after the switch uses it without a
        // check. A new ControlKind needs its own case here.
        switch (c.Kind()) {
            case win::ControlKind::kPushButton: {
                auto* b = new QPushButton(text, this);
                // Enter goes to the model through TakeKey, so Qt must not pick a default button
                // itself; the default set next only marks the message box's button.
                b->setAutoDefault(false);
                b->setDefault(box && box->defaultButton == id);
                // With TabFocus a mouse click does not move Qt's focus. The model decides where
                // the focus goes after the click, and Sync follows it.
                b->setFocusPolicy(Qt::TabFocus);
                connect(b, &QPushButton::clicked, this, [this, id] {
                    if (!frontend_.Syncing() && ModelDialog())
                        frontend_.Input().ClickControl(id);
                });
                item.widget = b;
                break;
            }
            case win::ControlKind::kRadioButton:
            case win::ControlKind::kCheckBox: {
                QAbstractButton* b =
                    c.Kind() == win::ControlKind::kRadioButton
                        ? static_cast<QAbstractButton*>(new QRadioButton(text, this))
                        : new QCheckBox(text, this);
                // Plain buttons: the procedure checks them.
                b->setAutoExclusive(false);
                b->setFocusPolicy(Qt::TabFocus);
                connect(b, &QAbstractButton::clicked, this, [this, b, id] {
                    if (frontend_.Syncing() || !ModelDialog())
                        return;
                    {
                        // Qt has already toggled the button when clicked arrives, so it is put
                        // back to the model's state first; whether the check changes is up to the
                        // model. The scope closes before ClickControl, so that the click itself is
                        // not handled as part of a sync.
                        WindowFrontend::SyncScope scope(frontend_);
                        const win::Control* m = dialog_.Item(id);
                        b->setChecked(m && m->checked);
                    }
                    frontend_.Input().ClickControl(id);
                });
                item.widget = b;
                break;
            }
            case win::ControlKind::kEdit: {
                auto* e = new QLineEdit(this);
                e->setFrame(true);
                // textEdited comes only from the user's editing, not from setText. The model gets
                // the whole new text each time, not the single key.
                connect(e, &QLineEdit::textEdited, this, [this, e, id](const QString& now) {
                    if (frontend_.Syncing() || !ModelDialog())
                        return;
                    auto ansi = ToAnsi(now);
                    const win::Control* m = dialog_.Item(id);
                    if (!ansi) {
                        // A character ANSI cannot hold is refused, as typing it would be.
                        QApplication::beep();
                        WindowFrontend::SyncScope scope(frontend_);
                        if (m)
                            e->setText(FromAnsi(m->text));
                        return;
                    }
                    frontend_.Input().TypeIntoControl(id, *ansi);
                });
                e->installEventFilter(this);
                item.widget = e;
                break;
            }
            case win::ControlKind::kListBox: {
                auto* l = new QListWidget(this);
                l->setUniformItemSizes(true);
                l->setSelectionMode(c.MultiSel() ? QAbstractItemView::MultiSelection
                                                 : QAbstractItemView::SingleSelection);
                l->setHorizontalScrollBarPolicy((c.tmpl.style & win::kListHScroll)
                                                    ? Qt::ScrollBarAsNeeded
                                                    : Qt::ScrollBarAlwaysOff);
                l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
                connect(l, &QListWidget::itemSelectionChanged, this, [this, l, id] {
                    if (frontend_.Syncing() || !ModelDialog())
                        return;
                    std::vector<int> rows;
                    for (const QModelIndex& m : l->selectionModel()->selectedRows())
                        rows.push_back(m.row());
                    // selectedRows promises no order, so the rows are sorted for the model. When
                    // nothing is selected the model gets an empty list.
                    std::sort(rows.begin(), rows.end());
                    frontend_.Input().SelectListItems(id, rows);
                });
                connect(l, &QListWidget::itemDoubleClicked, this,
                        [this, l, id](QListWidgetItem* it) {
                            if (!frontend_.Syncing() && ModelDialog() && it)
                                frontend_.Input().DoubleClickListItem(id, l->row(it));
                        });
                l->installEventFilter(this);
                item.widget = l;
                break;
            }
            case win::ControlKind::kStatic: {
                auto* s = new QLabel(this);
                s->setWordWrap(true);
                s->setTextFormat(Qt::PlainText);
                Qt::Alignment a = Qt::AlignTop;
                a |= (c.tmpl.style & win::kStaticCenter)  ? Qt::AlignHCenter
                     : (c.tmpl.style & win::kStaticRight) ? Qt::AlignRight
                                                          : Qt::AlignLeft;
                s->setAlignment(a);
                item.widget = s;
                break;
            }
            case win::ControlKind::kBlackFrame: {
                auto* f = new QFrame(this);
                f->setFrameShape(QFrame::Box);
                f->setFrameShadow(QFrame::Plain);
                f->lower();
                item.widget = f;
                break;
            }
            case win::ControlKind::kIcon: {
                auto* icon = new QLabel(this);
                const int side = 32;
                icon->setPixmap(style()->standardIcon(IconPixmap(c.tmpl.text)).pixmap(side, side));
                item.widget = icon;
                break;
            }
        }
        item.widget->setGeometry(ToPixels(c.tmpl.rect));
        if (IsButtonKind(c.Kind()))
            item.widget->installEventFilter(this);
        items_.push_back(item);
    }
    // Buttons stacked closer than their height (the templates were made for the system
    // font) end where the next one begins, so that none covers its neighbour's text.
    for (std::size_t i = 0; i < items_.size(); ++i) {
        if (!IsButtonKind(items_[i].kind))
            continue;
        // A button with top 10 and height 14 has its bottom at 23; if another begins at 20 within
        // the same columns, the first is cut to bottom 19, a height of 10. Each cut moves the
        // bottom up, so the nearest neighbour below decides. Tops do not change, so the order in
        // which the buttons are visited does not matter.
        QRect r = items_[i].widget->geometry();
        for (std::size_t j = 0; j < items_.size(); ++j) {
            const QRect o = items_[j].widget->geometry();
            if (j == i || !IsButtonKind(items_[j].kind) || o.top() <= r.top() ||
                o.top() >= r.bottom() || o.right() < r.left() || o.left() > r.right())
                continue;
            r.setBottom(o.top() - 1);
        }
        items_[i].widget->setGeometry(r);
    }
    // A static text's mnemonic gives the focus to the control after it, as in Windows.
    for (std::size_t i = 0; i + 1 < items_.size(); ++i) {
        if (items_[i].kind != win::ControlKind::kStatic)
            continue;
        auto* label = static_cast<QLabel*>(items_[i].widget);
        // Qt reads the '&' as a mnemonic only in a label that has a buddy. The loop ends one short
        // of the last control, which has nothing after it to take the focus.
        if (controls[i].tmpl.text.find('&') != std::string::npos) {
            label->setTextFormat(Qt::AutoText);
            label->setText(FromAnsiLines(controls[i].tmpl.text));
            label->setBuddy(items_[i + 1].widget);
        }
    }
    // A frame may enclose other controls, and at the bottom of the stack it neither hides them nor
    // takes their mouse clicks.
    for (const Item& item : items_)
        if (item.kind == win::ControlKind::kBlackFrame)
            item.widget->lower();
}

QWidget* DialogWidget::Control(int id) const {
    // Controls without an id of their own share kNoId, so that value finds nothing. If an id
    // occurs twice, the first control wins.
    for (const Item& item : items_)
        if (item.id == id && id != win::kNoId)
            return item.widget;
    return nullptr;
}

void DialogWidget::SyncList(Item& item, const win::Control& c) {
    auto* l = static_cast<QListWidget*>(item.widget);
    unsigned long stamp = ListStamp(c);
    // The list is refilled only when its content differs, because clear() drops the selection and
    // the scroll position. The first call always differs unless the stamp happens to equal the
    // ~0ul that Item starts with.
    if (stamp != item.itemsShown || l->count() != int(c.items.size())) {
        item.itemsShown = stamp;
        QStringList texts;
        texts.reserve(qsizetype(c.items.size()));
        for (const std::string& s : c.items)
            texts.push_back(FromAnsi(s));
        l->clear();
        l->addItems(texts);
    }
    QItemSelection want;
    // The loop is bounded by both lengths, so selection flags beyond the rows shown are ignored.
    for (std::size_t i = 0; i < c.selected.size() && i < std::size_t(l->count()); ++i)
        if (c.selected[i]) {
            QModelIndex m = l->model()->index(int(i), 0);
            want.select(m, m);
        }
    if (want != l->selectionModel()->selection()) {
        l->selectionModel()->select(want, QItemSelectionModel::ClearAndSelect);
    }
    if (c.caret >= 0 && c.caret < l->count() && l->currentRow() != c.caret) {
        // NoUpdate moves the current row without touching the selection just set; setCurrentRow
        // would select the row as well. A caret of -1 leaves the current row where it is.
        l->selectionModel()->setCurrentIndex(l->model()->index(c.caret, 0),
                                             QItemSelectionModel::NoUpdate);
        l->scrollToItem(l->item(c.caret));
    }
}

void DialogWidget::Sync() {
    win::Dialog* d = ModelDialog();
    if (!d)
        return;
    // The scope has to be open before the first widget changes: filling a list or selecting rows
    // emits the same signals as the user's actions, and the handlers tell the two apart only by
    // Syncing().
    WindowFrontend::SyncScope scope(frontend_);
    const auto& controls = d->Controls();
    for (Item& item : items_) {
        // item.index was taken in Build, so the model's control list must keep its order and must
        // not shrink while the window lives.
        const win::Control& c = controls[std::size_t(item.index)];
        item.widget->setEnabled(c.enabled);
        switch (item.kind) {
            case win::ControlKind::kRadioButton:
            case win::ControlKind::kCheckBox: {
                auto* b = static_cast<QAbstractButton*>(item.widget);
                if (b->isChecked() != c.checked)
                    b->setChecked(c.checked);
                break;
            }
            case win::ControlKind::kEdit: {
                auto* e = static_cast<QLineEdit*>(item.widget);
                // The limit is set before the text because QLineEdit cuts a text to the limit in
                // force at that moment. It is kept at 1 or more.
                e->setMaxLength(std::max(1, c.limit));
                QString t = FromAnsi(c.text);
                // setText moves the cursor to the end, so it is called only for a text that
                // differs. After ordinary typing the model holds the same text, and the user's
                // cursor stays in place.
                if (e->text() != t) {
                    e->setText(t);
                    // The model's selection may run backwards: start 5 and end 2 become
                    // setSelection(2, 3). With both equal there is only a caret.
                    int a = std::min(c.selStart, c.selEnd), b = std::max(c.selStart, c.selEnd);
                    if (a != b)
                        e->setSelection(a, b - a);
                    else
                        e->setCursorPosition(c.selEnd);
                }
                break;
            }
            case win::ControlKind::kListBox:
                SyncList(item, c);
                break;
            case win::ControlKind::kStatic:
                // A text with '&' in its template is left to Build, which sets it together with
                // the buddy.
                if (c.tmpl.text.find('&') == std::string::npos)
                    static_cast<QLabel*>(item.widget)->setText(FromAnsiLines(c.text));
                break;
            default:
                break;
        }
    }
    // The focus follows the model when the model moved it.
    int focus = d->FocusIndex();
    // Comparing with the last focus given, not with Qt's current one, keeps a Sync from pulling
    // the focus back when the model has not moved it. lastFocus_ starts at -2, so a first index of
    // -1 counts as a change too.
    if (focus != lastFocus_) {
        lastFocus_ = focus;
        if (focus >= 0 && focus < int(items_.size())) {
            QWidget* w = items_[std::size_t(focus)].widget;
            const win::Control& c = controls[std::size_t(focus)];
            // With OtherFocusReason QLineEdit does not select its whole text, as it would for Tab,
            // and eventFilter does not take the change for a mouse click. The model's own
            // selection is set right after.
            w->setFocus(Qt::OtherFocusReason);
            if (c.Kind() == win::ControlKind::kEdit) {
                auto* e = static_cast<QLineEdit*>(w);
                int a = std::min(c.selStart, c.selEnd), b = std::max(c.selStart, c.selEnd);
                if (a != b)
                    e->setSelection(a, b - a);
                else
                    e->setCursorPosition(c.selEnd);
            }
        }
    }
    // This still runs inside the scope, so a move of the window made here is not reported by
    // moveEvent as the user's.
    SyncWindow();
}

// The pointer leads into items_, which stays valid because the vector does not grow after Build.
const DialogWidget::Item* DialogWidget::ItemOf(QObject* widget) const {
    for (const Item& item : items_)
        if (item.widget == widget)
            return &item;
    return nullptr;
}

// Answers true when the key is used up, and the caller then keeps it from the widget. A null item
// means that the key reached the dialog itself, where only the dialog-wide keys count. Keys not
// taken stay with Qt: typing in an edit field and the arrows in a list come back to the model
// through the widgets' signals.
bool DialogWidget::TakeKey(const Item* item, QKeyEvent* e) {
    if (!ModelDialog())
        return false;
    const unsigned mods = KeyMods(e->modifiers());
    const int vk = VirtualKey(e->key());
    // VK_F1 + 3 is F4. The modifiers must be Alt alone, so Alt+Shift+F4 does not close the dialog.
    if (vk == win::VK_F1 + 3 && mods == win::kModAlt) {
        CloseRequested();
        return true;
    }
    // The dialog's own keys: OK, Abbruch, Hilfe and moving the focus.
    if (vk == win::VK_RETURN || vk == win::VK_ESCAPE || vk == win::VK_F1 || vk == win::VK_TAB) {
        // Qt reports Shift+Tab as a key of its own, Key_Backtab. Shift is added here so that the
        // model sees a backward Tab in any case.
        frontend_.Input().InputKey(vk, e->key() == Qt::Key_Backtab ? mods | win::kModShift : mods);
        return true;
    }
    if (!item)
        return false;
    if (IsButtonKind(item->kind)) {
        if (vk == win::VK_SPACE || vk == win::VK_LEFT || vk == win::VK_RIGHT || vk == win::VK_UP ||
            vk == win::VK_DOWN) {
            frontend_.Input().InputKey(vk, mods);
            return true;
        }
    }
    // A letter on a button clicks the button of that mnemonic; in a list it moves to the
    // next entry that begins with it. Alt+letter is Qt's shortcut of the mnemonic.
    const QString text = e->text();
    // The space is left out because buttons have dealt with it above and a list handles it itself.
    // Edit fields are excluded, since their letters are text. A character that ANSI cannot hold
    // falls through to the widget.
    if ((mods & (win::kModAlt | win::kModCtrl)) == 0 && text.size() == 1 && text[0].isPrint() &&
        text[0] != ' ' && (IsButtonKind(item->kind) || item->kind == win::ControlKind::kListBox)) {
        if (auto ansi = ToAnsi(text)) {
            frontend_.Input().InputText(*ansi, mods);
            return true;
        }
    }
    return false;
}

bool DialogWidget::eventFilter(QObject* watched, QEvent* e) {
    const Item* item = ItemOf(watched);
    // The filter sees a key before the watched widget does, and a true answer stops it there. This
    // way the model gets Enter, Tab and the arrows on buttons before Qt can act on them.
    if (e->type() == QEvent::KeyPress)
        return TakeKey(item, static_cast<QKeyEvent*>(e));
    if (e->type() == QEvent::FocusIn && item && item->kind == win::ControlKind::kEdit &&
        !frontend_.Syncing() && ModelDialog()) {
        auto* fe = static_cast<QFocusEvent*>(e);
        auto* edit = static_cast<QLineEdit*>(item->widget);
        if (fe->reason() == Qt::MouseFocusReason) {
            // The click's caret is set once the press is handled.
            const int id = item->id;
            QMetaObject::invokeMethod(
                this,
                [this, edit, id] {
                    // The conditions are tested again because this runs later from the event loop,
                    // when the dialog may have ended. With this as the context object, Qt drops
                    // the call if the window has been destroyed by then.
                    if (ModelDialog() && !frontend_.Syncing())
                        frontend_.Input().ClickEdit(id, edit->cursorPosition());
                },
                Qt::QueuedConnection);
        }
    }
    return QWidget::eventFilter(watched, e);
}

// Keys arrive here when no child has the focus or when the focused child has ignored them.
void DialogWidget::keyPressEvent(QKeyEvent* e) {
    if (!TakeKey(nullptr, e))
        QWidget::keyPressEvent(e);
}

void DialogWidget::closeEvent(QCloseEvent* e) {
    // An ignored close event leaves the window open. The request takes the same path as Alt+F4,
    // through CloseRequested.
    e->ignore();
    CloseRequested();
}

void DialogWidget::moveEvent(QMoveEvent* e) {
    QWidget::moveEvent(e);
    // A dialog is moved, never sized: its outer size stays the model's.
    win::Dialog* d = ModelDialog();
    // Only moves that come from the window system count. A move() made by the program gives an
    // event that is not spontaneous, and passing that on would hand the model its own position as
    // user input.
    if (!d || frontend_.Syncing() || !e->spontaneous() || !isVisible())
        return;
    win::Rect r = d->GetRect();
    QRect f = frameGeometry();
    if (f.x() == r.x && f.y() == r.y)
        return;
    r.x = f.x();
    r.y = f.y();
    // applied_ already holds the new place when the model is told, so whatever MoveWindow sets off
    // finds the window's record up to date.
    applied_ = r;
    frontend_.Input().MoveWindow(*d, r);
}

}  // namespace qtui
