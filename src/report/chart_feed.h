#pragma once
// What the Record view hands its trend chart, as data: the eight channels' fixed styles, the
// channel list and switches of each kind, the scales, axes and alarm lines of a fill, the
// y grid, the two zoom lists and the legend rows. Plain data; the view applies it to the chart.
#include "record_columns.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::report {

// Colours are 0x00BBGGRR values.
using Colour = uint32_t;

// Pen styles of the alarm lines and legend rows.
constexpr int kPenSolid = 0;
constexpr int kPenDash = 1;
constexpr int kPenDashDotDot = 4;

// The fixed configuration of a chart channel at first display.
struct ChannelStyle {
    std::string_view name;
    std::string_view initialUnit;
    Colour colour;
    int readoutDecimals;
    float initialMax; // initial range is 0..initialMax
    float initialTickStep;
};
// Channels 0..7: "Temp", "Humi", "DP", "AP", "DiffP", "Noise", "CO2", "Altitude".
const std::array<ChannelStyle, kChartChannels>& ChartChannelStyles();

// A y range of a channel.
struct YScale {
    float min = 0;
    float max = 0;
    bool operator==(const YScale&) const = default;
};
using ChartScales = std::array<YScale, kChartChannels>;

// One channel's alarm lines: two values with their colours and styles, and which are drawn.
struct AlarmLines {
    int channel = 0;
    float low = 0;
    float high = 0;
    Colour lowColour = 0;
    Colour highColour = 0;
    int lowStyle = kPenDash;
    int highStyle = kPenDashDotDot;
    bool lowEnabled = true;
    bool highEnabled = true;
};

// The chart part of one fill. With samples 0 the chart is emptied and nothing else applies.
struct ChartFeed {
    int samples = 0;
    // x axis: range 0..xMax, span and tick step; the zoom lists start from xExtent and
    // spanBase.
    float xMin = 0;
    float xMax = 0;
    int xSpan = 1;
    float xTickStep = 1;
    float xExtent = 0;
    float spanBase = 0;
    // Names and units of the channels as set at the fill (units of 0, 2 and 3 follow the
    // recording).
    std::array<std::string, kChartChannels> names;
    std::array<std::string, kChartChannels> units;
    // The stored scales after every rule (decade, hundred, pressure step, noise, channel 2
    // taking channel 0's scale, the common scale of 0 and 1, the 0.005 rule).
    ChartScales scales{};
    // Axes by measured-channel count: single axis, or left and right axis channels.
    bool dualAxis = false;
    std::array<int, 2> axisChannels{0, 1};
    // In the order they are set on the chart.
    std::vector<AlarmLines> alarmLines;
};

// The scales, tick steps and default range that ApplyYGrid hands the chart.
struct YGrid {
    ChartScales range{};
    std::array<float, kChartChannels> tickStep{};
    // Set only when the kind's channel list holds one channel: its scale.
    bool hasDefaultRange = false;
    YScale defaultRange;
};
// Divisions are 10 while the list is shown, 5 when not.
constexpr int YGridDivisions(bool listShown) {
    return listShown ? 10 : 5;
}
// Tick step = (max - min) / divisions; above 20 it becomes divisions x trunc(step /
// divisions). With a one-channel list the default range is that channel's scale.
YGrid ApplyYGrid(const ChartScales& stored, int divisions, std::span<const int> channelList);

// The channel list of a kind: the channels the legend and the switches show, in order.
std::span<const int> ChannelListOf(int kind);

// The eight channel switches beside the legend rows; switch k controls channel list[k].
struct ChannelSwitches {
    std::array<bool, kChartChannels> ticked{true, true, false, true, true, false, true, true};

    // Sets switch k. When no switch among the first `count` is ticked afterwards the change is
    // undone (the last visible channel cannot be switched off); returns false then.
    bool Set(size_t k, bool on, size_t count);
    // When none of the first `count` switches is ticked, ticks the first: a recording of
    // another kind, loaded after switches were changed, still shows a channel.
    void KeepOneTicked(size_t count);
};
// The chart's shown flag of each channel: some switch k below the list's count that is
// ticked and controls that channel.
std::array<bool, kChartChannels> ShownChannels(int kind, const ChannelSwitches& switches);

// The zoom lists.
constexpr std::array<std::string_view, 7> kXZoomItems{"Zoom Out 10X", "Zoom Out 5X", "Zoom Out 2X",
                                                      "Restore(1x)",  "Zoom In 2X",  "Zoom In 5X",
                                                      "Zoom In 10X"};
constexpr int kXZoomRestore = 3;
constexpr std::array<std::string_view, 7> kYZoomItems{"Restore(1x)", "Zoom In 1.2X", "Zoom In 1.5X",
                                                      "Zoom In 2X",  "Zoom In 4X",   "Zoom In 8X",
                                                      "Zoom In 16X"};
constexpr int kYZoomRestore = 0;

struct XZoom {
    int span = 1;
    int tickStep = 1;
};
// The span and tick step for an "X-Axis:" item (an index of kXZoomItems, clamped).
XZoom ZoomX(float spanBase, int item);

// The items the zoom lists show after a zoom with the mouse: the one whose factor is nearest
// (by ratio) to the chart's span against spanBase, and to channel 0's shown range against its
// stored range (a range wider than the stored one shows "Restore(1x)").
int NearestXZoomItem(float spanBase, int span);
int NearestYZoomItem(const YScale& stored, float min, float max);

// The span and tick step that show the whole x range of the feed at once, as a picture of the
// chart does (no scroll bar): the span covers xMin..xMax, six ticks across it.
XZoom WholeRangeX(const ChartFeed& feed);

// One channel's range for a "Y-Axis:" item; only channels 0, 1 and 2 are zoomed.
struct YZoomChannel {
    int channel = 0;
    YScale range;
    float tickStep = 0;
};
std::array<YZoomChannel, 3> ZoomY(const ChartScales& stored, int item);

// The legend rows: 0..7 are the channels (no text), 8..14 the alarm lines.
struct LegendRow {
    int row = 0;
    std::string_view text;
    Colour colour = 0;
    int penStyle = kPenSolid;
};
// The rows a kind draws, in order; none for a kind whose measured-channel count is 0.
std::vector<LegendRow> LegendRowsOf(int kind);
// Rows the legend panel is sized for: 7, 8 (9 for kind 7), 11 or 3, by measured-channel
// count.
int LegendPanelRows(int kind);

// The chart's marker radius for "Node Tag".
constexpr int NodeTagRadius(bool on) {
    return on ? 3 : 0;
}

} // namespace velmora::report
