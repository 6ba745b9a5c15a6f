#pragma once
// The platform's local time zone, asked directly: the broken-down local time of an instant with
// its offset from UTC, and the instant of a broken-down local time. On Linux these are the C
// library's localtime_r and mktime (TZ or the system's zone file); on Windows the zone the
// system is set to, with the rules of each year (GetTimeZoneInformationForYear), because the
// Windows C library follows neither TZ names nor a year's own daylight-saving rules.
#include <cstdint>
#include <ctime>

namespace velmora {

// Reads the zone again as it is now (tzset); later conversions follow it.
void ReadLocalZone();

// The local date and time of a calendar instant (tm_isdst 1 in daylight-saving time) and the
// offset east of UTC in seconds; false when the platform cannot tell.
bool LocalTimeAt(int64_t calendarSeconds, std::tm& local, int64_t& offsetSeconds);

// The calendar instant of a local date and time as mktime takes it: fields outside their range
// roll over into the next, tm_isdst -1 lets the zone decide, and `local` is brought to the
// local time of the result. -1 when the platform cannot tell.
int64_t MakeLocalTime(std::tm& local);

} // namespace velmora
