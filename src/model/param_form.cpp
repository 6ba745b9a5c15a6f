/*
 * Holds the parameter and calibration tables of the settings form as text cells and converts them
 * to and from a ParamBlock. Open shows a stored block or, when it was never set, fills it with
 * defaults; edits then change only the cells, and CollectBlock reads these back into a new block.
 * The Store functions turn shown numbers into raw 16-bit fields, and ShownCalibration goes the
 * other way for calibration values. Input out of range is mostly clamped without a message; only
 * the temperature alarm limits are reported to the operator, when the unit is edited.
 */
#include "param_form.h"

#include "cell_reading.h"
#include "device_kind.h"
#include "param_text.h"
#include "text_util.h"
#include "value_format.h"

#include <algorithm>
#include <cmath>

namespace velmora {

namespace {

constexpr std::string_view kCelsiusSign = "\u2103";
constexpr std::string_view kFahrenheitSign = "\u2109";

// In the three unit tables below, the position of an entry is the number that CollectBlock stores,
// so reordering them would change the meaning of blocks already written.
constexpr std::array<std::string_view, 3> kIntervalUnits{"Sec", "Min", "Hour"};
constexpr std::array<std::string_view, 2> kTemperatureUnits{kCelsiusSign, kFahrenheitSign};
constexpr std::array<std::string_view, 4> kPressureUnits{"hPa", "kPa", "inHg", "PSI"};
// The entries after "All" follow the order of the calibration rows, because OnReadSensor pairs
// selector value row + 1 with a row.
constexpr std::array<std::string_view, kSelectorPositions> kSelector{"All", "Temperature",
                                                                     "Humidity", "CO2", "Pressure"};

// Each of these lists must stay in ascending order: LargestTotalRecords takes the last entry as
// the upper limit for clamping.
constexpr std::array<int, 11> kRecords12{20,   50,   100,   200,   500,  1000,
                                         2000, 5000, 10000, 20000, 21000};
constexpr std::array<int, 11> kRecords36{20,   50,   100,   200,   500,  1000,
                                         2000, 5000, 10000, 20000, 32512};
constexpr std::array<int, 10> kRecords47{20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 12700};
constexpr std::array<int, 10> kRecords5{20, 50, 100, 200, 500, 1000, 2000, 5000, 10000, 14224};
constexpr std::array<int, 9> kRecords8{20, 50, 100, 200, 500, 1000, 2000, 5000, 9144};

struct RowText {
    std::string_view label;
    std::string_view description;
};
// The order must agree with the kForm row constants, since both index the same rows of params_.
constexpr std::array<RowText, kParamFormRows> kParamRows{{
    {"Address", "1-254"},
    {"Serial Number", "<= 10 Letters/Numbers"},
    {"Test Name", "<= 10 Characters"},
    {"Total Records", " "},
    {"Record Interval", ""},
    {"Interval Unit", "Sec/Min/Hour"},
    {"Temperature Unit", "\u2103/\u2109"},
    {"Press Unit", "hPa/kPa/inHg/PSI"},
    {"Temp Alarm(L)", "\u2103,Low Temperature Alarm"},
    {"Temp Alarm(H)", "\u2103,High Temperature Alarm"},
    {"Humi Alarm(L)", "%RH,Low Humidity Alarm"},
    {"Humi Alarm(H)", "%RH,High Humidity Alarm"},
    {"CO2 Alarm", "PPM"},
}};
constexpr std::array<std::string_view, kCalibrationRows> kCalibrationLabels{
    "Temperature", "Humidity", "CO2", "Pressure"};

// The default calibration pair of each row (sensor and real are equal).
constexpr std::array<uint16_t, kCalibrationRows> kDefaultCalibration{700, 400, 1800, 1000};

constexpr uint8_t kDefaultAddress = 1;
constexpr uint16_t kDefaultTotalRecords = 100;
constexpr uint8_t kDefaultRecordInterval = 5;
constexpr uint16_t kDefaultTempLow = 400;   // 0 degrees Celsius
constexpr uint16_t kDefaultTempHigh = 1100; // 70 degrees Celsius
constexpr uint16_t kDefaultHumiLow = 100;   // 10 %RH
constexpr uint16_t kDefaultHumiHigh = 950;  // 95 %RH
constexpr uint16_t kDefaultCo2Limit = 4000;

// The address a block may show: 0 is shown as 1 and 255 ("none") as 254.
constexpr int kLowestShownAddress = 1;
constexpr int kHighestShownAddress = 254;
constexpr int kLowestRecordInterval = 1;
constexpr int kHighestRecordInterval = 255;
// The program's constant time word.
constexpr uint16_t kTimeAuxWord = 0;
constexpr double kLargestField = 65535.0;

// Returned by reference for cells outside the tables, so it has to outlive every call.
const std::string kNoText;

char LowerAscii(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Only ASCII letters are folded; the bytes of the degree signs have to match exactly.
bool EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    return true;
}

// Clamps a shown value's raw form into a 16-bit field; NaN reads as 0.
uint16_t ClampToField(double raw) {
    // Written as a negated comparison so that NaN is caught together with zero and negative
    // values. Casting NaN or an out-of-range double to an integer would be undefined behaviour.
    if (!(raw > 0.0))
        return 0;
    if (raw >= kLargestField)
        return static_cast<uint16_t>(kLargestField);
    return static_cast<uint16_t>(raw);
}

uint16_t ClampIntToField(int value) {
    return static_cast<uint16_t>(std::clamp(value, 0, static_cast<int>(kLargestField)));
}

// Serial number: the first 10 characters of the text, each as its low byte.
void StoreSerialNumber(const std::string& text, ParamBlock& block) {
    // A shorter text leaves the remaining bytes as they are, which is 0 in the fresh block that
    // CollectBlock passes. A character above 0xFF loses its upper bits: U+0141 is stored as 0x41.
    const std::vector<uint32_t> chars = DecodeUtf8(text);
    const size_t n = std::min(chars.size(), kSerialNumberLength);
    for (size_t i = 0; i < n; ++i)
        block.setU8(param_offset::serialNumber + i, static_cast<uint8_t>(chars[i] & 0xFF));
}

// Test name: the first 10 UTF-16 units of the text. A character that needs two units and
// has room for only one is left out rather than cut in half.
void StoreTestName(const std::string& text, ParamBlock& block) {
    size_t unit = 0;
    for (uint32_t cp : DecodeUtf8(text)) {
        if (cp >= 0x10000) {
            // With nine units used, a pair would need an eleventh. The loop ends there, so a later
            // character that would still fit is dropped too.
            if (unit + 2 > kTestNameLength)
                break;
            // Splits the character into a surrogate pair: U+1F600 gives v = 0xF600, hence the
            // units 0xD83D and 0xDE00.
            const uint32_t v = cp - 0x10000;
            block.setU16(param_offset::testName + 2 * unit++,
                         static_cast<uint16_t>(0xD800 + (v >> 10)));
            block.setU16(param_offset::testName + 2 * unit++,
                         static_cast<uint16_t>(0xDC00 + (v & 0x3FF)));
        } else {
            if (unit + 1 > kTestNameLength)
                break;
            block.setU16(param_offset::testName + 2 * unit++, static_cast<uint16_t>(cp));
        }
    }
}

// The current reading of a calibration row's channel in the last status.
double CurrentReading(int row, const StatusBlock& status) {
    // Uses the same scales as ShownCalibration, so that OnReadSensor can multiply the reading by a
    // ratio of shown values. A raw temperature of 650 is 25 degrees Celsius.
    switch (row) {
    case kCalTemperature:
        return status.temperature() / 10.0 - 40.0;
    case kCalHumidity:
        return status.humidity() / 10.0;
    case kCalCo2:
        return status.co2();
    default:
        return status.pressure();
    }
}

} // namespace

std::span<const std::string_view> IntervalUnitChoices() {
    return kIntervalUnits;
}
std::span<const std::string_view> TemperatureUnitChoices() {
    return kTemperatureUnits;
}
std::span<const std::string_view> PressureUnitChoices() {
    return kPressureUnits;
}
std::span<const std::string_view> CalibrationSelectorChoices() {
    return kSelector;
}

std::span<const int> TotalRecordsChoices(int kind) {
    switch (kind) {
    case 1:
    case 2:
        return kRecords12;
    case 3:
    case 6:
        return kRecords36;
    case 4:
    case 7:
        return kRecords47;
    case 5:
        return kRecords5;
    // Kind 8 and every kind not listed above get the list with the smallest upper limit, 9144.
    default:
        return kRecords8;
    }
}

int LargestTotalRecords(int kind) {
    return TotalRecordsChoices(kind).back();
}

// Returns -1 when nothing matches. CollectBlock turns that into position 0, whereas OnCellEdited
// leaves the form alone.
int ChoicePosition(std::span<const std::string_view> choices, std::string_view text) {
    const std::string trimmed = TrimCellText(text);
    for (size_t i = 0; i < choices.size(); ++i)
        if (EqualNoCase(choices[i], trimmed))
            return static_cast<int>(i);
    return -1;
}

ParamBlock DefaultParamBlock() {
    // Fields not set below stay 0, which means seconds, Celsius, hPa and a manual start.
    // settingTime stays 0 as well, so Open would treat this block as unset again.
    ParamBlock b;
    b.setU8(param_offset::address, kDefaultAddress);
    b.setU16(param_offset::totalRecords, kDefaultTotalRecords);
    b.setU8(param_offset::recordInterval, kDefaultRecordInterval);
    b.setU16(param_offset::tempLowLimit, kDefaultTempLow);
    b.setU16(param_offset::tempHighLimit, kDefaultTempHigh);
    b.setU16(param_offset::humiLowLimit, kDefaultHumiLow);
    b.setU16(param_offset::humiHighLimit, kDefaultHumiHigh);
    b.setU16(param_offset::co2Limit, kDefaultCo2Limit);
    SetDefaultCalibration(b);
    return b;
}

void SetDefaultCalibration(ParamBlock& block) {
    for (size_t row = 0; row < kCalibrationRows; ++row) {
        // Both halves of the pair get the same raw value, which makes the factor in OnReadSensor
        // 1. Raw 700 is shown as 30 degrees Celsius and raw 400 as 40 %RH, while 1800 and 1000 are
        // shown unchanged.
        block.setCalibration(2 * row, kDefaultCalibration[row]);
        block.setCalibration(2 * row + 1, kDefaultCalibration[row]);
    }
}

// The raw form counts tenths of a degree Celsius from -40, and adding 0.5 before truncating rounds
// to the nearest tenth. Both 25 Celsius and 77 Fahrenheit give (25 + 40) * 10 = 650; anything
// below -40 Celsius ends up as 0.
uint16_t StoreTemperature(double shown, bool fahrenheit) {
    const double celsius = fahrenheit ? (shown - 32.0) * 5.0 / 9.0 : shown;
    return ClampToField(std::trunc((celsius + 40.0) * 10.0 + 0.5));
}

uint16_t StoreTenths(double shown) {
    // Rounds to the nearest tenth: 45.6 becomes 456.
    return ClampToField(std::trunc(shown * 10.0 + 0.5));
}

uint16_t StoreWhole(double shown) {
    // Unlike the tenths, a whole value is cut and not rounded: 1800.9 becomes 1800.
    return ClampToField(std::trunc(shown));
}

uint16_t StoreCalibration(int row, double shown) {
    switch (row) {
    case kCalTemperature:
        // Calibration temperatures are in Celsius whatever unit the parameter table shows;
        // ShownCalibration relies on the same rule.
        return StoreTemperature(shown, false);
    case kCalHumidity:
        return StoreTenths(shown);
    default:
        return StoreWhole(shown);
    }
}

double ShownCalibration(int row, uint16_t raw) {
    switch (row) {
    case kCalTemperature:
        return raw / 10.0 - 40.0;
    case kCalHumidity:
        return raw / 10.0;
    default:
        return raw;
    }
}

// Fills only the fixed texts. The value, sensor and real cells stay empty until Open or ShowBlock
// runs.
ParamForm::ParamForm(int kind) : kind_(kind) {
    for (int row = 0; row < kParamFormRows; ++row) {
        params_[row][kLabelColumn] = kParamRows[row].label;
        params_[row][kDescriptionColumn] = kParamRows[row].description;
    }
    for (int row = 0; row < kCalibrationRows; ++row)
        calibration_[row][kLabelColumn] = kCalibrationLabels[row];
}

const std::string& ParamForm::ParamCell(int row, int column) const {
    if (row < 0 || row >= kParamFormRows || column < 0 || column >= kFormColumns)
        return kNoText;
    // The reference points into the form itself, so a later change of the cell shows through it.
    return params_[row][column];
}

bool ParamForm::SetParamCell(int row, int column, std::string_view text) {
    if (row < 0 || row >= kParamFormRows || column < 0 || column >= kFormColumns)
        return false;
    // The text is stored unchecked; clamping and messages come only when OnCellEdited is called
    // for the cell.
    params_[row][column] = text;
    return true;
}

const std::string& ParamForm::CalibrationCell(int row, int column) const {
    if (row < 0 || row >= kCalibrationRows || column < 0 || column >= kFormColumns)
        return kNoText;
    return calibration_[row][column];
}

bool ParamForm::SetCalibrationCell(int row, int column, std::string_view text) {
    if (row < 0 || row >= kCalibrationRows || column < 0 || column >= kFormColumns)
        return false;
    calibration_[row][column] = text;
    return true;
}

void ParamForm::Open(ParamBlock& block) {
    // A settingTime of 0 marks a block that was never set. In that case the caller's block is
    // overwritten with the defaults, not just the cells.
    if (block.settingTime() != 0)
        ShowBlock(block, ShowPart::Both);
    else
        OnDefault(block);
}

void ParamForm::ShowBlock(const ParamBlock& b, ShowPart part) {
    if (part != ShowPart::Calibration) {
        const bool fahrenheit = IsFahrenheit(b.unitFlags());
        const std::string_view sign = fahrenheit ? kFahrenheitSign : kCelsiusSign;
        auto& v = params_;
        v[kFormAddress][kValueColumn] = FormatText(
            "%d", std::clamp<int>(b.address(), kLowestShownAddress, kHighestShownAddress));
        v[kFormSerialNumber][kValueColumn] = SerialNumberText(b);
        v[kFormTestName][kValueColumn] = TestNameText(b);
        // The clamp affects only the display: 30000 records in a kind 1 block appear as 21000, and
        // the block keeps its value.
        v[kFormTotalRecords][kValueColumn] =
            FormatText("%d", std::clamp<int>(b.totalRecords(), 1, LargestTotalRecords(kind_)));
        v[kFormRecordInterval][kValueColumn] = FormatText("%d", b.recordInterval());
        // The remainder keeps a stray byte inside the three-entry table; 4 is shown as "Min".
        v[kFormIntervalUnit][kValueColumn] = kIntervalUnits[b.intervalUnit() % 3];
        v[kFormTemperatureUnit][kValueColumn] = sign;
        v[kFormPressUnit][kValueColumn] =
            kPressureUnits[static_cast<size_t>(PressureIndex(b.unitFlags()))];
        v[kFormTempAlarmLow][kValueColumn] =
            FormatTrimmed(DecodeTemperature(b.tempLowLimit(), fahrenheit));
        v[kFormTempAlarmHigh][kValueColumn] =
            FormatTrimmed(DecodeTemperature(b.tempHighLimit(), fahrenheit));
        v[kFormHumiAlarmLow][kValueColumn] = FormatTrimmed(b.humiLowLimit() / 10.0);
        v[kFormHumiAlarmHigh][kValueColumn] = FormatTrimmed(b.humiHighLimit() / 10.0);
        v[kFormCo2Alarm][kValueColumn] = FormatText("%d", b.co2Limit());
        // The sign alone replaces the longer description that the constructor put here, so that it
        // follows the block's unit.
        v[kFormTempAlarmLow][kDescriptionColumn] = sign;
        v[kFormTempAlarmHigh][kDescriptionColumn] = sign;
    }
    if (part != ShowPart::Parameters) {
        for (int row = 0; row < kCalibrationRows; ++row) {
            // Calibration words lie in pairs, sensor at the even index and real at the odd one;
            // row 2 uses words 4 and 5.
            const auto pair = static_cast<size_t>(2 * row);
            calibration_[row][kSensorColumn] =
                FormatText("%g", ShownCalibration(row, b.calibration(pair)));
            calibration_[row][kRealColumn] =
                FormatText("%g", ShownCalibration(row, b.calibration(pair + 1)));
        }
    }
    // The start mode belongs to the parameters, so refreshing only the calibration keeps the
    // operator's choice.
    if (part != ShowPart::Calibration)
        startModeChoice = b.startMode() != 0 ? kStartModeImmediately : kStartModeManual;
}

// Builds the block from the cells alone, so nothing carries over from the block shown before.
// settingTime, startTime and testRecords stay 0; a caller that wants Open to accept the result as
// a set block must fill in settingTime.
ParamBlock ParamForm::CollectBlock() const {
    ParamBlock b; // all 88 bytes 0
    const auto text = [this](int row) { return TrimCellText(params_[row][kValueColumn]); };
    const auto integer = [this](int row) { return ReadCellInteger(params_[row][kValueColumn]); };
    const auto real = [&text](int row) { return ReadCellReal(text(row)); };

    b.setU8(param_offset::address, static_cast<uint8_t>(integer(kFormAddress) & 0xFF));
    StoreSerialNumber(text(kFormSerialNumber), b);
    StoreTestName(text(kFormTestName), b);
    b.setU16(param_offset::totalRecords,
             static_cast<uint16_t>(
                 std::clamp(integer(kFormTotalRecords), 1, LargestTotalRecords(kind_))));
    b.setU8(param_offset::recordInterval,
            static_cast<uint8_t>(std::clamp(integer(kFormRecordInterval), kLowestRecordInterval,
                                            kHighestRecordInterval)));
    // A text that matches no unit gives -1, raised here to 0, so unknown text is stored as
    // seconds. The two units below fall back to Celsius and hPa in the same way.
    b.setU8(
        param_offset::intervalUnit,
        static_cast<uint8_t>(std::max(0, ChoicePosition(kIntervalUnits, text(kFormIntervalUnit)))));
    const int temperatureUnit =
        std::max(0, ChoicePosition(kTemperatureUnits, text(kFormTemperatureUnit)));
    const int pressureUnit = std::max(0, ChoicePosition(kPressureUnits, text(kFormPressUnit)));
    // The temperature unit takes the lowest bit and the pressure unit the bits from 16 up:
    // Fahrenheit with PSI is 1 + 3 * 16 = 49.
    b.setU8(param_offset::unitFlags, static_cast<uint8_t>(temperatureUnit + pressureUnit * 16));
    const bool fahrenheit = temperatureUnit == 1;
    // The limits are read in the unit chosen in the form, which is why the unit is collected
    // first. They are stored in Celsius steps either way.
    b.setU16(param_offset::tempLowLimit, StoreTemperature(real(kFormTempAlarmLow), fahrenheit));
    b.setU16(param_offset::tempHighLimit, StoreTemperature(real(kFormTempAlarmHigh), fahrenheit));
    b.setU16(param_offset::humiLowLimit, StoreTenths(real(kFormHumiAlarmLow)));
    b.setU16(param_offset::humiHighLimit, StoreTenths(real(kFormHumiAlarmHigh)));
    b.setU16(param_offset::co2Limit, ClampIntToField(integer(kFormCo2Alarm)));

    b.setU16(param_offset::timeAuxWord, kTimeAuxWord);
    // Having no start mode chosen is stored like a manual start, as 0.
    b.setU8(param_offset::startMode,
            startModeChoice != kStartModeManual && startModeChoice != kStartModeNone ? 1 : 0);

    for (int row = 0; row < kCalibrationRows; ++row) {
        const auto pair = static_cast<size_t>(2 * row);
        b.setCalibration(
            pair,
            StoreCalibration(row, ReadCellReal(TrimCellText(calibration_[row][kSensorColumn]))));
        b.setCalibration(
            pair + 1,
            StoreCalibration(row, ReadCellReal(TrimCellText(calibration_[row][kRealColumn]))));
    }
    return b;
}

// Compares the number in the unit shown and only reports; the cell keeps its text. The lower bound
// is the same number in both units, and only the upper one depends on the unit. Text is not
// corrected here, so CollectBlock may still store a limit that was reported.
bool ParamForm::CheckTempAlarm(int row, bool fahrenheit, MessagePort& messages) const {
    const double v = ReadCellReal(TrimCellText(params_[row][kValueColumn]));
    const double highest = fahrenheit ? kTempAlarmHighestFahrenheit : kTempAlarmHighestCelsius;
    if (v >= kTempAlarmLowest && v <= highest)
        return true;
    ReportInfo(messages, kTempAlarmRangeMessage, FormatTrimmed(kTempAlarmLowest).c_str(),
               FormatTrimmed(highest).c_str());
    return false;
}

// Expects the new text to be in the cell already, as it reads the cell and not an argument.
void ParamForm::OnCellEdited(int row, int column, MessagePort& messages) {
    if (column != kValueColumn)
        return;
    if (row == kFormTotalRecords) {
        const int v =
            std::clamp(ReadCellInteger(params_[row][column]), 1, LargestTotalRecords(kind_));
        // Writes the accepted number back, so the operator sees what CollectBlock will store; 0
        // becomes 1.
        params_[row][column] = FormatText("%d", v);
    } else if (row == kFormTemperatureUnit) {
        const int u = ChoicePosition(kTemperatureUnits, params_[row][column]);
        if (u < 0)
            return;
        // Changing the unit relabels the limits but does not convert their numbers. A limit of 70
        // now means 70 Fahrenheit, which is stored as raw 611 instead of 1100, so both limits are
        // checked again.
        const std::string_view sign = kTemperatureUnits[static_cast<size_t>(u)];
        params_[kFormTempAlarmLow][kDescriptionColumn] = sign;
        params_[kFormTempAlarmHigh][kDescriptionColumn] = sign;
        // The high limit is checked only when the low one passes, so one edit brings up at most
        // one message.
        if (CheckTempAlarm(kFormTempAlarmLow, u == 1, messages))
            CheckTempAlarm(kFormTempAlarmHigh, u == 1, messages);
    }
}

void ParamForm::OnDefault(ParamBlock& block) {
    block = DefaultParamBlock();
    ShowBlock(block, ShowPart::Both);
}

void ParamForm::OnDefaultCalibration(ParamBlock& block) {
    // Only the calibration words of the block change; its other fields and edits not yet collected
    // from the parameter table are kept.
    SetDefaultCalibration(block);
    ShowBlock(block, ShowPart::Calibration);
}

// Fills the sensor cells with the current reading scaled by sensor / real of the calibration in
// use; the real cells are left for the operator. With a temperature pair of raw 700 and 720, shown
// as 30 and 32, the factor is 0.9375, and a reading of 25 is entered as "23.4".
void ParamForm::OnReadSensor(const ParamBlock& currentParams, const StatusBlock& currentStatus) {
    for (int row = 0; row < kCalibrationRows; ++row) {
        if (calibrationSelector != kSelectorAll && calibrationSelector != row + 1)
            continue;
        const auto pair = static_cast<size_t>(2 * row);
        const uint16_t sRaw = currentParams.calibration(pair);
        const uint16_t rRaw = currentParams.calibration(pair + 1);
        const double s = ShownCalibration(row, sRaw);
        const double r = ShownCalibration(row, rRaw);
        double factor = 1.0;
        // The shown values are tested besides the raw ones because raw 400 is 0 degrees Celsius:
        // as the real value it would divide by zero, as the sensor value it would turn every
        // reading into 0. In those cases the reading is taken unscaled.
        if (sRaw != 0 && rRaw != 0 && sRaw != rRaw && s != 0.0 && r != 0.0 && s != r)
            factor = s / r;
        calibration_[row][kSensorColumn] =
            FormatText("%.1f", factor * CurrentReading(row, currentStatus));
    }
}

int WouldEraseRecording(const ParamBlock& written, const StatusBlock& status) {
    if (written.startMode() == 0)
        return 0; // a manual start leaves the recording until the meter's button is pressed
    // The result is the number of recorded values at stake, not a yes or no; 0 means that nothing
    // would be lost.
    return status.records();
}

} // namespace velmora
