// Texts the macro commands show.
#pragma once

#include <string>

#include "platform/dos/codepage.h"
#include "settings/caption.h"

namespace kofra::macro_texts {

// Two columns shorter than kStarLineB, to fit the narrower frame of the recording texts.
inline constexpr const char* kStarLineA =
    "* * * * * * * * * * * * * * * * * * * * * * * * * * * * * * *";
inline constexpr const char* kStarLineB =
    "* * * * * * * * * * * * * * * * * * * * * * * * * * * * * * * *";

// Logged by both ways a recording ends: by the user or by handing over to Dupsel.
inline constexpr const char* kEndedLogLine = "**** Makrodefinition beendet.";
inline constexpr const char* kDupselLogLine = " Dupsel aufgerufen.";

}  // namespace kofra::macro_texts
