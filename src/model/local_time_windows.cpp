#include "local_time.h"

#include "civil_date.h"
#include "local_zone.h"

#include <windows.h>

#include <array>
#include <mutex>

namespace velmora {

namespace {

// The zone's rules of one year, as offsets east of UTC and the instants (UTC) at which
// daylight saving starts and ends.
struct YearRules {
    int64_t year = 0;
    bool known = false;
    bool daylight = false;
    int64_t standardOffset = 0;
    int64_t daylightOffset = 0;
    int64_t daylightStarts = 0;
    int64_t daylightEnds = 0;
};

// The years asked for lately; a table's rows lie within a year or two of each other.
constexpr size_t kRememberedYears = 4;
std::mutex g_mutex;
std::array<YearRules, kRememberedYears> g_years{};
size_t g_nextYear = 0;

int64_t MonthLength(int64_t year, int month) {
    const int64_t next =
        month == 12 ? DaysFromCivil(year + 1, 1, 1) : DaysFromCivil(year, month + 1, 1);
    return next - DaysFromCivil(year, month, 1);
}

// The local time (seconds counted as if UTC) at which a rule of the zone takes effect in a
// year: an absolute date, or "the n-th (5: last) weekday of the month".
int64_t TransitionWall(const SYSTEMTIME& rule, int64_t year) {
    int64_t days = 0;
    if (rule.wYear != 0) {
        days = DaysFromCivil(rule.wYear, rule.wMonth, rule.wDay);
    } else {
        const int64_t first = DaysFromCivil(year, rule.wMonth, 1);
        const int64_t firstWeekday = ((first + 4) % 7 + 7) % 7; // 1970-01-01 was a Thursday
        int64_t day = 1 + (rule.wDayOfWeek - firstWeekday + 7) % 7 + (rule.wDay - 1) * 7;
        while (day > MonthLength(year, rule.wMonth))
            day -= 7;
        days = first + day - 1;
    }
    return days * kSecondsPerCivilDay + rule.wHour * 3600 + rule.wMinute * 60 + rule.wSecond;
}

YearRules ReadYear(int64_t year) {
    YearRules rules;
    rules.year = year;
    TIME_ZONE_INFORMATION zone{};
    // Windows keeps rules for the years 1601 to 30827; other years take the nearest one's.
    const int64_t asked = year < 1601 ? 1601 : (year > 30827 ? 30827 : year);
    if (!GetTimeZoneInformationForYear(static_cast<USHORT>(asked), nullptr, &zone) &&
        GetTimeZoneInformation(&zone) == TIME_ZONE_ID_INVALID)
        return rules;
    rules.known = true;
    rules.standardOffset = -60 * static_cast<int64_t>(zone.Bias + zone.StandardBias);
    rules.daylightOffset = -60 * static_cast<int64_t>(zone.Bias + zone.DaylightBias);
    rules.daylight = zone.StandardDate.wMonth != 0 && zone.DaylightDate.wMonth != 0 &&
                     rules.standardOffset != rules.daylightOffset;
    if (rules.daylight) {
        // Daylight saving starts at a standard local time and ends at a daylight one.
        rules.daylightStarts = TransitionWall(zone.DaylightDate, year) - rules.standardOffset;
        rules.daylightEnds = TransitionWall(zone.StandardDate, year) - rules.daylightOffset;
    }
    return rules;
}

YearRules RulesOf(int64_t year) {
    std::lock_guard<std::mutex> lock(g_mutex);
    for (const YearRules& rules : g_years) {
        if (rules.known && rules.year == year)
            return rules;
    }
    const YearRules rules = ReadYear(year);
    if (rules.known) {
        g_years[g_nextYear] = rules;
        g_nextYear = (g_nextYear + 1) % kRememberedYears;
    }
    return rules;
}

} // namespace

void ReadLocalZone() {
    std::lock_guard<std::mutex> lock(g_mutex);
    g_years = {};
    g_nextYear = 0;
}

bool LocalTimeAt(int64_t calendarSeconds, std::tm& local, int64_t& offsetSeconds) {
    // The year of the local date; the standard offset of the year before is near enough to
    // find it, as no zone changes its rules at the turn of a year.
    const int64_t utcYear = CivilFromDays(WholeDays(calendarSeconds)).year;
    const YearRules guess = RulesOf(utcYear);
    if (!guess.known)
        return false;
    const int64_t year = CivilFromDays(WholeDays(calendarSeconds + guess.standardOffset)).year;
    const YearRules rules = year == utcYear ? guess : RulesOf(year);
    if (!rules.known)
        return false;
    bool daylight = false;
    if (rules.daylight) {
        daylight =
            rules.daylightStarts < rules.daylightEnds
                ? calendarSeconds >= rules.daylightStarts && calendarSeconds < rules.daylightEnds
                // Southern zones: daylight saving spans the turn of the year.
                : calendarSeconds >= rules.daylightStarts || calendarSeconds < rules.daylightEnds;
    }
    offsetSeconds = daylight ? rules.daylightOffset : rules.standardOffset;
    const int64_t wall = calendarSeconds + offsetSeconds;
    const int64_t days = WholeDays(wall);
    const int64_t secondOfDay = wall - days * kSecondsPerCivilDay;
    const CivilDate date = CivilFromDays(days);
    local = {};
    local.tm_year = static_cast<int>(date.year - 1900);
    local.tm_mon = date.month - 1;
    local.tm_mday = date.day;
    local.tm_hour = static_cast<int>(secondOfDay / 3600);
    local.tm_min = static_cast<int>(secondOfDay / 60 % 60);
    local.tm_sec = static_cast<int>(secondOfDay % 60);
    local.tm_wday = static_cast<int>(((days + 4) % 7 + 7) % 7);
    local.tm_yday = static_cast<int>(days - DaysFromCivil(date.year, 1, 1));
    local.tm_isdst = daylight ? 1 : 0;
    return true;
}

int64_t MakeLocalTime(std::tm& local) {
    // Months past December roll over into the next year, days past the month's end into the
    // next month, as mktime does.
    const int64_t months = (int64_t{local.tm_year} + 1900) * 12 + local.tm_mon;
    const int64_t year = (months >= 0 ? months : months - 11) / 12;
    const int month = static_cast<int>(months - year * 12) + 1;
    const int64_t days = DaysFromCivil(year, month, 1) + local.tm_mday - 1;
    const int64_t wall = days * kSecondsPerCivilDay + int64_t{local.tm_hour} * 3600 +
                         int64_t{local.tm_min} * 60 + local.tm_sec;
    const int64_t t = LocalFromWallClock(wall);
    int64_t offset = 0;
    return LocalTimeAt(t, local, offset) ? t : -1;
}

} // namespace velmora
