#include "chart_feed.h"

#include "model/device_kind.h"

#include <algorithm>
#include <cmath>

namespace velmora::report {

namespace {

constexpr std::array<int, 3> kList12{0, 1, 2};
constexpr std::array<int, 1> kList3{0};
constexpr std::array<int, 4> kList4{0, 1, 2, 3};
constexpr std::array<int, 7> kList5{0, 1, 2, 3, 4, 5, 7};
constexpr std::array<int, 1> kList6{5};
constexpr std::array<int, 4> kList7{0, 1, 2, 6};
constexpr std::array<int, 6> kList8{0, 1, 2, 3, 6, 7};

constexpr std::array<float, 7> kXZoomFactors{10.0f, 5.0f, 2.0f, 1.0f, 0.5f, 0.2f, 0.1f};
constexpr std::array<float, 7> kYZoomFactors{1.0f, 1.2f, 1.5f, 2.0f, 4.0f, 8.0f, 16.0f};

int ClampItem(int item) {
    return std::clamp(item, 0, 6);
}

} // namespace

const std::array<ChannelStyle, kChartChannels>& ChartChannelStyles() {
    static const std::array<ChannelStyle, kChartChannels> kStyles{{
        {"Temp", "", 0x000080, 1, 100.0f, 10.0f},
        {"Humi", "%RH", 0x0080FF, 1, 100.0f, 10.0f},
        {"DP", "", 0xFF0000, 1, 100.0f, 10.0f},
        {"AP", "", 0x008000, 1, 1500.0f, 150.0f},
        {"DiffP", "", 0x00FF00, 1, 8.0f, 0.8f},
        {"Noise", "dB", 0x800000, 1, 150.0f, 15.0f},
        {"CO2", "PPM", 0x800000, 0, 10000.0f, 1000.0f},
        {"Altitude", "m", 0x008080, 1, 10.0f, 1.0f},
    }};
    return kStyles;
}

YGrid ApplyYGrid(const ChartScales& stored, int divisions, std::span<const int> channelList) {
    YGrid grid;
    const float k = static_cast<float>(std::max(divisions, 1));
    for (size_t c = 0; c < kChartChannels; ++c) {
        grid.range[c] = stored[c];
        float step = (stored[c].max - stored[c].min) / k;
        if (step > 20.0f)
            step = k * std::trunc(step / k);
        grid.tickStep[c] = step;
    }
    if (channelList.size() == 1) {
        const auto c = static_cast<size_t>(channelList.front());
        if (c < kChartChannels) {
            grid.hasDefaultRange = true;
            grid.defaultRange = stored[c];
        }
    }
    return grid;
}

std::span<const int> ChannelListOf(int kind) {
    switch (kind) {
    case 1:
    case 2:
        return kList12;
    case 4:
        return kList4;
    case 5:
        return kList5;
    case 6:
        return kList6;
    case 7:
        return kList7;
    case 8:
        return kList8;
    default:
        return kList3; // kind 3, kind 0 and any other kind: channel 0
    }
}

bool ChannelSwitches::Set(size_t k, bool on, size_t count) {
    if (k >= ticked.size())
        return false;
    const auto before = ticked;
    ticked[k] = on;
    const size_t n = std::min(count, ticked.size());
    if (std::none_of(ticked.begin(), ticked.begin() + static_cast<std::ptrdiff_t>(n),
                     [](bool t) { return t; })) {
        ticked = before;
        return false;
    }
    return true;
}

void ChannelSwitches::KeepOneTicked(size_t count) {
    const size_t n = std::min(count, ticked.size());
    if (n > 0 && std::none_of(ticked.begin(), ticked.begin() + static_cast<std::ptrdiff_t>(n),
                              [](bool t) { return t; }))
        ticked[0] = true;
}

std::array<bool, kChartChannels> ShownChannels(int kind, const ChannelSwitches& switches) {
    std::array<bool, kChartChannels> shown{};
    const auto list = ChannelListOf(kind);
    for (size_t k = 0; k < list.size() && k < switches.ticked.size(); ++k) {
        const auto c = static_cast<size_t>(list[k]);
        if (switches.ticked[k] && c < kChartChannels)
            shown[c] = true;
    }
    return shown;
}

XZoom WholeRangeX(const ChartFeed& feed) {
    const double extent =
        std::ceil(static_cast<double>(feed.xMax) - static_cast<double>(feed.xMin));
    XZoom zoom;
    zoom.span = std::max(static_cast<int>(std::min(extent, 2147483647.0)), 1);
    zoom.tickStep = std::max(static_cast<int>(std::trunc(zoom.span / 6.0 + 0.5)), 1);
    return zoom;
}

XZoom ZoomX(float spanBase, int item) {
    float span = spanBase * kXZoomFactors[static_cast<size_t>(ClampItem(item))];
    if (span < 1.0f)
        span = 1.0f;
    XZoom zoom;
    zoom.span = static_cast<int>(std::trunc(span));
    zoom.tickStep = std::max(static_cast<int>(std::trunc(span / 6.0f + 0.5f)), 1);
    return zoom;
}

namespace {

template <size_t N> int NearestFactor(const std::array<float, N>& factors, double factor) {
    int best = 0;
    double bestDistance = -1.0;
    for (size_t i = 0; i < N; ++i) {
        const double distance = std::fabs(std::log(factor / factors[i]));
        if (bestDistance < 0.0 || distance < bestDistance) {
            best = static_cast<int>(i);
            bestDistance = distance;
        }
    }
    return best;
}

} // namespace

int NearestXZoomItem(float spanBase, int span) {
    if (!(spanBase > 0.0f) || span <= 0)
        return kXZoomRestore;
    return NearestFactor(kXZoomFactors, static_cast<double>(span) / spanBase);
}

int NearestYZoomItem(const YScale& stored, float min, float max) {
    const double storedRange = static_cast<double>(stored.max) - stored.min;
    const double shown = static_cast<double>(max) - min;
    if (!(storedRange > 0.0) || !(shown > 0.0) || shown >= storedRange)
        return kYZoomRestore;
    return NearestFactor(kYZoomFactors, storedRange / shown);
}

std::array<YZoomChannel, 3> ZoomY(const ChartScales& stored, int item) {
    const float factor = kYZoomFactors[static_cast<size_t>(ClampItem(item))];
    std::array<YZoomChannel, 3> out;
    for (size_t c = 0; c < out.size(); ++c) {
        const float top = stored[c].max / factor;
        out[c] = {static_cast<int>(c), {stored[c].min, top}, (top - stored[c].min) / 10.0f};
    }
    return out;
}

std::vector<LegendRow> LegendRowsOf(int kind) {
    std::vector<LegendRow> rows;
    if (MeasuredChannelCount(kind) == 0)
        return rows;
    const uint8_t m = ChannelMask(kind);
    const auto has = [m](uint8_t bits) { return (m & bits) != 0; };
    const auto& styles = ChartChannelStyles();
    const auto channelRow = [&](int c) {
        rows.push_back({c, "", styles[static_cast<size_t>(c)].colour, kPenSolid});
    };
    if (kind == 6) {
        channelRow(5);
        rows.push_back({12, "Low Alarm(dB)", 0x64146E, kPenDash});
        rows.push_back({13, "High Alarm(dB)", 0x6414DC, kPenDashDotDot});
        return rows;
    }
    if (has(kChanTemperature))
        channelRow(0);
    if (has(kChanHumidity)) {
        channelRow(1);
        channelRow(2);
    }
    if (has(kChanPressure))
        channelRow(3);
    if (has(kChanDiffPressure))
        channelRow(4);
    if (has(kChanNoise))
        channelRow(5);
    if (has(kChanCo2))
        channelRow(6);
    if (has(kChanPressure) && (has(kChanFlow) || has(kChanCo2)))
        channelRow(7);
    if (has(kChanTemperature)) {
        rows.push_back({8, "Low Alarm(T)", 0x781480, kPenDash});
        rows.push_back({9, "High Alarm(T)", 0x7814C8, kPenDashDotDot});
    }
    if (has(kChanHumidity)) {
        rows.push_back({10, "Low Alarm(RH)", 0x147896, kPenDash});
        rows.push_back({11, "High Alarm(RH)", 0x14C8FA, kPenDashDotDot});
    }
    if (has(kChanCo2))
        rows.push_back({14, "CO2 Alarm", 0x6478DC, kPenDash});
    return rows;
}

int LegendPanelRows(int kind) {
    switch (MeasuredChannelCount(kind)) {
    case 2:
        return 7;
    case 3:
        return kind == 7 ? 9 : 8;
    case 4:
    case 6:
        return 11;
    default:
        return 3;
    }
}

} // namespace velmora::report
