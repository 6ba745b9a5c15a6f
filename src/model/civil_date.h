#pragma once
// Dates of the proleptic Gregorian calendar counted in days from 1970-01-01, both ways, for any
// year: the arithmetic behind local times that does not ask the C library.
#include <cstdint>

namespace velmora {

constexpr int64_t kSecondsPerCivilDay = 86400;

// Days from 1970-01-01 to a date (month 1..12; a day outside the month counts on linearly).
constexpr int64_t DaysFromCivil(int64_t year, int64_t month, int64_t day) {
    year -= month <= 2 ? 1 : 0;
    const int64_t era = (year >= 0 ? year : year - 399) / 400;
    const int64_t yearOfEra = year - era * 400;
    const int64_t dayOfYear = (153 * (month + (month > 2 ? -3 : 9)) + 2) / 5 + day - 1;
    const int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    int64_t year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
};

// The date of a day counted from 1970-01-01 (the inverse of DaysFromCivil).
constexpr CivilDate CivilFromDays(int64_t days) {
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const int64_t dayOfEra = days - era * 146097;
    const int64_t yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const int64_t dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const int64_t shiftedMonth = (5 * dayOfYear + 2) / 153; // 0 is March
    CivilDate out;
    out.day = static_cast<int>(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    out.month = static_cast<int>(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    out.year = yearOfEra + era * 400 + (out.month <= 2 ? 1 : 0);
    return out;
}

// Days counted down to whole days (a negative count of seconds rounds towards the past).
constexpr int64_t WholeDays(int64_t seconds) {
    return (seconds >= 0 ? seconds : seconds - (kSecondsPerCivilDay - 1)) / kSecondsPerCivilDay;
}

} // namespace velmora
