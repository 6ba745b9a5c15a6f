#include "chart_setup.h"

#include "report/record_table.h"
#include "trend_wave.h"

namespace velmora::record {

namespace {

constexpr int kChannels = static_cast<int>(report::kChartChannels);
constexpr int kFloatChannels[kChannels] = {
    trend::kElementFloat, trend::kElementFloat, trend::kElementFloat, trend::kElementFloat,
    trend::kElementFloat, trend::kElementFloat, trend::kElementFloat, trend::kElementFloat};
constexpr int kLegendColumnWidths[] = {18, 8, 8, 7, 10, 10, 8, 8, 8};
constexpr int kChannelPenWidth = 2;
// The first display's x axis: one sample, a span of one and six ticks across.
constexpr float kInitialXTickStep = 0.16666667f;

QString Text(std::string_view s) {
    return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size()));
}

} // namespace

void ConfigureRecordChart(trend::CTrendWave& chart) {
    chart.EnableRefresh(false);
    chart.SetStorage(kChannels, 1, kFloatChannels);
    chart.SetXRange(0.0f, 1.0f);
    chart.SetXSpan(1);
    chart.SetXTickStep(kInitialXTickStep);
    chart.SetChannelName(-1, QString(), std::nullopt);
    chart.SetFixedColumns(true);
    chart.SetStacked(false);
    chart.SetLabelFont(7, 14);
    chart.SetColumnWidths(9, kLegendColumnWidths);
    chart.SetTimeLabels(true, QStringLiteral("%d/%m/%y %H:%M:%S"));
    chart.SetXLabelLines(2);
    chart.SetReadoutDecimals(-1, 0);
    chart.SetPlotBackground(0x000000);
    const auto& styles = report::ChartChannelStyles();
    for (int c = 0; c < kChannels; ++c) {
        const report::ChannelStyle& s = styles[static_cast<size_t>(c)];
        chart.SelectChannel(c);
        chart.SetChannelPen(kChannelPenWidth, trend::kPenSolid);
        // Channels 0 and 2 get their unit at the first fill.
        chart.SetChannelName(c, Text(s.name),
                             c == 0 || c == 2 ? std::nullopt
                                              : std::optional<QString>(Text(s.initialUnit)));
        chart.SetChannelColor(c, s.colour);
        chart.SetReadoutDecimals(c, s.readoutDecimals);
        chart.SetAxisDecimals(c, 0);
        chart.SetChannelRange(c, 0.0f, s.initialMax);
        chart.SetChannelTickStep(c, s.initialTickStep);
    }
    chart.SetMarkerRadius(0);
    chart.SetStorage(kChannels, 0, kFloatChannels);
    chart.SetDualAxis(true);
    chart.SetAxisChannel(0, 0);
    chart.SetAxisChannel(1, 1);
    chart.ShowAxisTitles(false);
    chart.EnableDoubleClickNotify(true);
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
        chart.SelectChannel(c);
        chart.SetSampleValues(0,
                              values.first(std::min(static_cast<size_t>(samples), values.size())));
    }
    const std::span<const int32_t> times = table.Times();
    chart.SetSampleXs(0, times.first(std::min(static_cast<size_t>(samples), times.size())));

    chart.SetDualAxis(feed.dualAxis);
    if (feed.dualAxis) {
        chart.SetAxisChannel(0, feed.axisChannels[0]);
        chart.SetAxisChannel(1, feed.axisChannels[1]);
    }
    for (const report::AlarmLines& a : feed.alarmLines) {
        const float values[2] = {a.low, a.high};
        const trend::ColourRef colours[2] = {a.lowColour, a.highColour};
        const int styles[2] = {a.lowStyle, a.highStyle};
        chart.SetAlarmLines(a.channel, values, colours, styles);
        chart.EnableAlarmLines(a.channel, a.lowEnabled, a.highEnabled);
    }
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
        chart.SelectChannel(c);
        chart.SetChannelRange(c, grid.range[i].min, grid.range[i].max);
        chart.SetChannelTickStep(c, grid.tickStep[i]);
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
        chart.SelectChannel(z.channel);
        chart.SetChannelRange(z.channel, z.range.min, z.range.max);
        chart.SetChannelTickStep(z.channel, z.tickStep);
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
