/*
 * Turns a parameter block into display strings and selects which of them a device kind lists.
 * FormatParams empties the record, fills the texts the block provides whether or not the kind
 * lists their rows, and finally cuts each text to its capacity. A view then walks ParamRowsForKind
 * and uses each number both for ParamLabel and for the ParamText record. That shared index is what
 * ties the tables together, so the enum, kRows and the row lists have to change as one. Nothing is
 * kept between calls.
 */
#include "param_text.h"

#include "device_kind.h"
#include "text_util.h"
#include "value_format.h"
#include "wall_clock.h"

namespace velmora {

namespace {

struct RowInfo {
    std::string_view label;
    size_t capacity;
};

// Entry i belongs to the ParamRow of value i. Capacities count a terminator, so the 4 of "Address"
// leaves three characters, enough for 254.
constexpr std::array<RowInfo, kParamRowCount> kRows{{
    {"Address", 4},         {"Serial Number", 11},      {"Test Name", 11},
    {"Setting Time", 21},   {"Total Records", 10},      {"Record Interval", 20},
    {"Work LED", 12},       {"Immediately/Manual", 15}, {"Temperature Alarm", 30},
    {"Humidity Alarm", 30}, {"Noise Alarm", 30},        {"CO2 Alarm", 30},
    {"Alarm Mode", 15},     {"Sample Level", 10},       {"Noise Level", 10},
    {"Start Time", 21},     {"Test Records", 10},       {"Is TEMP Alarm", 20},
    {"Is HUMI Alarm", 20},  {"Is Noise Alarm", 20},     {"Is CO2 Alarm", 20},
    {"Flow Param1", 20},    {"Flow Param2", 20},        {"Flow Param3", 20},
}};

// The numbers here are ParamRow values. Kind 6, for example, leaves out the temperature and
// humidity alarm rows 8 and 9 and lists the noise rows 10, 13, 14 and 19 instead.
constexpr int kRowsKind2And4[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 18};
constexpr int kRowsKind3[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 12, 15, 16, 17};
constexpr int kRowsKind5[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 15, 16, 17, 18, 21, 22, 23};
constexpr int kRowsKind6[] = {0, 1, 2, 3, 4, 5, 7, 10, 13, 14, 15, 16, 19};
constexpr int kRowsKind7And8[] = {0, 1, 2, 3, 4, 5, 7, 8, 9, 11, 15, 16, 17, 18, 20};
constexpr int kRowsOther[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 15, 16, 17, 18};

// A code outside the listed ones gives an empty text, so the row shows blank instead of a
// misleading setting. The grouped codes are printed as their own number of seconds: 30 becomes
// "Every 30s".
std::string WorkLedText(uint8_t code) {
    switch (code) {
    case 0:
        return "No flash";
    case 1:
        return "Testing";
    case 5:
    case 10:
    case 20:
    case 30:
    case 60:
        return FormatText("Every %ds", code);
    default:
        return {};
    }
}

std::string AlarmModeText(uint8_t mode) {
    switch (mode) {
    case 0:
        return "No flash";
    case 1:
        return "Slow flash";
    case 2:
        return "Fast flash";
    default:
        return {};
    }
}

} // namespace

std::string_view ParamLabel(size_t index) {
    return index < kParamRowCount ? kRows[index].label : std::string_view{};
}

size_t ParamTextCapacity(size_t index) {
    return index < kParamRowCount ? kRows[index].capacity : 0;
}

// Kind 1 and every number outside 0 to 8 share the default list, so an unknown kind still shows
// rows although ModelCaption may give it no name.
std::span<const int> ParamRowsForKind(int kind) {
    switch (kind) {
    case 0:
        return {};
    case 2:
    case 4:
        return kRowsKind2And4;
    case 3:
        return kRowsKind3;
    case 5:
        return kRowsKind5;
    case 6:
        return kRowsKind6;
    case 7:
    case 8:
        return kRowsKind7And8;
    default:
        return kRowsOther;
    }
}

std::string_view ModelCaption(int kind) {
    return IsValidKind(kind) ? std::string_view{"Meter"} : std::string_view{};
}

void FormatParams(const ParamBlock* block, int kind, ParamText& out) {
    // Needed even with a block: the address, start time, CO2 flag and flow rows are assigned only
    // under conditions, and a reused record would otherwise keep the previous block's text there.
    for (auto& t : out.text)
        t.clear();
    if (block == nullptr)
        return;
    const ParamBlock& b = *block;
    auto& t = out.text;

    if (b.address() != 255)
        t[kRowAddress] = FormatText("%d", b.address());
    t[kRowSerialNumber] = SerialNumberText(b);
    t[kRowTestName] = TestNameText(b);
    t[kRowTotalRecords] = FormatText("%d", b.totalRecords());
    t[kRowTestRecords] = FormatText("%d", b.testRecords());
    static constexpr const char* kIntervalUnits[] = {"Sec", "Min", "Hour"};
    // The remainder keeps the index within the three names; a stored unit of 4 reads as "Min".
    t[kRowRecordInterval] =
        FormatText("%d %s", b.recordInterval(), kIntervalUnits[b.intervalUnit() % 3]);
    t[kRowWorkLed] = WorkLedText(b.workLed());

    const bool fahrenheit = IsFahrenheit(b.unitFlags());
    t[kRowTempAlarm] = FormatText(
        "L:%s H:%s %s", FormatTrimmed(DecodeTemperature(b.tempLowLimit(), fahrenheit)).c_str(),
        FormatTrimmed(DecodeTemperature(b.tempHighLimit(), fahrenheit)).c_str(),
        std::string(TemperatureUnitText(fahrenheit)).c_str());
    t[kRowHumiAlarm] = FormatText("L:%s H:%s %s", FormatTrimmed(b.humiLowLimit() / 10.0).c_str(),
                                  FormatTrimmed(b.humiHighLimit() / 10.0).c_str(), "%RH");
    // Noise limits come from the same two fields as the temperature limits, here taken as tenths
    // and rounded: a raw 655 shows as 66.
    t[kRowNoiseAlarm] = FormatText("L:%d H:%d dB", TruncRound(b.tempLowLimit() / 10.0),
                                   TruncRound(b.tempHighLimit() / 10.0));
    t[kRowSampleLevel] = b.unitFlags() == 0 ? "FAST" : "SLOW";
    // One character built as such: assigning a one-letter literal here trips GCC 12's false
    // -Wrestrict on std::string at -O3 (the copy it inlines cannot overlap).
    t[kRowNoiseLevel] = std::string(1, b.u8(param_offset::humiLowLimit) == 0 ? 'A' : 'C');
    t[kRowCo2Alarm] = FormatText("%d %s", b.co2Limit(), "PPM");
    t[kRowAlarmMode] = AlarmModeText(b.alarmMode());
    t[kRowSettingTime] = FormatInstrumentTime(b.settingTime(), kind);
    if (b.startTime() != 0)
        t[kRowStartTime] = FormatInstrumentTime(b.startTime(), kind);
    t[kRowStartMode] = b.startMode() != 0 ? "Immediately" : "Manual";

    // Kind 8 packs its alarm flags as bits: bit 0 temperature, bit 1 humidity, bit 2 CO2 (high
    // side only). High bits of 0x05 therefore give "High(T) " and "High(CO2) ". Other kinds use a
    // separate field for each flag, where any value but 0 counts as set.
    const bool lowT = kind == 8 ? (b.alarmLowBits() & 0x01) != 0 : b.alarmLowSeen() != 0;
    const bool highT = kind == 8 ? (b.alarmHighBits() & 0x01) != 0 : b.alarmHighSeen() != 0;
    t[kRowIsTempAlarm] = std::string(lowT ? "Low(T) " : "") + (highT ? "High(T) " : "");
    const bool lowH = kind == 8 ? (b.alarmLowBits() & 0x02) != 0 : b.u8(79) != 0;
    const bool highH = kind == 8 ? (b.alarmHighBits() & 0x02) != 0 : b.u8(80) != 0;
    t[kRowIsHumiAlarm] = std::string(lowH ? "Low(RH) " : "") + (highH ? "High(RH) " : "");
    t[kRowIsNoiseAlarm] = std::string(b.alarmLowSeen() != 0 ? "Low(dB) " : "") +
                          (b.alarmHighSeen() != 0 ? "High(dB) " : "");
    if (kind == 8 && (b.alarmHighBits() & 0x04) != 0)
        t[kRowIsCo2Alarm] = "High(CO2) ";

    if (kind == 5) {
        const FlowParams f = FlowParamsOf(b);
        t[kRowFlowParam1] = FormatText("%g", f.p1);
        t[kRowFlowParam2] = FormatText("%g", f.p2);
        t[kRowFlowParam3] = FormatText("%g", f.p3);
    }

    // Has to come after the last assignment, since the texts above are built without regard to
    // length.
    for (size_t i = 0; i < kParamRowCount; ++i)
        CutToChars(t[i], kRows[i].capacity - 1);
}

std::string SerialNumberText(const ParamBlock& b) {
    std::string out;
    for (size_t i = 0; i < kSerialNumberLength; ++i) {
        const uint8_t c = b.serialByte(i);
        if (c == 0)
            break;
        // The byte value is used as the code point, so 0xB0 becomes the two-byte UTF-8 form of
        // U+00B0. A full-length number needs no 0 byte, as the loop ends at the field's size.
        AppendUtf8(out, c); // one character per byte
    }
    return out;
}

std::string TestNameText(const ParamBlock& b) {
    std::string out;
    for (size_t i = 0; i < kTestNameLength; ++i) {
        uint32_t unit = b.testNameUnit(i);
        if (unit == 0)
            break;
        // The test on i + 1 keeps the look-ahead inside the name field. Units 0xD83D and 0xDE00
        // combine to 0x10000 + 0xF400 + 0x200 = 0x1F600; a high surrogate without a matching low
        // one is passed on as it stands.
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < kTestNameLength) {
            const uint32_t low = b.testNameUnit(i + 1);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                // Skips the low half, which the next pass would otherwise append as a character of
                // its own.
                ++i;
            }
        }
        AppendUtf8(out, unit);
    }
    return out;
}

} // namespace velmora
