#pragma once
// InfluxDB line protocol: one point per row or reading in the measurement "velmora", tagged
// with the instrument's serial number, one float field per quantity (the metric name without
// "velmora_", e.g. temperature_celsius) and a timestamp in nanoseconds.
#include "metric_names.h"
#include "recording_samples.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace velmora::report {

constexpr const char* kInfluxMeasurement = "velmora";

using InfluxFields = std::array<std::optional<double>, kMetricQuantityCount>;

// Appends one line for the fields present; nothing when none is (a point needs a field).
// `seconds` is written as nanoseconds.
void AppendInfluxLine(std::string& out, const std::string& serial, const InfluxFields& fields,
                      int64_t seconds);

// Every row of a recording, one line each.
std::string InfluxLines(const RecordingSeries& series);

} // namespace velmora::report
