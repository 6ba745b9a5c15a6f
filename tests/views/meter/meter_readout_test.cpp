// The meter face: which texts go where, the base and alarm colours, the status-code face,
// the unit signs and the items only kind 8 writes.
#include "views/meter/meter_readout.h"

#include <gtest/gtest.h>
#include <string>

namespace velmora {
namespace {

constexpr MeterLinkState kLive{true, true};

ReadingText NormalReading() {
    ReadingText t;
    t.clockText = "15/12/2026 10:20:30";
    t.recordsText = "1234";
    t.temperatureText = "23.5";
    t.humidityText = "45.0";
    t.pressureText = "1013.2";
    t.co2Text = "812";
    t.tempLowText = "0";
    t.tempHighText = "35";
    t.humiLowText = "20";
    t.humiHighText = "80";
    t.co2LimitText = "1000";
    t.statusCodeText = "0";
    return t;
}

class MeterReadoutTest : public ::testing::Test {
protected:
    MeterReadoutTest() { ConfigureMeterReadout(grid, RgbColour(240, 240, 240)); }

    std::string Text(int item) const { return MeterItemText(grid, item); }
    ColourRef Colour(int item) const { return MeterItemColour(grid, item); }

    ResultGrid grid;
};

TEST_F(MeterReadoutTest, NormalReadingOfKind8FillsEveryItem) {
    RefreshReadout(grid, NormalReading(), 8, kLive);
    EXPECT_EQ(Text(kItemTime), "15/12/2026 10:20:30");
    EXPECT_EQ(Text(kItemRecords), "Rec:1234");
    EXPECT_EQ(Text(kItemCo2Label), "CO2");
    EXPECT_EQ(Text(kItemCo2), "812");
    EXPECT_EQ(Text(kItemCo2Unit), "PPM");
    EXPECT_EQ(Text(kItemTemperature), "23.5 ℃");
    EXPECT_EQ(Text(kItemHumidity), "45.0 %RH");
    EXPECT_EQ(Text(kItemPressure), "1013.2 hPa");
    // Items sit in their cells with their fonts and alignment.
    EXPECT_EQ(grid.Cell(1, 1)->font, kMeterDigitsFont);
    EXPECT_EQ(grid.Cell(0, 0)->format, kFormatLeft);
    EXPECT_EQ(grid.Cell(3, 4)->font, kMeterValueFont);
    EXPECT_EQ(grid.Cell(3, 4)->format, kFormatCentred);
}

// A status code other than exactly "0" replaces the digits and blanks all but the time.
TEST_F(MeterReadoutTest, StatusCodeReplacesTheReading) {
    struct Case {
        const char* code;
        bool codeFace;
    };
    for (const Case& c : {Case{"0", false}, Case{"", false}, Case{"3", true}, Case{"00", true},
                          Case{"255", true}}) {
        SCOPED_TRACE(c.code);
        RefreshReadout(grid, NormalReading(), 8, kLive); // a full face first
        ReadingText t = NormalReading();
        t.clockText = "16/12/2026 01:02:03";
        t.statusCodeText = c.code;
        RefreshReadout(grid, t, 8, kLive);
        EXPECT_EQ(Text(kItemTime), "16/12/2026 01:02:03");
        if (c.codeFace) {
            EXPECT_EQ(Text(kItemCo2), c.code);
            for (int item : {kItemRecords, kItemCo2Label, kItemCo2Unit, kItemTemperature,
                             kItemHumidity, kItemPressure})
                EXPECT_EQ(Text(item), "") << item;
        } else {
            EXPECT_EQ(Text(kItemCo2), "812");
            EXPECT_EQ(Text(kItemTemperature), "23.5 ℃");
        }
    }
}

// The base colour of every item follows the link; a refresh after the instrument is gone
// (disconnected, or its last query failed) keeps the last values and dims them.
TEST_F(MeterReadoutTest, BaseColourFollowsTheLinkState) {
    struct Case {
        MeterLinkState link;
        ColourRef colour;
    };
    const ColourRef dim = RgbColour(100, 120, 60);
    for (const Case& c :
         {Case{{true, true, true}, kMeterLive}, Case{{true, false, true}, RgbColour(60, 80, 60)},
          Case{{false, true, true}, dim}, Case{{false, false, true}, dim},
          Case{{true, true, false}, dim}, Case{{true, false, false}, dim}}) {
        SCOPED_TRACE(testing::Message()
                     << c.link.connected << c.link.autoRefresh << c.link.readingLive);
        RefreshReadout(grid, NormalReading(), 8, c.link);
        for (int item = 0; item < kMeterItemCount; ++item)
            EXPECT_EQ(Colour(item), c.colour) << item;
        EXPECT_EQ(Text(kItemCo2), "812");
    }
}

struct AlarmCase {
    const char* name;
    bool lowText, lowAlarm, highText, highAlarm;
    ColourRef expected;
};
const AlarmCase kAlarmCases[] = {
    {"inside", true, false, true, false, kMeterLive},
    {"low", true, true, true, false, RgbColour(100, 100, 0)},
    {"high", true, false, true, true, RgbColour(255, 0, 0)},
    {"both, red wins", true, true, true, true, RgbColour(255, 0, 0)},
    {"low flag without a low limit", false, true, true, false, kMeterLive},
    {"high flag without a high limit", true, true, false, true, RgbColour(100, 100, 0)},
};

TEST_F(MeterReadoutTest, TemperatureAndHumidityAlarmColours) {
    for (const AlarmCase& c : kAlarmCases) {
        SCOPED_TRACE(c.name);
        ReadingText t = NormalReading();
        // Whole strings assigned: a conditional literal assigned to a std::string makes GCC 12
        // at -O3 warn falsely (-Wrestrict, GCC bug 105329).
        t.tempLowText = c.lowText ? std::string("0") : std::string();
        t.tempHighText = c.highText ? std::string("35") : std::string();
        t.tempLowAlarm = c.lowAlarm;
        t.tempHighAlarm = c.highAlarm;
        RefreshReadout(grid, t, 8, kLive);
        EXPECT_EQ(Colour(kItemTemperature), c.expected);
        EXPECT_EQ(Colour(kItemHumidity), kMeterLive);

        t = NormalReading();
        t.humiLowText = c.lowText ? std::string("20") : std::string();
        t.humiHighText = c.highText ? std::string("80") : std::string();
        t.humiLowAlarm = c.lowAlarm;
        t.humiHighAlarm = c.highAlarm;
        RefreshReadout(grid, t, 8, kLive);
        EXPECT_EQ(Colour(kItemHumidity), c.expected);
        EXPECT_EQ(Colour(kItemTemperature), kMeterLive);
    }
}

// Kind 6 colours the first value item by the noise limits and ignores the temperature ones.
TEST_F(MeterReadoutTest, Kind6UsesTheNoiseLimits) {
    for (const AlarmCase& c : kAlarmCases) {
        SCOPED_TRACE(c.name);
        ReadingText t = NormalReading();
        t.tempLowAlarm = 1;
        t.tempHighAlarm = 1;
        t.noiseLowText = c.lowText ? std::string("30") : std::string();
        t.noiseHighText = c.highText ? std::string("90") : std::string();
        t.noiseLowAlarm = c.lowAlarm;
        t.noiseHighAlarm = c.highAlarm;
        RefreshReadout(grid, t, 6, kLive);
        EXPECT_EQ(Colour(kItemTemperature), c.expected);
    }
}

TEST_F(MeterReadoutTest, Co2AlarmNeedsALimit) {
    ReadingText t = NormalReading();
    t.co2Alarm = 1;
    RefreshReadout(grid, t, 8, kLive);
    EXPECT_EQ(Colour(kItemCo2), RgbColour(255, 0, 0));
    EXPECT_EQ(Colour(kItemPressure), kMeterLive);
    t.co2LimitText = "";
    RefreshReadout(grid, t, 8, kLive);
    EXPECT_EQ(Colour(kItemCo2), kMeterLive);
}

TEST_F(MeterReadoutTest, UnitSignsFromTheUnitByte) {
    struct Case {
        uint8_t unitByte;
        const char* temperature;
        const char* pressure;
    };
    for (const Case& c : {Case{0x00, "23.5 ℃", "1013.2 hPa"}, Case{0x01, "23.5 ℉", "1013.2 hPa"},
                          Case{0x11, "23.5 ℉", "1013.2 kPa"}, Case{0x20, "23.5 ℃", "1013.2 inHg"},
                          Case{0x32, "23.5 ℃", "1013.2 PSI"}, Case{0xF1, "23.5 ℉", "1013.2 PSI"},
                          Case{0xC0, "23.5 ℃", "1013.2 hPa"}}) {
        SCOPED_TRACE(static_cast<int>(c.unitByte));
        ReadingText t = NormalReading();
        t.unitByte = c.unitByte;
        RefreshReadout(grid, t, 8, kLive);
        EXPECT_EQ(Text(kItemTemperature), c.temperature);
        EXPECT_EQ(Text(kItemPressure), c.pressure);
    }
}

// CO2 and pressure are written for kind 8 only; other kinds leave those items as they were.
TEST_F(MeterReadoutTest, OnlyKind8WritesCo2AndPressure) {
    for (int kind : {1, 2, 5, 6, 7}) {
        SCOPED_TRACE(kind);
        ResultGrid fresh;
        ConfigureMeterReadout(fresh, RgbColour(240, 240, 240));
        ReadingText t = NormalReading();
        t.co2Alarm = 1;
        RefreshReadout(fresh, t, kind, kLive);
        for (int item : {kItemCo2Label, kItemCo2, kItemCo2Unit, kItemPressure})
            EXPECT_EQ(MeterItemText(fresh, item), "") << item;
        EXPECT_EQ(MeterItemColour(fresh, kItemCo2), kMeterLive);
        EXPECT_EQ(MeterItemText(fresh, kItemTemperature), "23.5 ℃");

        RefreshReadout(grid, NormalReading(), 8, kLive);
        t.co2Text = "999";
        RefreshReadout(grid, t, kind, kLive);
        EXPECT_EQ(Text(kItemCo2), "812");
        EXPECT_EQ(Text(kItemPressure), "1013.2 hPa");
    }
}

TEST_F(MeterReadoutTest, ItemsOutsideTheCellsInUseAreNotWritten) {
    grid.rows = 2; // the bottom row is no longer in use
    RefreshReadout(grid, NormalReading(), 8, kLive);
    EXPECT_EQ(grid.Cell(3, 0)->text, "");
    EXPECT_EQ(grid.Cell(1, 1)->text, "812");
}

} // namespace
} // namespace velmora
