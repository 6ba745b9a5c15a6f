#include "instrument_chart.h"

#include "controls/trend/trend_wave.h"
#include "widgets/qt_convert.h"

#include <QString>

#include <optional>
#include <string_view>

namespace velmora::chart {

namespace {

// Readout row: the time, then each channel's name and value.
constexpr int kLegendColumnWidths[] = {18, 8, 8, 7, 10, 10, 8, 8, 8};
constexpr int kChannelPenWidth = 2;
constexpr trend::ColourRef kBlack = 0x000000;

} // namespace

void ApplyChartLook(trend::CTrendWave& chart, const ChartLook& look) {
    chart.SetStorage(kChannels, 0, kFloatChannels);
    chart.SetChannelName(-1, QString(), std::nullopt);
    chart.SetFixedColumns(true);
    chart.SetStacked(false);
    chart.SetLabelFont(7, 14);
    chart.SetColumnWidths(9, kLegendColumnWidths);
    chart.SetTimeLabels(true, QStringLiteral("%d/%m/%y %H:%M:%S"));
    chart.SetXLabelLines(2);
    chart.SetReadoutDecimals(-1, 0);
    chart.SetPlotBackground(kBlack);
    chart.SetBreakAtGaps(look.breakAtGaps);
    const auto& styles = report::ChartChannelStyles();
    for (int c = 0; c < kChannels; ++c) {
        const auto i = static_cast<size_t>(c);
        const report::ChannelStyle& s = styles[i];
        chart.SelectChannel(c);
        chart.SetChannelPen(kChannelPenWidth, trend::kPenSolid);
        chart.SetChannelName(c, ToQString(s.name),
                             look.unitAtStart[i] ? std::optional<QString>(ToQString(s.initialUnit))
                                                 : std::nullopt);
        chart.SetChannelColor(c, s.colour);
        if (look.blackBandsAtStart)
            chart.SetBandBackground(c, kBlack);
        chart.SetReadoutDecimals(c, s.readoutDecimals);
        chart.SetAxisDecimals(c, 0);
        chart.SetChannelRange(c, 0.0f, s.initialMax);
        chart.SetChannelTickStep(c, s.initialTickStep);
    }
    chart.SetMarkerRadius(0);
    chart.SetDualAxis(true);
    chart.SetAxisChannel(0, 0);
    chart.SetAxisChannel(1, look.secondAxisChannel);
    chart.ShowAxisTitles(false);
    chart.EnableDoubleClickNotify(look.doubleClickNotify);
}

void FeedChannel(trend::CTrendWave& chart, int channel, std::span<const float> values) {
    chart.SelectChannel(channel);
    chart.SetSampleValues(0, values);
}

void ApplyScale(trend::CTrendWave& chart, int channel, const report::YScale& range,
                float tickStep) {
    chart.SelectChannel(channel);
    chart.SetChannelRange(channel, range.min, range.max);
    chart.SetChannelTickStep(channel, tickStep);
}

void ApplyAlarmLines(trend::CTrendWave& chart, std::span<const report::AlarmLines> lines) {
    for (const report::AlarmLines& a : lines) {
        const float values[2] = {a.low, a.high};
        const trend::ColourRef colours[2] = {a.lowColour, a.highColour};
        const int styles[2] = {a.lowStyle, a.highStyle};
        chart.SetAlarmLines(a.channel, values, colours, styles);
        chart.EnableAlarmLines(a.channel, a.lowEnabled, a.highEnabled);
    }
}

} // namespace velmora::chart
