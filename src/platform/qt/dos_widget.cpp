/*
 * Shows one DOS task's console as a grid of fixed-size cells and turns key presses into bytes for
 * that task. Output comes in through Feed, which changes the screen model and asks for a repaint;
 * paintEvent draws from that model. Once Ended has run, a key press closes the window instead of
 * reaching the task. closeEvent ends a task that still runs and then has the frontend forget the
 * window.
 */
#include "platform/qt/dos_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QPainter>

#include "platform/dos/codepage.h"
#include "platform/qt/qt_frontend.h"

namespace qtui {

DosWidget::DosWidget(WindowFrontend& frontend, int task, QString title)
    : QWidget(nullptr, Qt::Window), frontend_(frontend), task_(task), title_(std::move(title)) {
    setObjectName("dos" + QString::number(task));
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    QFontMetrics fm(font);
    cellW_ = std::max(1, fm.horizontalAdvance(QChar('M')));
    cellH_ = std::max(1, fm.height());
    ascent_ = fm.ascent();
    setFocusPolicy(Qt::StrongFocus);
    // paintEvent fills the whole rect itself, so Qt need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setWindowTitle(title_);
    setFixedSize(sizeHint());
}

QSize DosWidget::sizeHint() const {
    // The 8 pixels are a border of 4 on each side, the same 4 paintEvent adds to its positions: 80
    // columns of 8 pixels make 648.
    return QSize(crt::DosScreen::kColumns * cellW_ + 8, crt::DosScreen::kRows * cellH_ + 8);
}

void DosWidget::Feed(std::string_view bytes) {
    // The counts before and after are compared, so several bells in one chunk give a single beep.
    int bells = screen_.Bells();
    screen_.Feed(bytes);
    if (screen_.Bells() != bells)
        QApplication::beep();
    update();
}

void DosWidget::Ended(int code) {
    ended_ = true;
    setWindowTitle(title_ + " - beendet mit Code " + QString::number(code));
    update();
}

void DosWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), Qt::black);
    p.setPen(QColor(0xC0, 0xC0, 0xC0));
    p.setFont(font());
    for (int row = 0; row < crt::DosScreen::kRows; ++row) {
        const std::u32string& cells = screen_.Row(row);
        QString text = QString::fromUcs4(cells.data(), qsizetype(cells.size()));
        // Each character is placed by its column, so a glyph of another width cannot shift the
        // rest of the row.
        for (int col = 0; col < text.size(); ++col)
            if (text[col] != ' ')
                p.drawText(4 + col * cellW_, 4 + row * cellH_ + ascent_, QString(text[col]));
    }
    if (!ended_ && hasFocus()) {
        p.fillRect(4 + screen_.CursorColumn() * cellW_,
                   4 + screen_.CursorRow() * cellH_ + cellH_ - 3, cellW_, 2,
                   QColor(0xC0, 0xC0, 0xC0));
    }
}

void DosWidget::keyPressEvent(QKeyEvent* e) {
    if (ended_) {
        close();
        return;
    }
    std::string bytes;
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            bytes = "\r";
            break;
        case Qt::Key_Escape:
            bytes = "\033";
            break;
        case Qt::Key_Backspace:
            // Octal 177 is DEL (127), not the backspace character 8.
            bytes = "\177";
            break;
        case Qt::Key_Tab:
            bytes = "\t";
            break;
        case Qt::Key_Up:
            bytes = "\033[A";
            break;
        case Qt::Key_Down:
            bytes = "\033[B";
            break;
        case Qt::Key_Right:
            bytes = "\033[C";
            break;
        case Qt::Key_Left:
            bytes = "\033[D";
            break;
        default:
            // A key without text, such as Shift alone, gives an empty string and nothing is sent.
            bytes = e->text().toStdString();
            break;
    }
    if (bytes.empty())
        return;
    if (win::TaskHost* tasks = frontend_.App().Tasks())
        tasks->SendInput(task_, bytes);
    frontend_.Wake();
}

void DosWidget::closeEvent(QCloseEvent* e) {
    // Closing the window of a task that still runs ends the task.
    if (!ended_)
        if (win::TaskHost* tasks = frontend_.App().Tasks())
            tasks->Close(task_);
    e->accept();
    frontend_.DosWindowGone(task_);
}

}  // namespace qtui
