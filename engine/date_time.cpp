/*
 * Converts between calendar fields and a single count of ticks since 0001-01-01, going through
 * whole days and seconds. The kind is stored with the ticks but plays no part in the arithmetic,
 * so no time zone shift is applied.
 */
#include "engine/date_time.h"

namespace eng {
namespace {
// Days from 0001-01-01 to the given civil date (Howard Hinnant's days_from_civil, shifted).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
    // Years are counted from March, which puts the leap day last: January and February belong to
    // the year before.
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // For 1970-01-01, era 4 and doe 135080 give 584388 + 135080 - 719468 = 0.
    const int64_t daysFrom1970 = era * 146097 + static_cast<int64_t>(doe) - 719468;
    return daysFrom1970 + 719162; // 0001-01-01 is 719162 days before 1970-01-01
}
} // namespace

DateTime MakeDateTime(int year, int month, int day, int hour, int minute, int second, int64_t fractionTicks,
                      DateTimeKind kind) {
    const int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const int64_t secs = days * 86400 + hour * 3600 + minute * 60 + second;
    return DateTime{secs * kTicksPerSecond + fractionTicks, kind};
}

CivilTime ToCivil(const DateTime& t) {
    CivilTime c{};
    // The divisions truncate towards zero, so this split relies on ticks not being negative.
    int64_t secs = t.ticks / kTicksPerSecond;
    c.fractionTicks = t.ticks % kTicksPerSecond;
    int64_t days = secs / 86400;
    int64_t rem = secs % 86400;
    c.hour = static_cast<int>(rem / 3600);
    c.minute = static_cast<int>(rem / 60 % 60);
    c.second = static_cast<int>(rem % 60);
    // civil_from_days on days since 1970.
    int64_t z = days - 719162 + 719468;
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    // The corrections keep a leap day in its own year: doe 1460 gives 1459 / 365 = 3, not 4.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = static_cast<int64_t>(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    c.year = static_cast<int>(y + (m <= 2));
    c.month = static_cast<int>(m);
    c.day = static_cast<int>(d);
    return c;
}

// Positive when b is the later one.
double SecondsBetween(const DateTime& a, const DateTime& b) {
    return static_cast<double>(b.ticks - a.ticks) / static_cast<double>(kTicksPerSecond);
}

} // namespace eng
