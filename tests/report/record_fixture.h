#pragma once
// Small recordings for the record table tests, built row by row.
#include "model/param_block.h"
#include "model/record_set.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <vector>

namespace velmora::report::testing {

// The tests' local time zone (Central Europe, with daylight saving), also set by CTest.
inline void UseBerlinTime() {
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
}

// Limits in the block's encodings: temperatures (C + 40) x 10, humidity % x 10.
struct Limits {
    double tempLow = -10;
    double tempHigh = 50;
    double humiLow = 20;
    double humiHigh = 80;
    uint16_t co2 = 1000;
};

inline ParamBlock MakeParams(uint32_t start, uint8_t interval, uint8_t unitFlags = 0,
                             Limits limits = {}, uint8_t intervalUnit = 0) {
    ParamBlock p;
    p.setU32(param_offset::startTime, start);
    p.setU8(param_offset::recordInterval, interval);
    p.setU8(param_offset::intervalUnit, intervalUnit);
    p.setU8(param_offset::unitFlags, unitFlags);
    p.setU16(param_offset::tempLowLimit, static_cast<uint16_t>((limits.tempLow + 40) * 10 + 0.5));
    p.setU16(param_offset::tempHighLimit, static_cast<uint16_t>((limits.tempHigh + 40) * 10 + 0.5));
    p.setU16(param_offset::humiLowLimit, static_cast<uint16_t>(limits.humiLow * 10 + 0.5));
    p.setU16(param_offset::humiHighLimit, static_cast<uint16_t>(limits.humiHigh * 10 + 0.5));
    p.setU16(param_offset::co2Limit, limits.co2);
    return p;
}

// A row from slot values in slot order (temperature, humidity, pressure, differential
// pressure, noise, flow, CO2).
inline SampleRow Row(std::initializer_list<float> slots) {
    SampleRow r;
    std::copy(slots.begin(), slots.end(), r.slot.begin());
    return r;
}

inline RecordSet MakeSet(int kind, ParamBlock params, std::vector<SampleRow> rows) {
    RecordSet set;
    set.kind = kind;
    params.setTestRecords(static_cast<uint16_t>(rows.size()));
    std::copy(params.bytes.begin(), params.bytes.end(), set.header.begin() + kHeaderParamsOffset);
    set.rows = std::move(rows);
    return set;
}

// Calendar seconds of a local date and time in the process's zone.
inline int64_t Local(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return static_cast<int64_t>(std::mktime(&tm));
}

} // namespace velmora::report::testing
