// The DOS system clock: local date and time, either the host's or one that was set at
// start and runs on from there in real time.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string_view>

namespace dos {

struct DateTime {
    int year = 1980;
    int month = 1;      // 1..12
    int day = 1;        // 1..31
    int dayOfWeek = 2;  // 0 Sunday .. 6 Saturday
    int hour = 0;
    int minute = 0;
    int second = 0;
    int hundredth = 0;
};

// Day of the week of a date, 0 for Sunday.
int DayOfWeek(int year, int month, int day);

// "YYYY-MM-DD HH:MM:SS" -> the date and time it names (day of week filled in); nullopt
// when the text is malformed or names no valid date in the years DOS can hold (1980..2099).
std::optional<DateTime> ParseDateTime(std::string_view text);

class Clock {
  public:
    // The host's local time.
    Clock();
    // Starts at `start` and runs on in real time.
    explicit Clock(const DateTime& start);

    DateTime Now() const;

  private:
    bool fixed_ = false;
    std::int64_t startSeconds_ = 0;  // days since 1970-01-01 * 86400 + time of day
    std::chrono::steady_clock::time_point startedAt_;
};

}  // namespace dos
