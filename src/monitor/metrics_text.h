#pragma once
// The metrics page in Prometheus's text exposition format (version 0.0.4), one series per
// instrument with the label `serial` (metrics_series.h: a re-plug into another port continues
// the series), always in base units: degrees Celsius,
// relative humidity as a ratio 0..1, pascals, ppm, seconds. A quantity the instrument does not
// report is absent, never 0. An instrument that is down shows velmora_up 0, its poll errors
// and the time of its last reading, but no readings: they would pass stale values for current
// ones. The static facts (model, port, test name) are the labels of one series,
// velmora_instrument_info, whose value is always 1; the instruments report no firmware
// version, so it has no firmware label.
#include "monitor/instrument_snapshot.h"

#include <span>
#include <string>

namespace velmora::monitor {

// The media type the page is served with.
constexpr const char* kMetricsContentType = "text/plain; version=0.0.4; charset=utf-8";

// The whole page for these instruments, HELP and TYPE lines included.
std::string MetricsText(std::span<const InstrumentSnapshot> instruments);

// A label value as the format quotes it: backslash, double quote and line feed escaped; other
// control characters and bytes that are not well-formed UTF-8 become '?', so the page is
// always valid UTF-8 (a test name "Büro 3" stays as it is).
std::string EscapeLabelValue(const std::string& value);

} // namespace velmora::monitor
