#pragma once
// The names under which every measured or derived quantity leaves the tool for a time-series
// database: the monitor's metrics, the OpenMetrics and InfluxDB exports of a recording and the
// monitor's InfluxDB writes. Values go out in base units (degrees Celsius, a ratio for the
// relative humidity, pascals, metres); a quantity whose unit the instruments do not fix
// carries no unit in its name.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace velmora::report {

enum class MetricQuantity : int {
    Temperature,
    Humidity,
    DewPoint,
    AirPressure,
    Co2,
    DiffPressure,
    Noise,
    Kind5Reading, // the differential-pressure logger's tenths reading (slot 4)
    Flow,
    Altitude,
};
constexpr size_t kMetricQuantityCount = 10;

struct MetricName {
    std::string_view name;  // the metric name, e.g. "velmora_temperature_celsius"
    std::string_view unit;  // the OpenMetrics unit (the name's suffix); empty for none
    std::string_view field; // the InfluxDB field key: the name without "velmora_"
    std::string_view help;
};

const MetricName& MetricNameOf(MetricQuantity quantity);

// Every quantity in the order the exports write them.
constexpr std::array<MetricQuantity, kMetricQuantityCount> kAllMetricQuantities{
    MetricQuantity::Temperature, MetricQuantity::Humidity,     MetricQuantity::DewPoint,
    MetricQuantity::AirPressure, MetricQuantity::Co2,          MetricQuantity::DiffPressure,
    MetricQuantity::Noise,       MetricQuantity::Kind5Reading, MetricQuantity::Flow,
    MetricQuantity::Altitude,
};

// A value as the instrument keeps it (degrees Celsius, percent, hPa, ppm, dB, metres, ...)
// in the metric's base unit: percent to a ratio, hPa to pascals. None for a value that is not
// finite (a dew point of 0 %RH, a broken sample): such a sample is absent, never 0.
std::optional<double> ToMetricUnit(MetricQuantity quantity, double value);

// A measured value as text: the shortest text of the single-precision value the instrument
// reported ("24.2", not "24.199996948242188"), as the monitor prints its metrics, in fixed
// notation.
void AppendMetricValue(std::string& out, double value);

} // namespace velmora::report
