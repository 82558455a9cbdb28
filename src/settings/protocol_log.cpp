/*
 * Appends lines to the protocol file and words the dates, times and run lines that go into it.
 * LogLine tests the protocol mode itself, so callers log without asking first. The path and the
 * mode come from the shared Kofra, which means ProgramDir must be known before the first line is
 * logged.
 */
#include "settings/protocol_log.h"

#include <array>

#include "platform/dos/codepage.h"
#include "settings/kofra.h"

namespace kofra {

namespace {

const std::array<std::string, 7>& WeekdayNames() {
    static const std::array<std::string, 7> names = {
        "Sonntag", "Montag", "Dienstag", "Mittwoch", "Donnerstag", "Freitag", "Samstag"};
    return names;
}

// Pads 5 to "05"; 12 passes unchanged.
std::string TwoDigits(int v) {
    std::string s = std::to_string(v);
    return s.size() < 2 ? "0" + s : s;
}

bool ModeAllows(const AppState& s) {
    return s.ProtocolMode == kLogAllMode ||
           (s.ProtocolMode == kLogMacroOnlyMode && s.MacroRecording);
}

}  // namespace

void LogLine(Kofra& k, std::string_view text) {
    if (!ModeAllows(k.State))
        return;
    // The name is joined on directly, which relies on ProgramDir ending with a backslash.
    const std::string path = k.ProgramDir + kProtocolFileName;
    // Appending is tried first to keep the earlier lines; creation is only the answer to a failed
    // open.
    auto file = k.Fs.Open(path, dos::OpenMode::kAppend);
    if (!file)
        file = k.Fs.Open(path, dos::OpenMode::kCreate);
    if (!file) {
        k.MessageWindow.WriteLine("Schwerer Fehler beim Schreiben des Protokolls aufgetreten.");
        k.MessageWindow.WriteLine(" - Abbruch -");
        // This call must not return, since the lines below dereference `file`.
        k.FatalExit();
    }
    // Errors after a successful open are not reported: the protocol only records, and a
    // line it loses costs no file of the user's.
    (void)file->WriteLine(text.substr(0, kMaxLogLine));
    (void)file->Close();
}

std::string DateText(const dos::DateTime& now) {
    // A weekday outside 0 to 6 counts as 0, "Sonntag", which keeps the index inside the table.
    const int day = now.dayOfWeek >= 0 && now.dayOfWeek < 7 ? now.dayOfWeek : 0;
    return WeekdayNames()[day] + " den " + std::to_string(now.day) + "." +
           std::to_string(now.month) + "." + std::to_string(now.year);
}

std::string TimeText(const dos::DateTime& now) {
    return TwoDigits(now.hour) + ":" + TwoDigits(now.minute) + ":" + TwoDigits(now.second);
}

std::string DateText(const Kofra& k) {
    return DateText(k.Clock.Now());
}
std::string TimeText(const Kofra& k) {
    return TimeText(k.Clock.Now());
}

namespace {
// A second reading could fall after midnight and pair the old date with the new day's time.
std::string RunLine(const Kofra& k, std::string_view what) {
    // One reading of the clock for both texts.
    const dos::DateTime now = k.Clock.Now();
    return "Kofra für Windows am "_ansi + DateText(now) + " um " + TimeText(now) + " " +
           std::string(what);
}
}  // namespace

std::string StartLineText(const Kofra& k) {
    return RunLine(k, "aufgerufen.");
}
std::string ExitLineText(const Kofra& k) {
    return RunLine(k, "verlassen.");
}

void LogStartLine(Kofra& k) {
    LogLine(k, StartLineText(k));
}

}  // namespace kofra
