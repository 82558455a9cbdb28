// The wait for a listing: the data file {TEMP}TP.DAT that a listing batch writes, polled
// while the application's messages keep flowing.
#pragma once

#include <cstdint>
#include <functional>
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
// The same, returning early once `done` (asked after every message and wake) is true.
void PumpMessagesUntil(win::Application& app, std::int32_t durationMs,
                       const std::function<bool()>& done);

// True once the data file can be read; false when the user gives up at the question
// (owned by `owner`). The file is closed again when it returns.
bool WaitForDataFile(Kofra& k, win::Window& owner);

// How the listing task of a listing batch ended, as far as the wait could tell.
struct ListingEnd {
    enum Kind {
        kListed,      // the data file can be read
        kFailed,      // the task ended with a code other than 0
        kNoDataFile,  // the task ended well but left no data file
        kGivenUp,     // the user gave up at the question
    };
    Kind What = kListed;
    int ExitCode = 0;  // kFailed: the task's code
};

// The wait for the data file of the listing batch that WinExec started as `instance`
// (its answer). Once that task has ended, its end code and the data file decide at once;
// while it runs, or when the platform follows no task for it, the wait is the one of
// WaitForDataFile.
ListingEnd WaitForListing(Kofra& k, win::Window& owner, unsigned instance);

}  // namespace kofra
