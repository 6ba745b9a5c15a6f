#include "model/param_form.h"

#include "support/recording_messages.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace velmora {
namespace {

const char* const kC = "\u2103";
const char* const kF = "\u2109";
constexpr int kKind = 8;

using RecordingPort = testing::RecordingMessages;

std::vector<std::string> ValueColumn(const ParamForm& form) {
    std::vector<std::string> values;
    for (int row = 0; row < kParamFormRows; ++row)
        values.push_back(form.ParamCell(row, kValueColumn));
    return values;
}

TEST(ParamForm, ABlockNeverWrittenOpensWithTheDefaults) {
    ParamBlock block;
    block.setU8(param_offset::address, 9); // settingTime 0: not read from an instrument
    ParamForm form(kKind);
    form.startModeChoice = kStartModeImmediately;
    form.Open(block);
    EXPECT_EQ(ValueColumn(form), (std::vector<std::string>{"1", "", "", "100", "5", "Sec", kC,
                                                           "hPa", "0", "70", "10", "95", "4000"}));
    EXPECT_EQ(form.startModeChoice, kStartModeManual);
    EXPECT_EQ(form.CalibrationCell(kCalTemperature, kSensorColumn), "30");
    EXPECT_EQ(form.CalibrationCell(kCalPressure, kRealColumn), "1000");
    EXPECT_EQ(block, DefaultParamBlock());
    EXPECT_EQ(form.CollectBlock(), DefaultParamBlock());
}

TEST(ParamForm, ShowBlockTexts) {
    struct Case {
        size_t offset;
        int width;
        uint16_t value;
        int row;
        int column;
        std::string text;
    };
    const Case cases[] = {
        {param_offset::address, 1, 0, kFormAddress, kValueColumn, "1"},
        {param_offset::address, 1, 255, kFormAddress, kValueColumn, "254"},
        {param_offset::address, 1, 17, kFormAddress, kValueColumn, "17"},
        {param_offset::totalRecords, 2, 20000, kFormTotalRecords, kValueColumn, "9144"},
        {param_offset::totalRecords, 2, 0, kFormTotalRecords, kValueColumn, "1"},
        {param_offset::recordInterval, 1, 0, kFormRecordInterval, kValueColumn, "0"},
        {param_offset::intervalUnit, 1, 4, kFormIntervalUnit, kValueColumn, "Min"},
        {param_offset::unitFlags, 1, 0x21, kFormTemperatureUnit, kValueColumn, kF},
        {param_offset::unitFlags, 1, 0x21, kFormPressUnit, kValueColumn, "inHg"},
        {param_offset::unitFlags, 1, 0x21, kFormTempAlarmLow, kDescriptionColumn, kF},
        {param_offset::unitFlags, 1, 0x30, kFormTempAlarmHigh, kDescriptionColumn, kC},
        {param_offset::unitFlags, 1, 0x30, kFormPressUnit, kValueColumn, "PSI"},
        {param_offset::tempLowLimit, 2, 0, kFormTempAlarmLow, kValueColumn, "-40"},
        {param_offset::tempHighLimit, 2, 755, kFormTempAlarmHigh, kValueColumn, "35.5"},
        {param_offset::humiLowLimit, 2, 105, kFormHumiAlarmLow, kValueColumn, "10.5"},
        {param_offset::co2Limit, 2, 65535, kFormCo2Alarm, kValueColumn, "65535"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "offset " << c.offset << " value " << c.value);
        ParamBlock block;
        if (c.width == 1)
            block.setU8(c.offset, static_cast<uint8_t>(c.value));
        else
            block.setU16(c.offset, c.value);
        ParamForm form(kKind);
        form.ShowBlock(block, ShowPart::Both);
        EXPECT_EQ(form.ParamCell(c.row, c.column), c.text);
    }
}

TEST(ParamForm, FahrenheitBlockShowsItsAlarmsInFahrenheit) {
    ParamBlock block;
    block.setU8(param_offset::unitFlags, 1);
    block.setU16(param_offset::tempLowLimit, 400);
    block.setU16(param_offset::tempHighLimit, 1300);
    ParamForm form(kKind);
    form.ShowBlock(block, ShowPart::Both);
    EXPECT_EQ(form.ParamCell(kFormTempAlarmLow, kValueColumn), "32");
    EXPECT_EQ(form.ParamCell(kFormTempAlarmHigh, kValueColumn), "194");
}

TEST(ParamForm, ShowPartsTouchOnlyTheirRows) {
    ParamBlock block = DefaultParamBlock();
    block.setU8(param_offset::startMode, 1);
    block.setCalibration(0, 65535);
    block.setCalibration(2, 65535);
    ParamForm form(kKind);
    form.ShowBlock(block, ShowPart::Calibration);
    EXPECT_EQ(form.ParamCell(kFormAddress, kValueColumn), "");
    EXPECT_EQ(form.startModeChoice, kStartModeManual);
    EXPECT_EQ(form.CalibrationCell(kCalTemperature, kSensorColumn), "6513.5");
    EXPECT_EQ(form.CalibrationCell(kCalHumidity, kSensorColumn), "6553.5");
    form.ShowBlock(block, ShowPart::Parameters);
    EXPECT_EQ(form.ParamCell(kFormAddress, kValueColumn), "1");
    EXPECT_EQ(form.startModeChoice, kStartModeImmediately);
}

// One cell typed into a form that shows the defaults, then collected.
struct CollectCase {
    const char* label;
    int row;
    const char* text;
    size_t offset;
    int width;
    int expected;
    bool calibration = false;
    int column = kValueColumn;
};

int FieldOf(const ParamBlock& b, size_t offset, int width) {
    return width == 1 ? b.u8(offset) : b.u16(offset);
}

TEST(ParamForm, CollectReadsEachCellAsItsRowSays) {
    using namespace param_offset;
    const size_t cal = calibration;
    const CollectCase cases[] = {
        {"address low 8 bits", kFormAddress, "300", address, 1, 44},
        {"address as typed", kFormAddress, " 12 ", address, 1, 12},
        {"records above the largest choice", kFormTotalRecords, "20000", totalRecords, 2, 9144},
        {"records zero", kFormTotalRecords, "0", totalRecords, 2, 1},
        {"records unparsable", kFormTotalRecords, "many", totalRecords, 2, 1},
        {"interval zero", kFormRecordInterval, "0", recordInterval, 1, 1},
        {"interval too large", kFormRecordInterval, "999", recordInterval, 1, 255},
        {"interval unit without case", kFormIntervalUnit, "hour", intervalUnit, 1, 2},
        {"unknown interval unit", kFormIntervalUnit, "Day", intervalUnit, 1, 0},
        {"unknown temperature unit", kFormTemperatureUnit, "K", unitFlags, 1, 0},
        {"pressure unit", kFormPressUnit, "PSI", unitFlags, 1, 0x30},
        {"unknown pressure unit", kFormPressUnit, "mmHg", unitFlags, 1, 0},
        {"temp alarm", kFormTempAlarmLow, "-10", tempLowLimit, 2, 300},
        {"temp alarm rounds", kFormTempAlarmHigh, "35.55", tempHighLimit, 2, 756},
        {"temp alarm unparsable", kFormTempAlarmHigh, "warm", tempHighLimit, 2, 400},
        {"temp alarm below -40 clamps", kFormTempAlarmLow, "-50", tempLowLimit, 2, 0},
        {"temp alarm beyond 16 bits clamps", kFormTempAlarmHigh, "7000", tempHighLimit, 2, 65535},
        {"humidity", kFormHumiAlarmHigh, "95", humiHighLimit, 2, 950},
        {"humidity 10.04", kFormHumiAlarmLow, "10.04", humiLowLimit, 2, 100},
        {"humidity 10.05", kFormHumiAlarmLow, "10.05", humiLowLimit, 2, 101},
        {"humidity negative clamps", kFormHumiAlarmLow, "-5", humiLowLimit, 2, 0},
        {"humidity huge clamps", kFormHumiAlarmHigh, "1e9", humiHighLimit, 2, 65535},
        {"co2", kFormCo2Alarm, "2500", co2Limit, 2, 2500},
        {"co2 unparsable", kFormCo2Alarm, "x", co2Limit, 2, 0},
        {"co2 beyond 16 bits clamps", kFormCo2Alarm, "70000", co2Limit, 2, 65535},
        {"co2 negative clamps", kFormCo2Alarm, "-1", co2Limit, 2, 0},
        {"cal temperature -40", kCalTemperature, "-40", cal, 2, 0, true, kSensorColumn},
        {"cal temperature 30", kCalTemperature, "30", cal + 2, 2, 700, true, kRealColumn},
        {"cal humidity 40.5", kCalHumidity, "40.5", cal + 4, 2, 405, true, kSensorColumn},
        {"cal co2 1800.7", kCalCo2, "1800.7", cal + 8, 2, 1800, true, kSensorColumn},
        {"cal pressure", kCalPressure, "1013", cal + 14, 2, 1013, true, kRealColumn},
        {"cal unparsable", kCalPressure, "?", cal + 12, 2, 0, true, kSensorColumn},
        {"cal temperature below -40 clamps", kCalTemperature, "-41", cal, 2, 0, true,
         kSensorColumn},
        {"cal temperature beyond 16 bits clamps", kCalTemperature, "6600", cal, 2, 65535, true,
         kSensorColumn},
        {"cal co2 beyond 16 bits clamps", kCalCo2, "65536", cal + 10, 2, 65535, true, kRealColumn},
        {"cal humidity negative clamps", kCalHumidity, "-0.1", cal + 6, 2, 0, true, kRealColumn},
    };
    for (const CollectCase& c : cases) {
        SCOPED_TRACE(c.label);
        ParamBlock block;
        ParamForm form(kKind);
        form.OnDefault(block);
        if (c.calibration)
            ASSERT_TRUE(form.SetCalibrationCell(c.row, c.column, c.text));
        else
            ASSERT_TRUE(form.SetParamCell(c.row, c.column, c.text));
        EXPECT_EQ(FieldOf(form.CollectBlock(), c.offset, c.width), c.expected);
    }
}

TEST(ParamForm, TemperatureUnitDecidesHowTheAlarmsAreRead) {
    struct Case {
        const char* unit;
        const char* pressure;
        const char* alarm;
        int raw;
        int unitFlags;
    };
    for (const Case& c : {Case{kF, "hPa", "194", 1300, 0x01}, Case{kF, "inHg", "-40", 0, 0x21},
                          Case{kF, "kPa", "-50", 0, 0x11}, Case{kC, "inHg", "90", 1300, 0x20}}) {
        SCOPED_TRACE(c.alarm);
        ParamBlock block;
        ParamForm form(kKind);
        form.OnDefault(block);
        form.SetParamCell(kFormTemperatureUnit, kValueColumn, c.unit);
        form.SetParamCell(kFormPressUnit, kValueColumn, c.pressure);
        form.SetParamCell(kFormTempAlarmHigh, kValueColumn, c.alarm);
        const ParamBlock out = form.CollectBlock();
        EXPECT_EQ(out.tempHighLimit(), c.raw);
        EXPECT_EQ(out.unitFlags(), c.unitFlags);
    }
}

TEST(ParamForm, SerialNumberAndTestNameTexts) {
    struct Case {
        int row;
        const char* text;
        std::vector<uint16_t> stored; // bytes of the serial number or units of the test name
    };
    const Case cases[] = {
        {kFormSerialNumber, "ABCDEFGHIJKL", {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 'I', 'J'}},
        {kFormSerialNumber, "AB", {'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0}},
        {kFormSerialNumber, "  AB  ", {'A', 'B', 0, 0, 0, 0, 0, 0, 0, 0}},
        {kFormSerialNumber, "\u00e9\u4e2d", {0xE9, 0x2D, 0, 0, 0, 0, 0, 0, 0, 0}},
        {kFormTestName, "Lab \u6e29\u5ea6 1", {'L', 'a', 'b', ' ', 0x6E29, 0x5EA6, ' ', '1', 0, 0}},
        {kFormTestName, "Twelve chars", {'T', 'w', 'e', 'l', 'v', 'e', ' ', 'c', 'h', 'a'}},
        // A character of two units that would not fit whole is left out.
        {kFormTestName, "123456789\U0001F600", {'1', '2', '3', '4', '5', '6', '7', '8', '9', 0}},
        {kFormTestName,
         "12345678\U0001F600",
         {'1', '2', '3', '4', '5', '6', '7', '8', 0xD83D, 0xDE00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ParamForm form(kKind);
        form.SetParamCell(c.row, kValueColumn, c.text);
        const ParamBlock out = form.CollectBlock();
        std::vector<uint16_t> stored;
        for (size_t i = 0; i < 10; ++i)
            stored.push_back(c.row == kFormSerialNumber ? out.serialByte(i) : out.testNameUnit(i));
        EXPECT_EQ(stored, c.stored);
        if (c.row == kFormTestName) {
            // The units are little-endian in the block.
            EXPECT_EQ(out.bytes[param_offset::testName], static_cast<uint8_t>(c.stored[0]));
        }
    }
}

TEST(ParamForm, CollectStartsFromAZeroedBlockAndRoundTripsWhatItShows) {
    ParamBlock read = DefaultParamBlock();
    read.setU8(param_offset::address, 7);
    for (size_t i = 0; i < 4; ++i)
        read.setU8(param_offset::serialNumber + i, static_cast<uint8_t>("S-12"[i]));
    read.setU16(param_offset::testName, 'T');
    read.setU16(param_offset::totalRecords, 5000);
    read.setU8(param_offset::recordInterval, 30);
    read.setU8(param_offset::intervalUnit, 2);
    read.setU8(param_offset::unitFlags, 0x31);
    read.setU16(param_offset::tempLowLimit, 123);
    read.setU16(param_offset::tempHighLimit, 987);
    read.setU16(param_offset::humiLowLimit, 55);
    read.setU16(param_offset::co2Limit, 1234);
    read.setCalibration(1, 713);
    read.setCalibration(6, 1010);
    read.setU8(param_offset::startMode, 3);
    ParamBlock expected = read;
    // Fields the form does not show are written as 0.
    read.setU16(param_offset::timeAuxWord, 0xBEEF);
    read.setU8(param_offset::workLed, 10);
    read.setU8(param_offset::alarmMode, 2);
    read.setSettingTime(0x12345678);
    read.setU32(param_offset::startTime, 0x01020304);
    read.setTestRecords(77);
    read.setU8(param_offset::alarmLowBits, 3);
    read.setU8(31, 0xAA);
    expected.setU8(param_offset::startMode, 1);

    ParamForm form(kKind);
    form.Open(read);
    EXPECT_EQ(form.ParamCell(kFormTempAlarmLow, kValueColumn), "-17.9"); // -27.7 C in F
    const ParamBlock out = form.CollectBlock();
    EXPECT_EQ(out, expected);

    form.startModeChoice = kStartModeNone;
    EXPECT_EQ(form.CollectBlock().startMode(), 0);
}

TEST(ParamForm, TotalRecordsEditIsClampedToTheKindsLargestChoice) {
    struct Case {
        int kind;
        const char* typed;
        const char* shown;
    };
    for (const Case& c :
         {Case{8, "20000", "9144"}, Case{8, "0", "1"}, Case{8, "-3", "1"}, Case{8, "abc", "1"},
          Case{8, " 500x", "500"}, Case{3, "40000", "32512"}, Case{1, "21001", "21000"},
          Case{4, "20000", "12700"}, Case{5, "20000", "14224"}, Case{6, "20000", "20000"}}) {
        SCOPED_TRACE(::testing::Message() << "kind " << c.kind << " " << c.typed);
        RecordingPort port;
        ParamForm form(c.kind);
        form.SetParamCell(kFormTotalRecords, kValueColumn, c.typed);
        form.OnCellEdited(kFormTotalRecords, kValueColumn, port);
        EXPECT_EQ(form.ParamCell(kFormTotalRecords, kValueColumn), c.shown);
        EXPECT_TRUE(port.messages.empty());
    }
    EXPECT_EQ(TotalRecordsChoices(8).size(), 9u);
    EXPECT_EQ(TotalRecordsChoices(2).front(), 20);
}

TEST(ParamForm, TemperatureUnitChangeChecksTheAlarmsInTheNewUnit) {
    const std::string celsiusRange = "The temperature alarm value range should be between -40-90!";
    const std::string fahrenheitRange =
        "The temperature alarm value range should be between -40-194!";
    struct Case {
        const char* label;
        const char* unit;
        const char* low;
        const char* high;
        std::vector<std::string> messages;
        const char* sign; // column 2 of rows 8 and 9 afterwards
    };
    const Case cases[] = {
        {"low fails, high not checked", kC, "100", "500", {celsiusRange}, kC},
        {"low passes, high fails", kC, "-40", "90.1", {celsiusRange}, kC},
        {"both at the ends", kC, "-40", "90", {}, kC},
        {"fahrenheit allows 194", kF, "32", "194", {}, kF},
        {"fahrenheit high fails", kF, "32", "195", {fahrenheitRange}, kF},
        {"unparsable reads as 0", kF, "cold", "", {}, kF},
        {"unknown unit does nothing", "K", "999", "999", {}, kC},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RecordingPort port;
        ParamForm form(kKind);
        ParamBlock block;
        form.OnDefault(block);
        form.SetParamCell(kFormTempAlarmLow, kValueColumn, c.low);
        form.SetParamCell(kFormTempAlarmHigh, kValueColumn, c.high);
        form.SetParamCell(kFormTemperatureUnit, kValueColumn, c.unit);
        form.OnCellEdited(kFormTemperatureUnit, kValueColumn, port);
        std::vector<std::string> texts;
        for (const auto& [kind, text] : port.messages) {
            EXPECT_EQ(kind, MessageKind::Information);
            texts.push_back(text);
        }
        EXPECT_EQ(texts, c.messages);
        EXPECT_EQ(form.ParamCell(kFormTempAlarmLow, kDescriptionColumn), c.sign);
        EXPECT_EQ(form.ParamCell(kFormTempAlarmHigh, kDescriptionColumn), c.sign);
        // The numbers are not converted.
        EXPECT_EQ(form.ParamCell(kFormTempAlarmLow, kValueColumn), c.low);
    }
}

TEST(ParamForm, EditsOfOtherCellsChangeNothing) {
    RecordingPort port;
    ParamForm form(kKind);
    ParamBlock block;
    form.OnDefault(block);
    form.SetParamCell(kFormRecordInterval, kValueColumn, "0");
    form.SetParamCell(kFormTempAlarmLow, kValueColumn, "-99");
    form.OnCellEdited(kFormRecordInterval, kValueColumn, port);
    form.OnCellEdited(kFormTempAlarmLow, kValueColumn, port);
    form.OnCellEdited(kFormTotalRecords, kDescriptionColumn, port);
    form.SetParamCell(kFormTotalRecords, kValueColumn, "20000");
    form.OnCellEdited(kFormTotalRecords, kLabelColumn, port);
    EXPECT_EQ(form.ParamCell(kFormRecordInterval, kValueColumn), "0");
    EXPECT_EQ(form.ParamCell(kFormTotalRecords, kValueColumn), "20000");
    EXPECT_TRUE(port.messages.empty());
}

void SetStatusU16(StatusBlock& s, size_t offset, uint16_t v) {
    s.bytes[offset] = static_cast<uint8_t>(v & 0xFF);
    s.bytes[offset + 1] = static_cast<uint8_t>(v >> 8);
}

TEST(ParamForm, ReadSensorScalesTheLastReadingByTheActivePair) {
    ParamBlock active = DefaultParamBlock(); // temperature 700/700: factor 1
    active.setCalibration(2, 400);           // humidity sensor 40.0
    active.setCalibration(3, 500);           // humidity real 50.0: factor 0.8
    active.setCalibration(4, 0);             // CO2 sensor 0: factor 1
    active.setCalibration(5, 900);
    active.setCalibration(6, 1000); // pressure pair 1000/1000: equal, factor 1
    StatusBlock status;
    SetStatusU16(status, status_offset::temperature, 650);
    SetStatusU16(status, status_offset::humidity, 450);
    SetStatusU16(status, status_offset::co2, 812);
    SetStatusU16(status, status_offset::pressure, 1013);

    struct Case {
        int selector;
        std::vector<std::string> sensor;
    };
    const Case cases[] = {
        {kSelectorAll, {"25.0", "36.0", "812.0", "1013.0"}},
        {3, {"30", "40", "812.0", "1000"}},
        {1, {"25.0", "40", "1800", "1000"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.selector);
        ParamBlock block;
        ParamForm form(kKind);
        form.OnDefault(block);
        form.SetCalibrationCell(kCalHumidity, kRealColumn, "41");
        form.calibrationSelector = c.selector;
        form.OnReadSensor(active, status);
        std::vector<std::string> sensor;
        for (int row = 0; row < kCalibrationRows; ++row)
            sensor.push_back(form.CalibrationCell(row, kSensorColumn));
        EXPECT_EQ(sensor, c.sensor);
        EXPECT_EQ(form.CalibrationCell(kCalHumidity, kRealColumn), "41");
        EXPECT_EQ(block, DefaultParamBlock());
    }
}

TEST(ParamForm, ReadSensorBeforeAnyStatusShowsTheZeroReadings) {
    ParamForm form(kKind);
    form.OnReadSensor(DefaultParamBlock(), StatusBlock{});
    EXPECT_EQ(form.CalibrationCell(kCalTemperature, kSensorColumn), "-40.0");
    EXPECT_EQ(form.CalibrationCell(kCalHumidity, kSensorColumn), "0.0");
    EXPECT_EQ(form.CalibrationCell(kCalPressure, kSensorColumn), "0.0");
}

TEST(ParamForm, DefaultCalibrationKeepsTheEditedParameters) {
    RecordingPort port;
    ParamBlock block = DefaultParamBlock();
    block.setSettingTime(1);
    block.setCalibration(0, 123);
    ParamForm form(kKind);
    form.Open(block);
    form.SetParamCell(kFormTotalRecords, kValueColumn, "2000");
    form.OnCellEdited(kFormTotalRecords, kValueColumn, port);
    form.startModeChoice = kStartModeImmediately;
    form.SetCalibrationCell(kCalCo2, kSensorColumn, "5");
    form.OnDefaultCalibration(block);
    EXPECT_EQ(form.ParamCell(kFormTotalRecords, kValueColumn), "2000");
    EXPECT_EQ(form.startModeChoice, kStartModeImmediately);
    EXPECT_EQ(form.CalibrationCell(kCalCo2, kSensorColumn), "1800");
    EXPECT_EQ(form.CalibrationCell(kCalTemperature, kSensorColumn), "30");
    EXPECT_EQ(block.calibration(0), 700);
    const ParamBlock out = form.CollectBlock();
    EXPECT_EQ(out.totalRecords(), 2000);
    EXPECT_EQ(out.startMode(), 1);
}

} // namespace
} // namespace velmora

namespace velmora {
namespace {

TEST(ParamForm, WouldEraseRecordingOnlyWhenAnImmediateStartMeetsHeldRecords) {
    const struct {
        uint8_t startMode;
        uint16_t held;
        int erased;
    } cases[] = {{1, 300, 300}, {1, 0, 0}, {0, 300, 0}, {0, 0, 0}, {1, 65535, 65535}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.startMode) << " " << c.held);
        ParamBlock block = DefaultParamBlock();
        block.setU8(param_offset::startMode, c.startMode);
        StatusBlock status;
        status.bytes[status_offset::records] = static_cast<uint8_t>(c.held & 0xFF);
        status.bytes[status_offset::records + 1] = static_cast<uint8_t>(c.held >> 8);
        ASSERT_EQ(status.records(), c.held);
        EXPECT_EQ(WouldEraseRecording(block, status), c.erased);
    }
}

} // namespace
} // namespace velmora
