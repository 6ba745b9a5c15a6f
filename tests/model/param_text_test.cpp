#include "model/param_text.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <vector>

namespace velmora {
namespace {

std::string Text(const ParamBlock& b, int kind, ParamRow row) {
    ParamText t;
    FormatParams(&b, kind, t);
    return t[row];
}

TEST(ParamText, NoBlockLeavesEveryTextEmpty) {
    ParamText t;
    t.text[kRowAddress] = "stale";
    FormatParams(nullptr, 8, t);
    for (const auto& text : t.text)
        EXPECT_TRUE(text.empty());
}

TEST(ParamText, CodesAndTheirTexts) {
    struct Case {
        size_t offset;
        uint8_t value;
        ParamRow row;
        const char* text;
    };
    const Case cases[] = {
        {param_offset::address, 255, kRowAddress, ""},
        {param_offset::address, 0, kRowAddress, "0"},
        {param_offset::workLed, 0, kRowWorkLed, "No flash"},
        {param_offset::workLed, 1, kRowWorkLed, "Testing"},
        {param_offset::workLed, 30, kRowWorkLed, "Every 30s"},
        {param_offset::workLed, 15, kRowWorkLed, ""},
        {param_offset::alarmMode, 2, kRowAlarmMode, "Fast flash"},
        {param_offset::alarmMode, 3, kRowAlarmMode, ""},
        {param_offset::startMode, 0, kRowStartMode, "Manual"},
        {param_offset::startMode, 7, kRowStartMode, "Immediately"},
        {param_offset::unitFlags, 0, kRowSampleLevel, "FAST"},
        {param_offset::unitFlags, 2, kRowSampleLevel, "SLOW"},
        {param_offset::humiLowLimit, 0, kRowNoiseLevel, "A"},
        {param_offset::humiLowLimit, 1, kRowNoiseLevel, "C"},
    };
    for (const auto& c : cases) {
        ParamBlock b;
        b.setU8(c.offset, c.value);
        EXPECT_EQ(Text(b, 6, c.row), c.text) << ParamLabel(c.row) << " " << int{c.value};
    }
}

TEST(ParamText, RecordIntervalUnitIsTakenModuloThree) {
    ParamBlock b;
    b.setU8(param_offset::recordInterval, 15);
    for (auto [unit, text] : std::vector<std::pair<uint8_t, const char*>>{
             {0, "15 Sec"}, {1, "15 Min"}, {2, "15 Hour"}, {4, "15 Min"}}) {
        b.setU8(param_offset::intervalUnit, unit);
        EXPECT_EQ(Text(b, 8, kRowRecordInterval), text);
    }
}

TEST(ParamText, AlarmLimits) {
    ParamBlock b;
    b.setU16(param_offset::tempLowLimit, 400);
    b.setU16(param_offset::tempHighLimit, 750);
    b.setU16(param_offset::humiLowLimit, 205);
    b.setU16(param_offset::humiHighLimit, 800);
    b.setU16(param_offset::co2Limit, 1500);
    EXPECT_EQ(Text(b, 8, kRowTempAlarm), "L:0 H:35 \u2103");
    EXPECT_EQ(Text(b, 8, kRowHumiAlarm), "L:20.5 H:80 %RH");
    EXPECT_EQ(Text(b, 8, kRowCo2Alarm), "1500 PPM");
    EXPECT_EQ(Text(b, 6, kRowNoiseAlarm), "L:40 H:75 dB");
    b.setU8(param_offset::unitFlags, 1);
    EXPECT_EQ(Text(b, 8, kRowTempAlarm), "L:32 H:95 \u2109");
    b.setU8(param_offset::unitFlags, 0x21); // pressure bits do not change the temperature unit
    EXPECT_EQ(Text(b, 8, kRowTempAlarm), "L:32 H:95 \u2109");
}

TEST(ParamText, AlarmOccurrencesByKind) {
    ParamBlock b;
    b.setU8(param_offset::alarmLowBits, 3);
    b.setU8(param_offset::alarmHighBits, 4);
    EXPECT_EQ(Text(b, 8, kRowIsTempAlarm), "Low(T) ");
    EXPECT_EQ(Text(b, 8, kRowIsHumiAlarm), "Low(RH) ");
    EXPECT_EQ(Text(b, 8, kRowIsCo2Alarm), "High(CO2) ");

    ParamBlock other;
    other.setU8(param_offset::alarmLowSeen, 1);
    other.setU8(param_offset::alarmHighSeen, 1);
    other.setU8(80, 1);
    EXPECT_EQ(Text(other, 1, kRowIsTempAlarm), "Low(T) High(T) ");
    EXPECT_EQ(Text(other, 1, kRowIsHumiAlarm), "High(RH) ");
    EXPECT_EQ(Text(other, 6, kRowIsNoiseAlarm), "Low(dB) High(dB) ");
    other.setU8(param_offset::alarmHighBits, 4);
    EXPECT_EQ(Text(other, 7, kRowIsCo2Alarm), ""); // only kind 8 has the CO2 occurrence
}

TEST(ParamText, NamesAreCutToTheirCapacity) {
    ParamBlock b;
    const char serial[] = "ABCDEFGHIJ"; // ten bytes, no terminator in the block
    for (size_t i = 0; i < 10; ++i)
        b.setU8(param_offset::serialNumber + i, static_cast<uint8_t>(serial[i]));
    EXPECT_EQ(Text(b, 8, kRowSerialNumber), "ABCDEFGHIJ");

    // "Kühlraum 3": UTF-16 little-endian, eight characters then a terminator.
    const char16_t name[] = u"K\u00fchlraum 3";
    for (size_t i = 0; name[i] != 0; ++i)
        b.setU16(param_offset::testName + 2 * i, name[i]);
    EXPECT_EQ(Text(b, 8, kRowTestName), "K\u00fchlraum 3");
    b.setU8(param_offset::serialNumber + 3, 0);
    EXPECT_EQ(Text(b, 8, kRowSerialNumber), "ABC");
}

TEST(ParamText, TimesAndCounts) {
    setenv("TZ", "UTC", 1);
    tzset();
    ParamBlock b;
    b.setSettingTime(86400 + 3661);
    b.setU16(param_offset::totalRecords, 9144);
    b.setTestRecords(600);
    EXPECT_EQ(Text(b, 8, kRowSettingTime), "02/01/1970 01:01:01");
    EXPECT_EQ(Text(b, 8, kRowStartTime), ""); // no recording: startTime 0 shows no date
    EXPECT_EQ(Text(b, 8, kRowTotalRecords), "9144");
    EXPECT_EQ(Text(b, 8, kRowTestRecords), "600");
    b.setU32(param_offset::startTime, 86400);
    EXPECT_EQ(Text(b, 8, kRowStartTime), "02/01/1970 00:00:00");
}

TEST(ParamText, FlowParametersOnlyForKind5) {
    ParamBlock b;
    b.setU16(param_offset::flowParam1, 1250);
    b.setU16(param_offset::flowParam2Low, 5);
    b.setU16(param_offset::flowParam3Low, 2000);
    EXPECT_EQ(Text(b, 5, kRowFlowParam1), "1.25");
    EXPECT_EQ(Text(b, 5, kRowFlowParam2), "0.0005");
    EXPECT_EQ(Text(b, 5, kRowFlowParam3), "2");
    EXPECT_EQ(Text(b, 4, kRowFlowParam1), "");
}

TEST(ParamText, RowsByKind) {
    auto labels = [](int kind) {
        std::vector<std::string> out;
        for (int row : ParamRowsForKind(kind))
            out.emplace_back(ParamLabel(static_cast<size_t>(row)));
        return out;
    };
    const auto k6 = labels(6);
    EXPECT_EQ(k6.size(), 13u);
    for (const char* l : {"Noise Alarm", "Sample Level", "Noise Level", "Is Noise Alarm"})
        EXPECT_NE(std::find(k6.begin(), k6.end(), l), k6.end()) << l;
    EXPECT_EQ(std::find(k6.begin(), k6.end(), "Work LED"), k6.end());
    const auto k1 = labels(1);
    EXPECT_EQ(k1.size(), 15u);
    EXPECT_NE(std::find(k1.begin(), k1.end(), "Work LED"), k1.end());
    EXPECT_NE(std::find(k1.begin(), k1.end(), "Alarm Mode"), k1.end());
    EXPECT_EQ(labels(8).back(), "Is CO2 Alarm");
    EXPECT_EQ(labels(5).back(), "Flow Param3");
    EXPECT_TRUE(labels(0).empty());
    EXPECT_EQ(labels(12), k1);
}

TEST(ParamText, ModelCaption) {
    EXPECT_EQ(ModelCaption(0), "");
    EXPECT_EQ(ModelCaption(8), "Meter");
    EXPECT_EQ(ModelCaption(1), "Meter");
    EXPECT_EQ(ModelCaption(9), "");
}

} // namespace
} // namespace velmora
