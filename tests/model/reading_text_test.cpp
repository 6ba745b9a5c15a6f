#include "model/reading_text.h"

#include "model/byte_order.h"

#include <gtest/gtest.h>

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

TEST(ReadingText, TemperatureLimitsAreInclusiveAfterTruncation) {
    ReadingText r;
    // 25.0 C now, limits 10.0 and 25.0: the high limit equals the reading.
    FormatReading(Status({{6, 650}, {10, 500}, {12, 650}, {8, 455}, {14, 300}, {16, 450}}), 8, r);
    EXPECT_EQ(r.temperatureText, "25.0");
    EXPECT_EQ(r.tempLowText, "10");
    EXPECT_EQ(r.tempHighText, "25");
    EXPECT_EQ(r.tempLowAlarm, 0);
    EXPECT_EQ(r.tempHighAlarm, 1);
    EXPECT_EQ(r.humidityText, "45.5");
    EXPECT_EQ(r.humiHighText, "45"); // 45.0 + 0.5 truncated, at or below 45.5
    EXPECT_EQ(r.humiHighAlarm, 1);
    EXPECT_EQ(r.humiLowAlarm, 0);

    // -3.7 C low limit truncates toward zero: -3.
    FormatReading(Status({{6, 363}, {10, 363}, {12, 900}}), 8, r);
    EXPECT_EQ(r.tempLowText, "-3");
    EXPECT_EQ(r.tempLowAlarm, 1); // -3 >= -3.7
}

TEST(ReadingText, FahrenheitFollowsTheUnitByte) {
    ReadingText r;
    FormatReading(Status({{6, 650}, {10, 400}, {12, 750}}, {{18, 0x01}}), 8, r);
    EXPECT_EQ(r.temperatureText, "77.0");
    EXPECT_EQ(r.tempLowText, "32");
    EXPECT_EQ(r.tempHighText, "95");
    EXPECT_EQ(r.unitByte, 0x01);
}

TEST(ReadingText, Kind8PressureCo2AndStatus) {
    ReadingText r;
    FormatReading(Status({{23, 1200}, {25, 1013}, {29, 1000}}, {{18, 0x10}, {22, 5}}), 8, r);
    EXPECT_EQ(r.pressureText, "101.3"); // index 1: kPa, one decimal
    EXPECT_EQ(r.co2Text, "1200");
    EXPECT_EQ(r.co2LimitText, "1000");
    EXPECT_EQ(r.co2Alarm, 1);
    EXPECT_EQ(r.statusCodeText, "5");
    EXPECT_TRUE(r.noiseText.empty());
    EXPECT_TRUE(r.diffPressureText.empty());
    FormatReading(Status({{23, 1000}, {29, 1000}}), 8, r);
    EXPECT_EQ(r.co2Alarm, 0); // alarm only above the limit
}

TEST(ReadingText, Kind6ShowsNoiseOnly) {
    ReadingText r;
    FormatReading(Status({{6, 655}, {10, 400}, {12, 650}}, {{14, 0xAB}, {15, 0xCD}}), 6, r);
    EXPECT_EQ(r.noiseText, " 65.5");
    EXPECT_EQ(r.noiseLowText, "40");
    EXPECT_EQ(r.noiseHighText, "65");
    EXPECT_EQ(r.noiseHighAlarm, 1);
    EXPECT_EQ(r.noiseLowAlarm, 0);
    EXPECT_EQ(r.kind6Byte14, 0xAB);
    EXPECT_EQ(r.kind6Byte15, 0xCD);
    EXPECT_TRUE(r.humidityText.empty());
    EXPECT_TRUE(r.co2Text.empty());
    EXPECT_TRUE(r.pressureText.empty());
}

TEST(ReadingText, Kind5Values) {
    ReadingText r;
    const uint16_t diff = static_cast<uint16_t>(-260); // -2.60 in hundredths
    FormatReading(Status({{25, diff}, {27, 123}, {29, static_cast<uint16_t>(-1234)}}), 5, r);
    EXPECT_EQ(r.noiseText, "12.3");
    EXPECT_EQ(r.kind5ValueText, "-1.234");
    EXPECT_EQ(r.diffPressureText, "-0.3"); // index 0 of kind 5: kPa, one decimal
    FormatReading(Status({{29, 42}}, {{18, 0x40}}), 5, r);
    EXPECT_EQ(r.kind5ValueText, "42");
}

} // namespace
} // namespace velmora
