#pragma once
// The Record view's use of its trend chart, on any CTrendWave: the configuration at first
// display and what every fill hands it, taken from the record table.
#include "report/chart_feed.h"
#include "report/record_table.h"

namespace velmora::trend {
class CTrendWave;
}

namespace velmora::cli {

// The chart's configuration at first display: eight float channels with their names,
// colours, pens, decimals and initial ranges, two-line time labels, dual axis on channels 0
// and 1, double-click notification.
void ConfigureRecordChart(trend::CTrendWave& chart);

// A fill's chart part in one refresh batch: units, storage, x axis, every sample and time,
// the axes and alarm lines, the y grid (10 divisions with the list shown, 5 without) and the
// channel switches. A fill without rows empties the chart.
void FeedRecordChart(trend::CTrendWave& chart, const report::RecordTable& table,
                     const report::ChannelSwitches& switches, bool listShown);

} // namespace velmora::cli
