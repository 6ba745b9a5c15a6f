/*
 * Converts between calendar seconds, the seconds an instrument counts and BCD date records. For
 * kinds where UsesWallClock holds, the instrument's number encodes the local date and time as if
 * it were UTC; for the others it is the calendar time itself. ToWallClock gets there by splitting
 * the time into local fields and joining them again without a zone, and FromWallClock goes back
 * through the local zone.
 */
#include "wall_clock.h"

#include "device_kind.h"
#include "local_time.h"
#include "local_zone.h"

#include <ctime>

namespace velmora {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

bool IsLeap(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int MonthLength(int year, int month) { // month 1..12
    static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : kDays[month - 1];
}

enum Field { kSec = 0, kMin, kHour, kDay, kWeekday, kMonth, kYear, kCentury };

int YearOf(const DateRecord& d) {
    // The century byte counts from 1900, so 2024 is stored as century 1 and year 24.
    return 1900 + FromBcd(d.bcd[kCentury]) * 100 + FromBcd(d.bcd[kYear]);
}

DateRecord FromTm(const std::tm& tm) {
    DateRecord d;
    const int year = tm.tm_year + 1900;
    d.bcd[kSec] = ToBcd(tm.tm_sec);
    d.bcd[kMin] = ToBcd(tm.tm_min);
    d.bcd[kHour] = ToBcd(tm.tm_hour);
    d.bcd[kDay] = ToBcd(tm.tm_mday);
    d.bcd[kWeekday] = ToBcd(tm.tm_wday);
    d.bcd[kMonth] = ToBcd(tm.tm_mon + 1);
    d.bcd[kYear] = ToBcd(year % 100);
    d.bcd[kCentury] = ToBcd(year / 100 - 19);
    return d;
}

} // namespace

// Puts the tens in the high four bits, so 59 becomes 0x59. Values outside 0 to 99 are clamped to
// the nearer end.
uint8_t ToBcd(int value) {
    if (value > 99)
        return 0x99;
    if (value < 0)
        return 0;
    return static_cast<uint8_t>(((value / 10) << 4) | (value % 10));
}

int FromBcd(uint8_t value) {
    return (value >> 4) * 10 + (value & 0x0F);
}

// Negative input counts as 0, the start of 1970.
DateRecord SecondsToDateRecord(int64_t seconds) {
    if (seconds < 0)
        seconds = 0;
    int64_t days = seconds / kSecondsPerDay;
    const int64_t timeOfDay = seconds % kSecondsPerDay;
    int year = 1970;
    while (days > 365) {
        days -= IsLeap(year) ? 366 : 365;
        ++year;
    }
    // The loop stops at 365 days or fewer. Exactly 365 is 31 December in a leap year but 1 January
    // of the next year otherwise: day 365 counted from 1970 is 1 January 1971.
    if (days == 365 && !IsLeap(year)) {
        days = 0;
        ++year;
    }
    int month = 1;
    while (month < 12 && days >= MonthLength(year, month)) {
        days -= MonthLength(year, month);
        ++month;
    }
    std::tm tm{};
    tm.tm_sec = static_cast<int>(timeOfDay % 60);
    tm.tm_min = static_cast<int>(timeOfDay / 60 % 60);
    tm.tm_hour = static_cast<int>(timeOfDay / 3600);
    tm.tm_mday = static_cast<int>(days) + 1;
    tm.tm_mon = month - 1;
    tm.tm_year = year - 1900;
    tm.tm_wday = static_cast<int>((seconds / kSecondsPerDay + 4) % 7); // 1970-01-01: Thursday
    return FromTm(tm);
}

// The weekday byte is not read; the date alone determines the result.
int64_t DateRecordToSeconds(const DateRecord& d) {
    const int year = YearOf(d);
    int64_t days = static_cast<int64_t>(year - 1970) * 365;
    for (int y = 1970; y < year; ++y)
        days += IsLeap(y) ? 1 : 0;
    const int month = FromBcd(d.bcd[kMonth]);
    // A damaged month byte can decode to as much as 165, so the bound at 12 keeps MonthLength
    // inside its table.
    for (int m = 1; m < month && m <= 12; ++m)
        days += MonthLength(year, m);
    days += FromBcd(d.bcd[kDay]) - 1;
    return days * kSecondsPerDay + FromBcd(d.bcd[kHour]) * 3600 + FromBcd(d.bcd[kMin]) * 60 +
           FromBcd(d.bcd[kSec]);
}

// If local time at 0 reads 02:00:00 on 1 January 1970, the result is 7200. When the local time
// cannot be found, the input comes back unchanged.
int64_t ToWallClock(int64_t calendarSeconds) {
    std::tm local{};
    int64_t offset = 0;
    if (!LocalTimeAt(calendarSeconds, local, offset))
        return calendarSeconds;
    return DateRecordToSeconds(FromTm(local));
}

int64_t FromWallClock(int64_t wallSeconds) {
    ReadLocalZone(); // the zone as it is now, as each conversion of the C library would read it
    return LocalFromWallClock(wallSeconds);
}

int64_t InstrumentTimeToCalendar(uint32_t seconds, int kind) {
    return UsesWallClock(kind) ? FromWallClock(seconds) : static_cast<int64_t>(seconds);
}

uint32_t InstrumentTimeAt(int64_t calendarSeconds, int kind) {
    const int64_t t = UsesWallClock(kind) ? ToWallClock(calendarSeconds) : calendarSeconds;
    // The instrument's clock has 32 bits, so a time outside that range wraps modulo 2^32.
    return static_cast<uint32_t>(t);
}

uint32_t CurrentInstrumentTime(int kind) {
    return InstrumentTimeAt(static_cast<int64_t>(std::time(nullptr)), kind);
}

// Returns an empty text when the local time cannot be found.
std::string FormatLocalTime(int64_t calendarSeconds) {
    std::tm local{};
    int64_t offset = 0;
    if (!LocalTimeAt(calendarSeconds, local, offset))
        return {};
    char buf[64];
    const size_t n = std::strftime(buf, sizeof buf, "%d/%m/%Y %H:%M:%S", &local);
    return std::string(buf, n);
}

std::string FormatInstrumentTime(uint32_t seconds, int kind) {
    return FormatLocalTime(InstrumentTimeToCalendar(seconds, kind));
}

} // namespace velmora
