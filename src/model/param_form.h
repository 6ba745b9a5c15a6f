#pragma once
// The Set Parameters form without a window: the texts of the 13 parameter rows and of the
// 4 calibration rows, how a parameter block is shown in them, how the block is collected
// back from them, and what an edit of a cell and the form's buttons do. The dialog presents
// these texts in its two lists; the command-line tool edits them the same way.
#include "operator_messages.h"
#include "param_block.h"
#include "status_block.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace velmora {

// Rows of the parameter list.
enum ParamFormRow : int {
    kFormAddress = 0,
    kFormSerialNumber,
    kFormTestName,
    kFormTotalRecords,
    kFormRecordInterval,
    kFormIntervalUnit,
    kFormTemperatureUnit,
    kFormPressUnit,
    kFormTempAlarmLow,
    kFormTempAlarmHigh,
    kFormHumiAlarmLow,
    kFormHumiAlarmHigh,
    kFormCo2Alarm,
};
constexpr int kParamFormRows = 13;

// Rows of the calibration list, one per calibration pair.
enum CalibrationRow : int {
    kCalTemperature = 0,
    kCalHumidity,
    kCalCo2,
    kCalPressure,
};
constexpr int kCalibrationRows = 4;

// Columns of both lists.
constexpr int kFormColumns = 3;
constexpr int kLabelColumn = 0;
constexpr int kValueColumn = 1;       // parameter list: the value
constexpr int kDescriptionColumn = 2; // parameter list: the fixed description
constexpr int kSensorColumn = 1;      // calibration list: the sensor's value
constexpr int kRealColumn = 2;        // calibration list: the true value

// Start-mode choices; kStartModeNone when neither radio button is selected.
constexpr int kStartModeNone = -1;
constexpr int kStartModeManual = 0;
constexpr int kStartModeImmediately = 1;

// Positions of the calibration selector: "All", then one per calibration row.
constexpr int kSelectorAll = 0;
constexpr int kSelectorPositions = 1 + kCalibrationRows;

// The unit lists of the drop-downs of rows 5, 6 and 7.
std::span<const std::string_view> IntervalUnitChoices();
std::span<const std::string_view> TemperatureUnitChoices();
std::span<const std::string_view> PressureUnitChoices();
// The calibration selector's texts: "All", "Temperature", "Humidity", "CO2", "Pressure".
std::span<const std::string_view> CalibrationSelectorChoices();
// The Total Records choices of a kind; the last one is the largest value accepted. Kinds
// outside 1..8 get the list of the connectable kind.
std::span<const int> TotalRecordsChoices(int kind);
int LargestTotalRecords(int kind);

// The position of a text in a list, compared without letter case after trimming; -1 when
// the list does not hold it.
int ChoicePosition(std::span<const std::string_view> choices, std::string_view text);

// The range a temperature alarm may take in a unit (both ends allowed).
constexpr double kTempAlarmLowest = -40.0;
constexpr double kTempAlarmHighestCelsius = 90.0;
constexpr double kTempAlarmHighestFahrenheit = 194.0;
// Message of a temperature alarm outside its range after a change of the unit.
constexpr const char* kTempAlarmRangeMessage =
    "The temperature alarm value range should be between %s-%s!";

// The block the "Default" button gives (all other bytes 0).
ParamBlock DefaultParamBlock();
// Replaces the four calibration pairs with their defaults.
void SetDefaultCalibration(ParamBlock& block);

// Conversions between a 16-bit field and the value shown in the form. A value that would
// fall outside the field is clamped to 0 or 65535, never wrapped.
uint16_t StoreTemperature(double shown, bool fahrenheit);
uint16_t StoreTenths(double shown);
uint16_t StoreWhole(double shown);
uint16_t StoreCalibration(int row, double shown);
double ShownCalibration(int row, uint16_t raw);

// Writing a block that starts a recording at once (start mode "Immediately") replaces the
// recording the instrument holds. Returns how many records the instrument holds (its last
// status's record count) that writing `written` would erase; 0 when the write loses nothing.
// The dialog and the command-line tool ask with kEraseRecordingQuestion before such a write.
int WouldEraseRecording(const ParamBlock& written, const StatusBlock& status);
constexpr const char* kEraseRecordingQuestion =
    "The meter holds %d records that will be erased by the new recording. Download them first, "
    "or continue?";

enum class ShowPart { Both, Parameters, Calibration };

class ParamForm {
public:
    // Sets the labels and descriptions; every value cell starts empty.
    explicit ParamForm(int kind);

    int Kind() const { return kind_; }

    // Cell texts; out of range reads as an empty text and writes nothing.
    const std::string& ParamCell(int row, int column) const;
    bool SetParamCell(int row, int column, std::string_view text);
    const std::string& CalibrationCell(int row, int column) const;
    bool SetCalibrationCell(int row, int column, std::string_view text);

    // The selected start-mode radio button and calibration selector position.
    int startModeChoice = kStartModeManual;
    int calibrationSelector = kSelectorAll;

    // Opening: a block that was read from an instrument (settingTime not 0) is shown,
    // otherwise the defaults are put into it and shown.
    void Open(ParamBlock& block);
    void ShowBlock(const ParamBlock& block, ShowPart part);
    // A zeroed block filled from the texts, row by row, then the time word, the start mode
    // and the calibration pairs.
    ParamBlock CollectBlock() const;
    // After the text of a parameter cell changed: the Total Records clamp, or the new
    // temperature unit with the range check of the two temperature alarms.
    void OnCellEdited(int row, int column, MessagePort& messages);
    // The "Default" button.
    void OnDefault(ParamBlock& block);
    // The "Default Calibration" button: only the calibration rows are shown again.
    void OnDefaultCalibration(ParamBlock& block);
    // The "Read Sensor" button: the selected rows' "Sensor" cells from the instrument's
    // active calibration and its last reading.
    void OnReadSensor(const ParamBlock& currentParams, const StatusBlock& currentStatus);

private:
    bool CheckTempAlarm(int row, bool fahrenheit, MessagePort& messages) const;

    int kind_;
    std::array<std::array<std::string, kFormColumns>, kParamFormRows> params_;
    std::array<std::array<std::string, kFormColumns>, kCalibrationRows> calibration_;
};

} // namespace velmora
