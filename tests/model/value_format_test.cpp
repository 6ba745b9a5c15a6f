#include "model/value_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace velmora {
namespace {

TEST(ValueFormat, FormatFixedClampsDecimals) {
    EXPECT_EQ(FormatFixed(2, 1013.256), "1013.26");
    EXPECT_EQ(FormatFixed(12, 1.5), "1.500000000");
    EXPECT_EQ(FormatFixed(-1, 2.6), "3");
    EXPECT_EQ(FormatFixed(0, 1013.0), "1013");
}

// The record list, the exports and the logs must keep printf's characters: the same texts as
// the files written before, including halfway cases, negative zero and what is not finite.
TEST(ValueFormat, FixedAndGeneralWriteWhatPrintfWrites) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double values[] = {0.0,   -0.0,    0.05,   0.15,     0.25,  2.5,      -2.5,
                             0.125, 1.0005,  -0.04,  1013.256, 1e-5,  123456.0, 1234567.0,
                             1e300, -1e-300, 50.05f, 23.45f,   -40.0, 99.95f,   0.1f,
                             nan,   -nan,    inf,    -inf,     5e-7,  9.999995, 1e15};
    const auto check = [](double v) {
        for (int decimals = 0; decimals <= 9; ++decimals) {
            char expected[512];
            std::snprintf(expected, sizeof expected, "%.*f", decimals, v);
            EXPECT_EQ(FormatFixed(decimals, v), expected) << v << " with " << decimals;
        }
        char general[512];
        std::snprintf(general, sizeof general, "%g", v);
        EXPECT_EQ(FormatGeneral(v), general) << v;
    };
    for (double v : values)
        check(v);
    // Every single-precision value an instrument gives, on a walk through the float range:
    // halfway cases at one, two and three decimals among them.
    for (float f = -1000.0f; f < 1000.0f; f = std::nextafter(f + 0.3711f, 2000.0f))
        check(f);
    for (const float f : {0.05f, 0.125f, 0.375f, 1.5f, 2.5f, -0.5f, -0.0005f, 999999.94f, 1e9f,
                          8.5e8f, std::numeric_limits<float>::max()})
        check(f);
}

TEST(ValueFormat, FormatTrimmedRemovesOnlyZerosAfterThePoint) {
    const std::pair<double, const char*> cases[] = {
        {25.0, "25"}, {25.5, "25.5"}, {0.0, "0"},     {10.0, "10"},
        {-3.0, "-3"}, {100.0, "100"}, {-2.5, "-2.5"}, {24.96, "25"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(FormatTrimmed(value), text) << value;
}

TEST(ValueFormat, TemperatureEncoding) {
    EXPECT_FLOAT_EQ(DecodeTemperature(0, false), -40.0f);
    EXPECT_FLOAT_EQ(DecodeTemperature(0, true), -40.0f);
    EXPECT_FLOAT_EQ(DecodeTemperature(650, false), 25.0f);
    EXPECT_FLOAT_EQ(DecodeTemperature(650, true), 77.0f);
    EXPECT_TRUE(IsFahrenheit(0x21));
    EXPECT_FALSE(IsFahrenheit(0x02));
    EXPECT_FALSE(IsFahrenheit(0x11 ^ 0x10 ^ 0x0F)); // low nibble 0x0F
}

TEST(ValueFormat, PressureUnitsByKind) {
    struct Case {
        int kind, index;
        const char* name;
        int code;
    };
    const Case cases[] = {
        {8, 0, "hPa", 1}, {8, 1, "kPa", 3},  {8, 2, "inHg", 5}, {8, 3, "PSI", 2},  {5, 0, "kPa", 3},
        {5, 1, "psi", 2}, {5, 2, "mmHg", 4}, {5, 3, "hPa", 1},  {4, 0, "mbar", 0}, {4, 1, "hPa", 1},
        {4, 2, "psi", 2}, {4, 3, "mbar", 0}, {7, 3, "mbar", 0}, {0, 1, "hPa", 1},
    };
    for (const auto& c : cases) {
        const auto unit = PressureUnit(c.kind, c.index);
        EXPECT_EQ(unit.name, c.name) << c.kind << "/" << c.index;
        EXPECT_EQ(unit.code, c.code) << c.kind << "/" << c.index;
    }
}

TEST(ValueFormat, PressureConversionsAndDecimals) {
    EXPECT_FLOAT_EQ(ConvertPressure(0, 1013.0f), 1013.0f);
    EXPECT_FLOAT_EQ(ConvertPressure(1, 1013.0f), 1013.0f);
    EXPECT_FLOAT_EQ(ConvertPressure(2, 1013.0f), 1013.0f / 68.95f);
    EXPECT_FLOAT_EQ(ConvertPressure(3, 1013.0f), 101.3f);
    EXPECT_FLOAT_EQ(ConvertPressure(4, 1013.0f), 1013.0f * 0.7500617f);
    EXPECT_FLOAT_EQ(ConvertPressure(5, 1013.0f), 1013.0f * 0.029533f);
    EXPECT_EQ(FormatFixed(PressureDecimals(3), ConvertPressure(3, 1013.0f)), "101.3");
    EXPECT_EQ(FormatFixed(PressureDecimals(5), ConvertPressure(5, 1013.0f)), "29.92");
    EXPECT_EQ(FormatFixed(PressureDecimals(2), ConvertPressure(2, 1013.0f)), "14.69");
    EXPECT_EQ(FormatFixed(PressureDecimals(4), ConvertPressure(4, 1013.0f)), "759.81");
    EXPECT_EQ(PressureDecimals(1), 0);
}

TEST(ValueFormat, DewPoint) {
    EXPECT_NEAR(DewPoint(50.0f, 20.0f), 9.27f, 0.05f);
    EXPECT_NEAR(DewPoint(100.0f, 15.0f), 15.0f, 0.01f); // saturated air: dew point = temperature
    EXPECT_FALSE(std::isfinite(DewPoint(0.0f, 20.0f)));
}

} // namespace
} // namespace velmora
