#include "record_columns.h"

#include "model/value_format.h"

#include <cmath>

namespace velmora::report {

namespace {

using C = ColumnId;
using Q = Quantity;

constexpr ValueColumn kTemp{C::Temperature, Q::Temperature, 0};
constexpr ValueColumn kHumi{C::Humidity, Q::Humidity, 1};
constexpr ValueColumn kDew{C::DewPoint, Q::DewPoint, 2};
constexpr ValueColumn kPress{C::Pressure, Q::Pressure, 3};
constexpr ValueColumn kCo2{C::Co2, Q::Co2, 6};
constexpr ValueColumn kAlt{C::Altitude, Q::Altitude, 7};

// Value cells follow the kind's channel mask in a fixed order: temperature; humidity and dew
// point; pressure; CO2; altitude; then either kind 5's three (differential pressure, slot 4,
// slot 5 under "DiffP", "Noise(dB)" and "CO2(PPM)") or the noise level.
constexpr std::array<ValueColumn, 1> kKind3{kTemp};
constexpr std::array<ValueColumn, 3> kKind12{kTemp, kHumi, kDew};
constexpr std::array<ValueColumn, 4> kKind4{kTemp, kHumi, kDew, kPress};
constexpr std::array<ValueColumn, 7> kKind5{kTemp,
                                            kHumi,
                                            kDew,
                                            kPress,
                                            ValueColumn{C::DiffPressure, Q::DiffPressure, 4},
                                            ValueColumn{C::Noise, Q::Slot4, 5},
                                            ValueColumn{C::Co2, Q::Slot5, 7}};
constexpr std::array<ValueColumn, 1> kKind6{ValueColumn{C::Noise, Q::Noise, 5}};
constexpr std::array<ValueColumn, 4> kKind7{kTemp, kHumi, kDew, kCo2};
constexpr std::array<ValueColumn, 6> kKind8{kTemp, kHumi, kDew, kPress, kCo2, kAlt};

} // namespace

int MeasuredChannelCount(int kind) {
    switch (kind) {
    case 0:
        return 0;
    case 1:
    case 2:
        return 2;
    case 4:
    case 7:
        return 3;
    case 5:
        return 6;
    case 8:
        return 4;
    default:
        return 1;
    }
}

std::span<const ValueColumn> ValueColumnsOf(int kind) {
    switch (kind) {
    case 0:
        return {};
    case 1:
    case 2:
        return kKind12;
    case 4:
        return kKind4;
    case 5:
        return kKind5;
    case 6:
        return kKind6;
    case 7:
        return kKind7;
    case 8:
        return kKind8;
    default:
        return kKind3; // kind 3 and any other kind: the temperature of mask 0x01
    }
}

int ColumnWidth(ColumnId column) {
    static constexpr std::array<int, kColumnIdCount> kWidths{50, 145, 75, 80, 75,
                                                             80, 75,  75, 80, 80};
    const auto i = static_cast<size_t>(column);
    return i < kWidths.size() ? kWidths[i] : 0;
}

void ColumnHeaders::ApplyUnits(bool fahrenheit, std::string_view pressureUnit) {
    const std::string unit(TemperatureUnitText(fahrenheit));
    text[static_cast<size_t>(ColumnId::Temperature)] = "TEMP(" + unit + ")";
    text[static_cast<size_t>(ColumnId::DewPoint)] = "DP(" + unit + ")";
    text[static_cast<size_t>(ColumnId::Pressure)] = "AP(" + std::string(pressureUnit) + ")";
}

std::string FormatCell(Quantity quantity, float value, int pressureDecimals) {
    const double v = value;
    switch (quantity) {
    case Quantity::Pressure:
    case Quantity::DiffPressure:
        return FormatFixed(pressureDecimals, v);
    case Quantity::Co2:
        return FormatGeneral(v);
    case Quantity::Slot5:
        return FormatFixed(3, v);
    default:
        return FormatFixed(1, v);
    }
}

float AltitudeOf(float hpa) {
    return static_cast<float>((1.0 - std::pow(static_cast<double>(hpa) / 1013.25, 0.19029495)) *
                              44330.0);
}

std::string FormatSummary(float value) {
    if (!std::isfinite(value))
        return "nan";
    return FormatTrimmed(value);
}

} // namespace velmora::report
