#include "record_chart_feeding.h"

#include "trend_wave.h"

#include <QString>

namespace velmora::cli {

namespace {

using report::kChartChannels;

constexpr int kFloat = 3;
constexpr int kTypes[kChartChannels] = {kFloat, kFloat, kFloat, kFloat,
                                        kFloat, kFloat, kFloat, kFloat};
constexpr int kColumnWidths[9] = {18, 8, 8, 7, 10, 10, 8, 8, 8};
constexpr const char* kTimeFormat = "%d/%m/%y %H:%M:%S";

QString Text(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

void ConfigureRecordChart(trend::CTrendWave& chart) {
    chart.EnableRefresh(false);
    chart.SetStorage(8, 1, kTypes);
    chart.SetXRange(0, 1);
    chart.SetXSpan(1);
    chart.SetXTickStep(0.16666667f);
    chart.SetChannelName(-1, QString(), std::nullopt);
    chart.SetFixedColumns(true);
    chart.SetStacked(false);
    chart.SetLabelFont(7, 14);
    chart.SetColumnWidths(9, kColumnWidths);
    chart.SetTimeLabels(true, QString::fromLatin1(kTimeFormat));
    chart.SetXLabelLines(2);
    chart.SetReadoutDecimals(-1, 0);
    chart.SetPlotBackground(0x000000);
    const auto& styles = report::ChartChannelStyles();
    for (int c = 0; c < static_cast<int>(kChartChannels); ++c) {
        const report::ChannelStyle& s = styles[static_cast<size_t>(c)];
        chart.SelectChannel(c);
        chart.SetChannelPen(2, 0);
        chart.SetChannelName(c, Text(s.name), Text(s.initialUnit));
        chart.SetChannelColor(c, s.colour);
        chart.SetReadoutDecimals(c, s.readoutDecimals);
        chart.SetAxisDecimals(c, 0);
        chart.SetChannelRange(c, 0, s.initialMax);
        chart.SetChannelTickStep(c, s.initialTickStep);
    }
    chart.SetMarkerRadius(0);
    chart.SetStorage(8, 0, kTypes);
    chart.SetDualAxis(true);
    chart.SetAxisChannel(0, 0);
    chart.SetAxisChannel(1, 1);
    chart.ShowAxisTitles(false);
    chart.EnableDoubleClickNotify(true);
    chart.EnableRefresh(true);
}

void FeedRecordChart(trend::CTrendWave& chart, const report::RecordTable& table,
                     const report::ChannelSwitches& switches, bool listShown) {
    const report::ChartFeed& feed = table.chart();
    chart.EnableRefresh(false);
    if (!table.hasRecording() || table.recordCount() < 1) {
        chart.SetStorage(8, 0, kTypes);
        chart.EnableRefresh(true);
        return;
    }
    for (int c : {0, 2, 3})
        chart.SetChannelName(c, Text(feed.names[static_cast<size_t>(c)]),
                             Text(feed.units[static_cast<size_t>(c)]));
    chart.SetStorage(8, feed.samples, kTypes);
    if (feed.samples == 0) {
        chart.EnableRefresh(true);
        return;
    }
    chart.SetXRange(feed.xMin, feed.xMax);
    chart.SetXSpan(feed.xSpan);
    chart.SetXTickStep(feed.xTickStep);
    for (int c = 0; c < static_cast<int>(kChartChannels); ++c) {
        chart.SelectChannel(c);
        const auto values = table.ChannelValues(static_cast<size_t>(c));
        for (size_t j = 0; j < values.size(); ++j)
            chart.SetSampleValue(static_cast<int>(j), values[j]);
    }
    const auto times = table.Times();
    for (size_t j = 0; j < times.size(); ++j)
        chart.SetSampleX(static_cast<int>(j), times[j]);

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

    const auto list = report::ChannelListOf(table.kind());
    const report::YGrid grid =
        report::ApplyYGrid(feed.scales, report::YGridDivisions(listShown), list);
    chart.SetPlotBackground(0x000000);
    for (int c = 0; c < static_cast<int>(kChartChannels); ++c) {
        const auto i = static_cast<size_t>(c);
        chart.SetBandBackground(c, 0x000000);
        chart.SelectChannel(c);
        chart.SetChannelRange(c, grid.range[i].min, grid.range[i].max);
        chart.SetChannelTickStep(c, grid.tickStep[i]);
    }
    if (grid.hasDefaultRange)
        chart.SetDefaultRange(grid.defaultRange.min, grid.defaultRange.max);
    chart.EnableRefresh(true);

    // The channel switches, in their own batch.
    const auto shown = report::ShownChannels(table.kind(), switches);
    chart.EnableRefresh(false);
    for (int c = 0; c < static_cast<int>(kChartChannels); ++c)
        chart.ShowChannel(c, shown[static_cast<size_t>(c)]);
    chart.EnableRefresh(true);
}

} // namespace velmora::cli
