#pragma once
// The trend chart of an instrument's channels as the Record and the Live views show it: the
// eight channels with their names, colours, pens, decimals and initial scales, the readout
// row's columns, the time labels and the two value axes, plus the steps both views take at
// every fill (a channel's samples, its scale, the alarm lines). The views differ only in the
// small ChartLook value; neither touches the chart's refresh state here, the caller brackets
// each batch with EnableRefresh(false) and EnableRefresh(true).
#include "controls/trend/trend_types.h"
#include "report/chart_feed.h"

#include <array>
#include <span>

namespace velmora::trend {
class CTrendWave;
}

namespace velmora::chart {

constexpr int kChannels = static_cast<int>(report::kChartChannels);
// The element types of SetStorage: every channel holds floats.
constexpr int kFloatChannels[kChannels] = {
    trend::kElementFloat, trend::kElementFloat, trend::kElementFloat, trend::kElementFloat,
    trend::kElementFloat, trend::kElementFloat, trend::kElementFloat, trend::kElementFloat};

// What sets one view's chart apart from the other's.
struct ChartLook {
    // A sample that is not a number ends the curve instead of being passed over.
    bool breakAtGaps = false;
    // The channel whose scale the right-hand axis shows (the left one shows channel 0).
    int secondAxisChannel = 1;
    // Channels that show their unit from the start; the others are given theirs with the data.
    std::array<bool, kChannels> unitAtStart{true, true, true, true, true, true, true, true};
    // The chart reports a double click on a sample to its host.
    bool doubleClickNotify = false;
    // The channel bands are black from the start rather than from the first fill on.
    bool blackBandsAtStart = false;
};

// Leaves the chart with eight float channels and no samples, in the given look.
void ApplyChartLook(trend::CTrendWave& chart, const ChartLook& look);

// One channel's samples from the first on, in one call.
void FeedChannel(trend::CTrendWave& chart, int channel, std::span<const float> values);

// One channel's value range and tick step.
void ApplyScale(trend::CTrendWave& chart, int channel, const report::YScale& range, float tickStep);

// The alarm lines of each listed channel, with which of its two are drawn.
void ApplyAlarmLines(trend::CTrendWave& chart, std::span<const report::AlarmLines> lines);

} // namespace velmora::chart
