/*
 * Converts between calendar dates and day counts, and builds the DOS clock on that. A set clock
 * stores its start as seconds since 1970; Now adds the elapsed time and splits the sum back into
 * date and time. Without a set start, Now breaks down the host's local time instead.
 */
#include "platform/dos/clock.h"

#include <ctime>

namespace dos {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(int y, int m, int d) {
    // Years are counted from March, so the leap day comes last and January and February belong to
    // the year before. 1980-01-01 becomes year 1979, era 4, yoe 379, doy 306, doe 138732, and the
    // result is 3652.
    y -= m <= 2;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const int yoe = static_cast<int>(y - era * 400);
    const int doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

void CivilFromDays(std::int64_t z, int& y, int& m, int& d) {
    z += 719468;
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const int doe = static_cast<int>(z - era * 146097);
    // Takes out the leap days before dividing: for doe 138732, (138732 - 95 + 3 - 0) / 365 = 379.
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yoe + era * 400) + (m <= 2);
}

// Adding 11 (Thursday's 4 plus 7) keeps the sum positive for days before 1970. Day 3652 gives (5 +
// 11) % 7 = 2, a Tuesday.
int WeekdayOfDays(std::int64_t days) {
    // 1970-01-01 was a Thursday.
    return static_cast<int>(((days % 7) + 11) % 7);
}

// `m` indexes the table and must be 1..12.
int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

// Accepts no sign or blank; the short fields its caller passes cannot overflow an int.
bool Digits(std::string_view s, int& out) {
    out = 0;
    for (char c : s) {
        if (c < '0' || c > '9')
            return false;
        out = out * 10 + (c - '0');
    }
    return true;
}

}  // namespace

int DayOfWeek(int year, int month, int day) {
    return WeekdayOfDays(DaysFromCivil(year, month, day));
}

std::optional<DateTime> ParseDateTime(std::string_view text) {
    // The length is tested first, so the fixed positions after it exist.
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    DateTime t;
    if (!Digits(text.substr(0, 4), t.year) || !Digits(text.substr(5, 2), t.month) ||
        !Digits(text.substr(8, 2), t.day) || !Digits(text.substr(11, 2), t.hour) ||
        !Digits(text.substr(14, 2), t.minute) || !Digits(text.substr(17, 2), t.second))
        return std::nullopt;
    // The order counts: the month is checked before DaysInMonth uses it.
    if (t.year < 1980 || t.year > 2099 || t.month < 1 || t.month > 12 || t.day < 1 ||
        t.day > DaysInMonth(t.year, t.month) || t.hour > 23 || t.minute > 59 || t.second > 59)
        return std::nullopt;
    t.dayOfWeek = DayOfWeek(t.year, t.month, t.day);
    return t;
}

Clock::Clock() = default;

// The start's weekday and hundredths are not used; Now works out its own.
Clock::Clock(const DateTime& start)
    : fixed_(true),
      startSeconds_(DaysFromCivil(start.year, start.month, start.day) * 86400 + start.hour * 3600 +
                    start.minute * 60 + start.second),
      startedAt_(std::chrono::steady_clock::now()) {}

DateTime Clock::Now() const {
    DateTime t;
    if (fixed_) {
        // The steady clock keeps a set time running evenly when the host's clock is changed.
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - startedAt_)
                      .count();
        std::int64_t secs = startSeconds_ + ms / 1000;
        std::int64_t days = secs / 86400;
        int rest = static_cast<int>(secs % 86400);
        CivilFromDays(days, t.year, t.month, t.day);
        t.dayOfWeek = WeekdayOfDays(days);
        t.hour = rest / 3600;
        t.minute = rest / 60 % 60;
        t.second = rest % 60;
        // 12345 ms since the start add 12 seconds above and show 34 hundredths here.
        t.hundredth = static_cast<int>(ms % 1000 / 10);
        return t;
    }
    auto now = std::chrono::system_clock::now();
    std::time_t tt = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    ::localtime_r(&tt, &tm);
    t.year = tm.tm_year + 1900;
    t.month = tm.tm_mon + 1;
    t.day = tm.tm_mday;
    t.dayOfWeek = tm.tm_wday;
    t.hour = tm.tm_hour;
    t.minute = tm.tm_min;
    t.second = tm.tm_sec;
    // Uses the same `now` as the seconds, so the two cannot come from different readings.
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    t.hundredth = static_cast<int>(ms % 1000 / 10);
    return t;
}

}  // namespace dos
