// The wait for a listing: the data file {TEMP}TP.DAT that a listing batch writes, polled
// while the application's messages keep flowing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace win {
class Application;
class Window;
}  // namespace win

namespace kofra {

class Kofra;

inline constexpr std::string_view kDataFileName = "{TEMP}TP.DAT";
inline constexpr std::string_view kTempFileName = "{TEMP}TP.TMP";
// Attempts to open the data file before the user is asked.
inline constexpr int kDataFileAttempts = 50;

std::string DataFilePath(const Kofra& k);  // ProgramDir + "{TEMP}TP.DAT"
std::string TempFilePath(const Kofra& k);  // ProgramDir + "{TEMP}TP.TMP"

// Dispatches the application's messages until `durationMs` of tick time have passed.
void PumpMessagesFor(win::Application& app, std::int32_t durationMs);

// True once the data file can be read; false when the user gives up at the question
// (owned by `owner`). The file is closed again when it returns.
bool WaitForDataFile(Kofra& k, win::Window& owner);

}  // namespace kofra
