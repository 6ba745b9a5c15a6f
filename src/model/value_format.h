#pragma once
// Number formatting and the conversions of the instrument's integer encodings.
#include <cstdint>
#include <string>
#include <string_view>

namespace velmora {

// Fixed notation with `decimals` clamped to 0..9, as "%.Nf" writes it in the C locale.
std::string FormatFixed(int decimals, double value);
// Six significant digits, as "%g" writes it in the C locale.
std::string FormatGeneral(double value);
// One decimal, then trailing zeros and a trailing point removed: 25.0 -> "25", 25.5 -> "25.5".
std::string FormatTrimmed(double value);

// Encoded temperature ((Celsius + 40) x 10) to Celsius or Fahrenheit.
float DecodeTemperature(uint16_t raw, bool fahrenheit);
// The Fahrenheit flag of a unit byte: its low four bits equal 1.
inline bool IsFahrenheit(uint8_t unitByte) {
    return (unitByte & 0x0F) == 1;
}
// Pressure unit index (0..3) of a unit byte: bits 4 and 5.
inline int PressureIndex(uint8_t unitByte) {
    return (unitByte >> 4) & 0x03;
}
// Adds 0.5 and drops the fraction toward zero, as every limit shown with "%d".
inline int TruncRound(double value) {
    return static_cast<int>(value + 0.5);
}

float DewPoint(float humidityPercent, float temperatureCelsius);

struct PressureUnitInfo {
    std::string_view name;
    int code = 0;
};
// Unit name and conversion code for a kind's pressure unit index.
PressureUnitInfo PressureUnit(int kind, int index);
// Converts a value in hPa (mbar) by conversion code, in single precision.
float ConvertPressure(int code, float hpa);
int PressureDecimals(int code);

// Text of an encoded temperature's unit sign.
inline std::string_view TemperatureUnitText(bool fahrenheit) {
    return fahrenheit ? "\u2109" : "\u2103";
}

} // namespace velmora
