#include "platform/dos/clock.h"

#include <ctime>

namespace dos {

namespace {

// Days since 1970-01-01 of a proleptic Gregorian date, and back.
std::int64_t DaysFromCivil(int y, int m, int d) {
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
    const int yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const int mp = (5 * doy + 2) / 153;
    d = doy - (153 * mp + 2) / 5 + 1;
    m = mp < 10 ? mp + 3 : mp - 9;
    y = static_cast<int>(yoe + era * 400) + (m <= 2);
}

int WeekdayOfDays(std::int64_t days) {
    // 1970-01-01 was a Thursday.
    return static_cast<int>(((days % 7) + 11) % 7);
}

int DaysInMonth(int y, int m) {
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    return m == 2 && leap ? 29 : kDays[m - 1];
}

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
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    DateTime t;
    if (!Digits(text.substr(0, 4), t.Year) || !Digits(text.substr(5, 2), t.Month) ||
        !Digits(text.substr(8, 2), t.Day) || !Digits(text.substr(11, 2), t.Hour) ||
        !Digits(text.substr(14, 2), t.Minute) || !Digits(text.substr(17, 2), t.Second))
        return std::nullopt;
    if (t.Year < 1980 || t.Year > 2099 || t.Month < 1 || t.Month > 12 || t.Day < 1 ||
        t.Day > DaysInMonth(t.Year, t.Month) || t.Hour > 23 || t.Minute > 59 || t.Second > 59)
        return std::nullopt;
    t.DayOfWeek = DayOfWeek(t.Year, t.Month, t.Day);
    return t;
}

Clock::Clock() = default;

Clock::Clock(const DateTime& start)
    : fixed_(true),
      startSeconds_(DaysFromCivil(start.Year, start.Month, start.Day) * 86400 + start.Hour * 3600 +
                    start.Minute * 60 + start.Second),
      startedAt_(std::chrono::steady_clock::now()) {}

DateTime Clock::Now() const {
    DateTime t;
    if (fixed_) {
        auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                      std::chrono::steady_clock::now() - startedAt_)
                      .count();
        std::int64_t secs = startSeconds_ + ms / 1000;
        std::int64_t days = secs / 86400;
        int rest = static_cast<int>(secs % 86400);
        CivilFromDays(days, t.Year, t.Month, t.Day);
        t.DayOfWeek = WeekdayOfDays(days);
        t.Hour = rest / 3600;
        t.Minute = rest / 60 % 60;
        t.Second = rest % 60;
        t.Hundredth = static_cast<int>(ms % 1000 / 10);
        return t;
    }
    auto now = std::chrono::system_clock::now();
    std::time_t tt = std::chrono::system_clock::to_time_t(now);
    std::tm tm{};
    ::localtime_r(&tt, &tm);
    t.Year = tm.tm_year + 1900;
    t.Month = tm.tm_mon + 1;
    t.Day = tm.tm_mday;
    t.DayOfWeek = tm.tm_wday;
    t.Hour = tm.tm_hour;
    t.Minute = tm.tm_min;
    t.Second = tm.tm_sec;
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    t.Hundredth = static_cast<int>(ms % 1000 / 10);
    return t;
}

}  // namespace dos
