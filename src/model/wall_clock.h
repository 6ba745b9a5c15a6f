#pragma once
// The two clock conventions of the instruments. Calendar seconds count from 1970-01-01 00:00
// UTC; wall-clock seconds count the instrument's local date and time as if it were UTC.
#include <array>
#include <cstdint>
#include <string>

namespace velmora {

// A date and time as eight BCD bytes: second, minute, hour, day of month, day of week
// (0 = Sunday), month, year modulo 100, century (0 for 1900..1999, 1 for 2000..2099).
struct DateRecord {
    std::array<uint8_t, 8> bcd{};
};

uint8_t ToBcd(int value);   // values above 99 are stored as 0x99
int FromBcd(uint8_t value); // two decimal digits

// Seconds since 1970-01-01 00:00 (no zone) to the date record, and back.
DateRecord SecondsToDateRecord(int64_t seconds);
int64_t DateRecordToSeconds(const DateRecord& date);

// Calendar seconds to the wall-clock seconds of the PC's local date and time at that instant.
int64_t ToWallClock(int64_t calendarSeconds);
// Wall-clock seconds to the calendar seconds of that local date and time; 0 gives 0. Reads the
// zone again on every call: many conversions go through one LocalZone (local_zone.h).
int64_t FromWallClock(int64_t wallSeconds);

// The calendar time of an instrument time in the kind's convention.
int64_t InstrumentTimeToCalendar(uint32_t seconds, int kind);
// Now, in the kind's convention.
uint32_t CurrentInstrumentTime(int kind);
// The same for a given calendar instant (used for the write time of a parameter block).
uint32_t InstrumentTimeAt(int64_t calendarSeconds, int kind);

// "%d/%m/%Y %H:%M:%S" of calendar seconds in local time.
std::string FormatLocalTime(int64_t calendarSeconds);
// An instrument time through InstrumentTimeToCalendar, then FormatLocalTime.
std::string FormatInstrumentTime(uint32_t seconds, int kind);

} // namespace velmora
