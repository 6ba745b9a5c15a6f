#pragma once
// What the Record view does to its chart: the configuration at first display, the feed of a
// fill, the y grid, the two zoom lists, the node marks and the channel switches. The values
// come from the record table (src/report); this file only hands them to the chart, each batch
// bracketed by EnableRefresh(false) and EnableRefresh(true).
#include "report/chart_feed.h"

#include <array>

namespace velmora::report {
class RecordTable;
}
namespace velmora::trend {
class CTrendWave;
}

namespace velmora::record {

// The chart's eight channels with names, colours, decimals, initial scales and the fixed look
// of the Record view.
void ConfigureRecordChart(trend::CTrendWave& chart);

// Hands the last fill to the chart in the order the chart expects: names and units, storage,
// x axis, every sample's values and time, axes, alarm lines and the y grid for `divisions`.
// A table without shown rows leaves the chart empty.
void FeedRecordChart(trend::CTrendWave& chart, const report::RecordTable& table, int divisions);

// The stored scales as range and tick step per channel; does not touch the refresh state.
void ApplyYGrid(trend::CTrendWave& chart, const report::RecordTable& table, int divisions);

// The "X-Axis:" choice `item`: span and tick step from the fill's span base.
void ApplyXZoom(trend::CTrendWave& chart, const report::RecordTable& table, int item);
// The "Y-Axis:" choice `item`: channels 0, 1 and 2 show the lower part of their stored scale.
void ApplyYZoom(trend::CTrendWave& chart, const report::RecordTable& table, int item);
// "Node Tag": marks on every sample or none.
void ApplyNodeTag(trend::CTrendWave& chart, bool on);
// Which channels the chart draws.
void ApplyShownChannels(trend::CTrendWave& chart,
                        const std::array<bool, report::kChartChannels>& shown);

} // namespace velmora::record
