// Texts and keys between the window model (ANSI, Windows virtual keys) and Qt.
#pragma once

#include <QKeyEvent>
#include <QString>
#include <optional>
#include <string>
#include <string_view>

namespace qtui {

QString FromAnsi(std::string_view ansi);
// A static text's ANSI as a label shows it: the model's line ends (CR, LF or CR LF) as LF.
QString FromAnsiLines(std::string_view ansi);
// The text in ANSI; nullopt when it holds a character ANSI cannot hold.
std::optional<std::string> ToAnsi(const QString& text);
QString FromUtf8(std::string_view utf8);

// The virtual key of a Qt key (0 when the model has none) and the model's modifiers.
int VirtualKey(int qtKey);
unsigned KeyMods(Qt::KeyboardModifiers mods);

}  // namespace qtui
