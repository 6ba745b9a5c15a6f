#include "chart_setup.h"

#include "controls/trend/trend_wave.h"
#include "report/record_table.h"
#include "views/chart/instrument_chart.h"

namespace velmora::record {

namespace {

constexpr int kChannels = chart::kChannels;
using chart::kFloatChannels;
// The first display's x axis: one sample, a span of one and six ticks across.
constexpr float kInitialXTickStep = 0.16666667f;

// Channels 0 and 2 get their unit at the first fill; the chart reports double clicks.
constexpr chart::ChartLook kRecordLook{
    .breakAtGaps = false,
    .secondAxisChannel = 1,
    .unitAtStart = {false, true, false, true, true, true, true, true},
    .doubleClickNotify = true,
    .blackBandsAtStart = false,
};

} // namespace

void ConfigureRecordChart(trend::CTrendWave& chart) {
    chart.EnableRefresh(false);
    chart.SetStorage(kChannels, 1, kFloatChannels);
    chart.SetXRange(0.0f, 1.0f);
    chart.SetXSpan(1);
    chart.SetXTickStep(kInitialXTickStep);
    chart::ApplyChartLook(chart, kRecordLook);
    chart.EnableRefresh(true);
}

void FeedRecordChart(trend::CTrendWave& chart, const report::RecordTable& table, int divisions) {
    const report::ChartFeed& feed = table.chart();
    chart.EnableRefresh(false);
    if (!table.hasRecording() || table.recordCount() < 1) {
        chart.SetStorage(kChannels, 0);
        chart.EnableRefresh(true);
        return;
    }
    for (int c : {0, 2, 3}) {
        const auto i = static_cast<size_t>(c);
        chart.SetChannelName(c, QString::fromStdString(feed.names[i]),
                             QString::fromStdString(feed.units[i]));
    }
    const int samples = table.shownCount();
    chart.SetStorage(kChannels, samples);
    if (samples == 0) {
        chart.EnableRefresh(true);
        return;
    }
    chart.SetXRange(feed.xMin, feed.xMax);
    chart.SetXSpan(feed.xSpan);
    chart.SetXTickStep(feed.xTickStep);

    // One channel at a time, each in one call: the same values land in the same places as
    // sample by sample.
    for (int c = 0; c < kChannels; ++c) {
        const std::span<const float> values = table.ChannelValues(static_cast<size_t>(c));
        chart::FeedChannel(chart, c,
                           values.first(std::min(static_cast<size_t>(samples), values.size())));
    }
    const std::span<const int32_t> times = table.Times();
    chart.SetSampleXs(0, times.first(std::min(static_cast<size_t>(samples), times.size())));

    chart.SetDualAxis(feed.dualAxis);
    if (feed.dualAxis) {
        chart.SetAxisChannel(0, feed.axisChannels[0]);
        chart.SetAxisChannel(1, feed.axisChannels[1]);
    }
    chart::ApplyAlarmLines(chart, feed.alarmLines);
    ApplyYGrid(chart, table, divisions);
    chart.EnableRefresh(true);
}

void ApplyYGrid(trend::CTrendWave& chart, const report::RecordTable& table, int divisions) {
    const report::YGrid grid =
        report::ApplyYGrid(table.storedScales(), divisions, report::ChannelListOf(table.kind()));
    chart.SetPlotBackground(0x000000);
    for (int c = 0; c < kChannels; ++c) {
        const auto i = static_cast<size_t>(c);
        chart.SetBandBackground(c, 0x000000);
        chart::ApplyScale(chart, c, grid.range[i], grid.tickStep[i]);
    }
    if (grid.hasDefaultRange) {
        chart.SetDefaultRange(grid.defaultRange.min, grid.defaultRange.max);
    }
}

void ApplyXZoom(trend::CTrendWave& chart, const report::RecordTable& table, int item) {
    const report::XZoom zoom = report::ZoomX(table.chart().spanBase, item);
    chart.EnableRefresh(false);
    chart.SetXSpan(zoom.span);
    chart.SetXTickStep(static_cast<float>(zoom.tickStep));
    chart.EnableRefresh(true);
}

void ApplyYZoom(trend::CTrendWave& chart, const report::RecordTable& table, int item) {
    chart.EnableRefresh(false);
    for (const report::YZoomChannel& z : report::ZoomY(table.storedScales(), item)) {
        chart::ApplyScale(chart, z.channel, z.range, z.tickStep);
    }
    chart.EnableRefresh(true);
}

void ApplyNodeTag(trend::CTrendWave& chart, bool on) {
    chart.EnableRefresh(false);
    chart.SetMarkerRadius(report::NodeTagRadius(on));
    chart.EnableRefresh(true);
}

void ApplyShownChannels(trend::CTrendWave& chart,
                        const std::array<bool, report::kChartChannels>& shown) {
    chart.EnableRefresh(false);
    for (int c = 0; c < kChannels; ++c) {
        chart.ShowChannel(c, shown[static_cast<size_t>(c)]);
    }
    chart.EnableRefresh(true);
}

} // namespace velmora::record
