#include "model/live_reading.h"
#include "model/reading_log.h"

#include "model/byte_order.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace velmora {
namespace {

StatusBlock Status(std::initializer_list<std::pair<size_t, uint16_t>> words,
                   std::initializer_list<std::pair<size_t, uint8_t>> bytes = {}) {
    StatusBlock s;
    for (auto [off, v] : words)
        StoreLe16(&s.bytes[off], v);
    for (auto [off, v] : bytes)
        s.bytes[off] = v;
    return s;
}

class ZoneTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("TZ", "Europe/Berlin", 1);
        tzset();
    }
};

using LiveReadingDecode = ZoneTest;
using ReadingLog = ZoneTest;

TEST_F(LiveReadingDecode, KindEightReportsEveryQuantityInBaseUnits) {
    // 22.5 C (625), 45.0 %RH, 1013 hPa, 650 ppm, 9144 records; a Fahrenheit display and a
    // kPa pressure unit do not change the base units.
    const StatusBlock s =
        Status({{6, 625}, {8, 450}, {25, 1013}, {23, 650}, {4, 9144}}, {{18, 0x11}});
    const LiveReading r = LiveReadingFromStatus(s, 8, 1000);
    EXPECT_EQ(r.time, 1000);
    EXPECT_DOUBLE_EQ(*r.temperature, 22.5);
    EXPECT_DOUBLE_EQ(*r.humidity, 45.0);
    ASSERT_TRUE(r.dewPoint.has_value());
    EXPECT_NEAR(*r.dewPoint, 10.0, 0.2);
    EXPECT_DOUBLE_EQ(*r.pressure, 1013.0);
    EXPECT_DOUBLE_EQ(*r.co2, 650.0);
    EXPECT_EQ(r.records, 9144u);

    // The value the instrument means, to the tenth, also where single precision has none:
    // metrics and database lines print these doubles as they are.
    for (const auto& [raw, celsius] : {std::pair{642, 24.2}, {0, -40.0}, {283, -11.7}}) {
        const LiveReading t =
            LiveReadingFromStatus(Status({{6, static_cast<uint16_t>(raw)}}), 3, 0);
        EXPECT_EQ(t.temperature, celsius) << raw;
    }
}

TEST_F(LiveReadingDecode, AConditionCodeOrAMissingChannelIsAbsentNotZero) {
    const LiveReading code =
        LiveReadingFromStatus(Status({{6, 625}, {8, 450}, {4, 12}}, {{22, 3}}), 8, 0);
    EXPECT_EQ(code.statusCode, 3);
    EXPECT_EQ(code.records, 12u);
    EXPECT_FALSE(code.temperature || code.humidity || code.dewPoint || code.pressure || code.co2);

    // 0 %RH has no dew point.
    const LiveReading dry = LiveReadingFromStatus(Status({{6, 625}, {8, 0}}), 8, 0);
    EXPECT_TRUE(dry.humidity.has_value());
    EXPECT_FALSE(dry.dewPoint.has_value());

    // A kind without humidity, pressure or CO2 channels (kind 3: temperature only).
    const LiveReading one = LiveReadingFromStatus(Status({{6, 625}, {8, 450}}), 3, 0);
    EXPECT_TRUE(one.temperature.has_value());
    EXPECT_FALSE(one.humidity || one.dewPoint || one.pressure || one.co2);

    // The noise kind keeps a noise level in the temperature field: no temperature.
    EXPECT_FALSE(LiveReadingFromStatus(Status({{6, 625}}), 6, 0).temperature.has_value());
}

TEST_F(ReadingLog, TimesCarryTheirOffsetAcrossDaylightSaving) {
    struct Case {
        int64_t seconds;
        const char* text;
    };
    const Case cases[] = {
        {1797324163, "2026-12-15T09:42:43+01:00"}, // winter
        {1782726163, "2026-06-29T11:42:43+02:00"}, // summer
        {1774746000, "2026-03-29T03:00:00+02:00"}, // first second of summer time
        {1774745999, "2026-03-29T01:59:59+01:00"}, // last second of winter time
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatIsoLocalTime(c.seconds), c.text) << c.seconds;

    setenv("TZ", "America/St_Johns", 1); // a negative offset with minutes
    tzset();
    EXPECT_EQ(FormatIsoLocalTime(1797324163), "2026-12-15T05:12:43-03:30");
}

TEST_F(ReadingLog, LinesFollowTheHeaderInTheChosenUnits) {
    LiveReading r;
    r.time = 1797324163;
    r.temperature = 22.5;
    r.humidity = 45.0;
    r.dewPoint = 9.94;
    r.pressure = 1013.0;
    r.co2 = 650.0;
    r.records = 9144;

    EXPECT_EQ(ReadingLogHeader({}), "time,serial,temperature (\u00B0C),humidity (%RH),"
                                    "dew point (\u00B0C),pressure (hPa),CO2 (ppm),records");
    EXPECT_EQ(ReadingLogLine(r, "0012345678", {}),
              "2026-12-15T09:42:43+01:00,0012345678,22.5,45.0,9.9,1013.0,650,9144");

    const LogUnits shown{true, PressureUnit(8, 2)}; // Fahrenheit and inHg
    EXPECT_EQ(ReadingLogHeader(shown), "time,serial,temperature (\u00B0F),humidity (%RH),"
                                       "dew point (\u00B0F),pressure (inHg),CO2 (ppm),records");
    EXPECT_EQ(ReadingLogLine(r, "A,\"B\"", shown),
              "2026-12-15T09:42:43+01:00,\"A,\"\"B\"\"\",72.5,45.0,49.9,29.92,650,9144");

    LiveReading code;
    code.time = r.time;
    code.statusCode = 3;
    code.records = 7;
    EXPECT_EQ(ReadingLogLine(code, "S", {}), "2026-12-15T09:42:43+01:00,S,,,,,,7");
}

} // namespace
} // namespace velmora
