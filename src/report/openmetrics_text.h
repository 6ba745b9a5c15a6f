#pragma once
// A recording as OpenMetrics text with timestamps, the input of a time-series database's
// backfill: one gauge family per quantity the recording holds, each sample labelled with the
// instrument's serial number, its time in seconds, and "# EOF" at the end.
#include "recording_samples.h"

#include <string>

namespace velmora::report {

// A label value as the monitor's metrics page writes it: backslash, quote and line break
// escaped, any other byte outside printable ASCII as "?", so that a recording and the live
// monitor of the same instrument fill the same series.
std::string MetricLabelValue(const std::string& value);

// The families in the series' quantity order; a family without any sample is left out.
std::string OpenMetricsText(const RecordingSeries& series);

} // namespace velmora::report
