// The help window: the topic's title and body with its links, and the buttons "Inhalt",
// "Zurück" and "Schließen". It shows the help system's model; what the user does goes back
// through the input face.
#pragma once

#include <QWidget>

#include "platform/win/help.h"

class QTextBrowser;
class QPushButton;

namespace qtui {

class WindowFrontend;

class HelpWidget : public QWidget {
  public:
    explicit HelpWidget(WindowFrontend& frontend);
    void Show(const win::HelpWindow& help);
    QTextBrowser* Text() const { return text_; }
    // The help window's HTML for a topic (links as anchors "topic:N").
    static QString TopicHtml(const win::HelpTopic& topic);

  protected:
    void closeEvent(QCloseEvent* e) override;

  private:
    WindowFrontend& frontend_;
    QTextBrowser* text_;
    QPushButton* back_;
};

}  // namespace qtui
