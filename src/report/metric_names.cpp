#include "metric_names.h"

#include <charconv>
#include <cmath>

namespace velmora::report {

namespace {

// In the order of MetricQuantity. The first five are the monitor's own metric names.
constexpr std::array<MetricName, kMetricQuantityCount> kNames{{
    {"velmora_temperature_celsius", "celsius", "temperature_celsius",
     "Air temperature in degrees Celsius."},
    {"velmora_relative_humidity_ratio", "ratio", "relative_humidity_ratio",
     "Relative humidity as a ratio from 0 to 1."},
    {"velmora_dew_point_celsius", "celsius", "dew_point_celsius", "Dew point in degrees Celsius."},
    {"velmora_air_pressure_pascals", "pascals", "air_pressure_pascals", "Air pressure in pascals."},
    {"velmora_co2_ppm", "ppm", "co2_ppm", "Carbon dioxide in parts per million."},
    {"velmora_differential_pressure_pascals", "pascals", "differential_pressure_pascals",
     "Differential pressure in pascals."},
    {"velmora_noise_level_decibels", "decibels", "noise_level_decibels",
     "Sound level in decibels."},
    {"velmora_auxiliary_reading", "", "auxiliary_reading",
     "The differential-pressure logger's reading recorded in tenths (listed under Noise), in "
     "its own unit."},
    {"velmora_flow", "", "flow",
     "Flow derived from the differential pressure with the logger's flow parameters."},
    {"velmora_altitude_meters", "meters", "altitude_meters",
     "Altitude derived from the air pressure, in metres."},
}};

} // namespace

const MetricName& MetricNameOf(MetricQuantity quantity) {
    return kNames[static_cast<size_t>(quantity)];
}

std::optional<double> ToMetricUnit(MetricQuantity quantity, double value) {
    if (!std::isfinite(value))
        return std::nullopt;
    switch (quantity) {
    case MetricQuantity::Humidity:
        return value / 100.0;
    case MetricQuantity::AirPressure:
    case MetricQuantity::DiffPressure:
        return value * 100.0;
    default:
        return value;
    }
}

void AppendMetricValue(std::string& out, double value) {
    // Fixed notation ("100000", not "1e+05"), which every reader of both formats takes.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(value),
                                      std::chars_format::fixed);
    out.append(buffer, result.ptr);
}

} // namespace velmora::report
