#pragma once
// The record list's columns: which columns each kind shows, their widths and header texts,
// and how each value column is computed and printed.
#include <array>
#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace velmora::report {

// The ten possible columns, in list order.
enum class ColumnId : int {
    Record = 0,
    Time,
    Temperature,
    Humidity,
    DewPoint,
    Pressure,
    DiffPressure,
    Noise,
    Co2,
    Altitude,
};
constexpr size_t kColumnIdCount = 10;
// Value columns are the columns after "Record" and "Time"; a kind has at most seven.
constexpr size_t kMaxValueColumns = 7;
// Channels of the chart feed; channel c always carries the same quantity.
constexpr size_t kChartChannels = 8;

// What a value cell shows; each quantity is also the value of one chart channel.
enum class Quantity : int {
    Temperature,  // slot 0 in the display unit, "%.1f" (chart channel 0)
    Humidity,     // slot 1, "%.1f" (channel 1)
    DewPoint,     // from slots 0 and 1, in the display unit, "%.1f" (channel 2)
    Pressure,     // slot 2 converted to the pressure unit, its decimals (channel 3)
    Co2,          // slot 6, "%g" (channel 6)
    Altitude,     // from slot 2 as stored, "%.1f" (channel 7)
    DiffPressure, // slot 3 converted like the pressure, its decimals (channel 4)
    Slot4,        // kind 5's tenths reading, "%.1f" (channel 5)
    Slot5,        // kind 5's flow, "%.3f" (channel 7)
    Noise,        // slot 4, "%.1f" (channel 5)
};

// One value column of a kind: the list column it stands under and the quantity it shows.
struct ValueColumn {
    ColumnId column;
    Quantity quantity;
    int channel; // chart channel that carries the same value
};

// The measured-channel count of a kind: 2 for kinds 1 and 2, 1 for 3, 3 for 4, 6 for 5,
// 1 for 6, 3 for 7, 4 for 8, 0 for kind 0, 1 for any other kind.
int MeasuredChannelCount(int kind);

// The value columns of a kind in list order; empty for a kind whose measured-channel count
// is 0. A kind outside 1..8 shows what its channel mask (temperature only) gives.
std::span<const ValueColumn> ValueColumnsOf(int kind);

// Pixel width of a column: "Record" 50, "Time" 145, the others 75 or 80.
int ColumnWidth(ColumnId column);

// The header texts of the columns. Three of them follow the units of the last fill that had
// records ("TEMP(℃)"/"TEMP(℉)", "DP(℃)"/"DP(℉)", "AP(<unit>)"); the others are fixed.
struct ColumnHeaders {
    std::array<std::string, kColumnIdCount> text{
        "Record",   "Time",  "TEMP(\u2103)", "HUMI(%RH)", "DP(\u2103)",
        "AP(mbar)", "DiffP", "Noise(dB)",    "CO2(PPM)",  "Altitude(m)"};

    // Sets the unit-dependent texts for a temperature unit and a pressure unit name.
    void ApplyUnits(bool fahrenheit, std::string_view pressureUnit);
    const std::string& of(ColumnId column) const { return text[static_cast<size_t>(column)]; }
};

// Prints a value as its quantity's cell does; `pressureDecimals` serves the two pressure
// quantities. A value that is not finite prints as printf prints it.
std::string FormatCell(Quantity quantity, float value, int pressureDecimals);

// The altitude in metres of an air pressure in hPa (the standard atmosphere), in single
// precision as the list shows it.
float AltitudeOf(float hpa);

// The summary-row text of a statistic: "%.1f", then trailing zeros and a trailing point
// removed (25.0 -> "25", -0.04 -> "-0"); "nan" for a value that is not finite.
std::string FormatSummary(float value);

} // namespace velmora::report
