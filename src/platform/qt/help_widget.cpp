/*
 * Shows the help model's current topic as HTML and hands what the user does back to the input
 * face. The buttons and links change nothing here themselves: they ask the model, and Show then
 * brings the text, title and Back button in line with it. While Show runs, the sync scope keeps
 * the handlers from reporting back. Closing is a request too, so the window stays until the model
 * lets it go.
 */
#include "platform/qt/help_widget.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QTextBrowser>
#include <QVBoxLayout>

#include "platform/qt/qt_frontend.h"
#include "platform/qt/qt_text.h"

namespace qtui {

HelpWidget::HelpWidget(WindowFrontend& frontend)
    : QWidget(nullptr, Qt::Window), frontend_(frontend) {
    setObjectName("help");
    setWindowTitle(QString::fromUtf8("Hilfe"));
    auto* layout = new QVBoxLayout(this);
    auto* buttons = new QHBoxLayout;
    auto* index = new QPushButton(QString::fromUtf8("&Inhalt"), this);
    back_ = new QPushButton(QString::fromUtf8("&Zurück"), this);
    auto* close = new QPushButton(QString::fromUtf8("&Schließen"), this);
    buttons->addWidget(index);
    buttons->addWidget(back_);
    buttons->addStretch(1);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    text_ = new QTextBrowser(this);
    // The browser must not follow a link itself, since a target is a topic number and no document;
    // anchorClicked passes it on.
    text_->setOpenLinks(false);
    layout->addWidget(text_, 1);
    connect(index, &QPushButton::clicked, this, [this] {
        if (!frontend_.Syncing())
            frontend_.Input().HelpShowIndex();
    });
    connect(back_, &QPushButton::clicked, this, [this] {
        if (!frontend_.Syncing())
            frontend_.Input().HelpBack();
    });
    connect(close, &QPushButton::clicked, this, [this] {
        if (!frontend_.Syncing())
            frontend_.Input().HelpClose();
    });
    connect(text_, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
        bool ok = false;
        // TopicHtml writes the bare number as the link's target; anything that is no number leaves
        // ok false and is ignored.
        int topic = url.path().toInt(&ok);
        if (ok && !frontend_.Syncing())
            frontend_.Input().HelpShowTopic(topic);
    });
    // Top right of the screen, as WinHelp opened.
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    // At most half the width and two thirds of the height: 800 by 600 gives 400 by 400, a large
    // screen 520 by 440.
    resize(std::min(520, screen.width() / 2), std::min(440, screen.height() * 2 / 3));
    move(screen.right() - width() - 16, screen.top() + 16);
}

QString HelpWidget::TopicHtml(const win::HelpTopic& topic) {
    QString html = "<h3>" + FromUtf8(topic.title).toHtmlEscaped() + "</h3>";
    QString para;
    for (std::size_t line = 0; line < topic.body.size(); ++line) {
        const std::string& body = topic.body[line];
        QString row;
        // `at` is the byte up to which the line is already written. With "See Index now" and a
        // link at column 4 of length 5, "See " is written, then the anchor "Index", `at` becomes 9
        // and " now" follows after the loop. A line's links must therefore come in ascending order
        // without overlap.
        std::size_t at = 0;
        for (const win::HelpLink& link : topic.links) {
            if (link.line != int(line))
                continue;
            row += FromUtf8(body.substr(at, std::size_t(link.column) - at)).toHtmlEscaped();
            row += "<a href=\"" + QString::number(link.topic) + "\">" +
                   FromUtf8(body.substr(std::size_t(link.column), std::size_t(link.length)))
                       .toHtmlEscaped() +
                   "</a>";
            at = std::size_t(link.column + link.length);
        }
        if (at < body.size())
            row += FromUtf8(body.substr(at)).toHtmlEscaped();
        // Lines that start without a space flow into paragraphs; an empty line ends one; a
        // line that starts with a space, "- " or "* " stands alone.
        const bool alone = !body.empty() &&
                           (body[0] == ' ' || body.rfind("- ", 0) == 0 || body.rfind("* ", 0) == 0);
        if (body.empty() || alone) {
            if (!para.isEmpty())
                html += "<p>" + para + "</p>";
            para.clear();
            if (alone)
                html += "<p style=\"margin:0\">" + row + "</p>";
            continue;
        }
        para += (para.isEmpty() ? "" : " ") + row;
    }
    // The last paragraph has no empty line after it to end it.
    if (!para.isEmpty())
        html += "<p>" + para + "</p>";
    return html;
}

void HelpWidget::Show(const win::HelpWindow& help) {
    WindowFrontend::SyncScope scope(frontend_);
    if (help.topic)
        text_->setHtml(TopicHtml(*help.topic));
    else
        text_->setHtml("<p>" + FromUtf8(help.error).toHtmlEscaped() + "</p>");
    back_->setEnabled(!help.history.empty());
    setWindowTitle(QString::fromUtf8("Hilfe - ") + FromAnsi(help.file));
    if (!isVisible())
        show();
    raise();
}

void HelpWidget::closeEvent(QCloseEvent* e) {
    // Accepting would hide the window while the model still holds it open.
    e->ignore();
    if (!frontend_.Syncing())
        frontend_.Input().HelpClose();
}

}  // namespace qtui
