// PROTOKOL.TXT in ProgramDir: the program's record of what it did, one line appended per
// call, when the protocol mode allows it.
#pragma once

#include <string>
#include <string_view>

#include "platform/dos/clock.h"

namespace kofra {

class Kofra;

inline constexpr const char* kProtocolFileName = "PROTOKOL.TXT";
inline constexpr std::size_t kMaxLogLine = 255;

// Mode 2 writes every line; mode 1 only while a macro is recorded; mode 0 nothing. Each
// line is one open-append-close, creating the file when it is missing. A file that can
// be neither appended to nor created ends the program.
void LogLine(Kofra& k, std::string_view text);

// "Montag den 3.7.1995" and "09:05:03".
std::string DateText(const dos::DateTime& now);
std::string TimeText(const dos::DateTime& now);
std::string DateText(const Kofra& k);
std::string TimeText(const Kofra& k);

// The start and end lines of a run: "Kofra für Windows am <date> um <time> aufgerufen."
// and "... verlassen.".
std::string StartLineText(const Kofra& k);
std::string ExitLineText(const Kofra& k);
void LogStartLine(Kofra& k);

}  // namespace kofra
