// The program's name, as the main window, the about box and every message box carry it.
#pragma once

#include <string>

#include "platform/dos/codepage.h"

namespace kofra {

inline const std::string kCaption = "Kofra für Windows, V6.0"_ansi;

}  // namespace kofra
