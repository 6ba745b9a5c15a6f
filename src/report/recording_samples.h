#pragma once
// A recording's rows as time-series samples: every row of a range with its time (the record
// list's calendar seconds) and each quantity the recording's kind holds, in base units. A
// quantity outside the kind's channels, or whose value is not finite, has no sample in that
// row: the exports skip it rather than write a 0.
#include "metric_names.h"
#include "record_range.h"

#include "model/record_set.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::report {

struct RecordingSample {
    int64_t time = 0; // calendar seconds, as the record list shows the row
    std::array<std::optional<double>, kMetricQuantityCount> values;
};

struct RecordingSeries {
    std::string serial; // the recording's serial number, as the parameter list shows it
    // The quantities the kind holds, in export order.
    std::vector<MetricQuantity> quantities;
    // The rows in the range, in recording order, each at a time later than the one before:
    // a row whose time does not follow (a wall clock set back) is left out, since a series
    // never goes back in time.
    std::vector<RecordingSample> rows;
};

// The quantities a kind's rows hold, by its channel mask: temperature; humidity and dew point;
// air pressure; then kind 5's differential pressure, tenths reading and flow, or the noise
// level; CO2; the altitude where air pressure and CO2 are both recorded.
std::vector<MetricQuantity> RecordedQuantities(int kind);

// The samples of the set's rows whose time lies within the range ({-1, -1} for all), with the
// record list's times (32-bit arithmetic, wall-clock kinds through the local zone).
RecordingSeries RecordingSamples(const RecordSet& set, RecordRange range);

} // namespace velmora::report
