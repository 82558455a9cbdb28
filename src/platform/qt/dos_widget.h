// The window of one DOS task: its console (the shared screen model) in a fixed font at 80
// columns; keys go to the task. It closes when its task ends with 0; a task that failed
// keeps it, titled "NAME - beendet mit Code N", until the user closes it or presses a key.
#pragma once

#include <QString>
#include <QWidget>

#include "platform/crt/dos_screen.h"

namespace qtui {

class WindowFrontend;

class DosWidget : public QWidget {
  public:
    DosWidget(WindowFrontend& frontend, int task, QString title);
    void Feed(std::string_view bytes);
    void Ended(int code);
    bool HasEnded() const { return ended_; }
    const crt::DosScreen& Screen() const { return screen_; }
    int Task() const { return task_; }

  protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    QSize sizeHint() const override;

  private:
    WindowFrontend& frontend_;
    int task_;
    QString title_;
    crt::DosScreen screen_;
    bool ended_ = false;
    int cellW_ = 8;
    int cellH_ = 16;
    int ascent_ = 12;
};

}  // namespace qtui
