// Texts the macro commands show.
#pragma once

#include <string>

#include "platform/dos/codepage.h"

namespace kofra::macro_texts {

inline const std::string kCaption = "Kofra für Windows, V6.0"_ansi;

inline constexpr const char* kStarLineA =
    "* * * * * * * * * * * * * * * * * * * * * * * * * * * * * * *";
inline constexpr const char* kStarLineB =
    "* * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * *";

inline constexpr const char* kEndedLogLine = "**** Makrodefinition beendet.";
inline constexpr const char* kDupselLogLine = " Dupsel aufgerufen.";

}  // namespace kofra::macro_texts
