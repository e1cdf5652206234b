// date_time.h: a calendar date and time as the game stores it.
// Ticks are 100-nanosecond units since 0001-01-01 00:00:00 of the proleptic Gregorian calendar,
// wall-clock time (a local time is stored as it reads on the clock, not converted to UTC).
#pragma once
#include <cstdint>

namespace eng {

enum class DateTimeKind : uint8_t { Unspecified = 0, Utc = 1, Local = 2 };

struct DateTime {
    int64_t ticks = 0;
    DateTimeKind kind = DateTimeKind::Unspecified;
    friend bool operator==(const DateTime&, const DateTime&) = default;
};

inline constexpr int64_t kTicksPerSecond = 10'000'000;
// Largest valid tick count: 9999-12-31 23:59:59.9999999.
inline constexpr int64_t kMaxDateTimeTicks = 3'155'378'975'999'999'999;

// Builds a date and time from its calendar fields (month 1-12, day 1-31); fraction in ticks.
DateTime MakeDateTime(int year, int month, int day, int hour, int minute, int second, int64_t fractionTicks = 0,
                      DateTimeKind kind = DateTimeKind::Local);

struct CivilTime {
    int year, month, day, hour, minute, second;
    int64_t fractionTicks;
};
CivilTime ToCivil(const DateTime& t);

// Seconds from a to b as a double (b - a).
double SecondsBetween(const DateTime& a, const DateTime& b);

} // namespace eng
