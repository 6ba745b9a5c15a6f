#pragma once
// The CSV line format of live readings, shared by the desktop's Live view ("Save Log...",
// "Log to file") and the monitor's log: UTF-8, a header naming the units, then one line per
// reading: ISO 8601 local time with its offset, the instrument's serial number, and the
// values in the chosen units; an absent value is an empty field.
#include "csv_field.h"
#include "live_reading.h"
#include "value_format.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// The units a log is written in. The default is the base units: degrees Celsius and hPa.
struct LogUnits {
    bool fahrenheit = false;
    PressureUnitInfo pressure{"hPa", 1};
};

// "2026-12-15T07:42:43+01:00": calendar seconds in the PC's local time with its UTC offset.
std::string FormatIsoLocalTime(int64_t calendarSeconds);

// The header line, without its line break:
// "time,serial,temperature (°C),humidity (%RH),dew point (°C),pressure (hPa),CO2 (ppm),records"
std::string ReadingLogHeader(const LogUnits& units);

// One reading as a line, without its line break.
std::string ReadingLogLine(const LiveReading& reading, std::string_view serial,
                           const LogUnits& units);

} // namespace velmora
