#include "platform/qt/qt_text.h"

#include "platform/dos/codepage.h"
#include "platform/win/win_types.h"

namespace qtui {

QString FromUtf8(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), qsizetype(utf8.size()));
}

QString FromAnsi(std::string_view ansi) {
    return FromUtf8(dos::AnsiToUtf8(ansi));
}

QString FromAnsiLines(std::string_view ansi) {
    QString text = FromAnsi(ansi);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

std::optional<std::string> ToAnsi(const QString& text) {
    return dos::Utf8ToAnsi(text.toStdString());
}

int VirtualKey(int qtKey) {
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F12)
        return win::VK_F1 + (qtKey - Qt::Key_F1);
    switch (qtKey) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return win::VK_RETURN;
        case Qt::Key_Escape:
            return win::VK_ESCAPE;
        case Qt::Key_Tab:
        case Qt::Key_Backtab:
            return win::VK_TAB;
        case Qt::Key_Space:
            return win::VK_SPACE;
        case Qt::Key_Backspace:
            return win::VK_BACK;
        case Qt::Key_Delete:
            return win::VK_DELETE;
        case Qt::Key_Left:
            return win::VK_LEFT;
        case Qt::Key_Right:
            return win::VK_RIGHT;
        case Qt::Key_Up:
            return win::VK_UP;
        case Qt::Key_Down:
            return win::VK_DOWN;
        case Qt::Key_Home:
            return win::VK_HOME;
        case Qt::Key_End:
            return win::VK_END;
        case Qt::Key_PageUp:
            return win::VK_PRIOR;
        case Qt::Key_PageDown:
            return win::VK_NEXT;
        default:
            return 0;
    }
}

unsigned KeyMods(Qt::KeyboardModifiers mods) {
    unsigned m = win::kModNone;
    if (mods & Qt::ShiftModifier)
        m |= win::kModShift;
    if (mods & Qt::ControlModifier)
        m |= win::kModCtrl;
    if (mods & Qt::AltModifier)
        m |= win::kModAlt;
    return m;
}

}  // namespace qtui
