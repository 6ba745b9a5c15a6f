// The chart's setters: each stores what it is given, within the chart's limits, and asks for a
// refresh where the picture changes. Construction gives the channels their first colours.
#include "trend_math.h"
#include "trend_state.h"
#include "trend_text.h"

#include <algorithm>
#include <cmath>

namespace velmora::trend {

namespace {

constexpr std::array<ColourRef, kMaxChannels> kInitialColours{
    0x0000FF, 0x00FF00, 0xFF0000, 0x000080, 0x008080, 0xFF00FF, 0x008000, 0x800000};

} // namespace

// ---- Construction -----------------------------------------------------------------------

TrendState::TrendState() {
    for (int c = 0; c < kMaxChannels; ++c) {
        channels[c].colour = kInitialColours[c];
    }
}

bool TrendState::TakeRefreshRequest() {
    const bool r = refreshRequested_;
    refreshRequested_ = false;
    return r;
}

// ---- Setters ---------------------------------------------------------------------------

int TrendState::SelectChannel(int channel) {
    const int prev = selectedChannel;
    selectedChannel = IsConfigured(channel) ? channel : 0;
    return prev;
}

void TrendState::SetChannelPen(int width, int style) {
    if (!IsConfigured(selectedChannel)) {
        return;
    }
    channels[selectedChannel].penWidth = width;
    channels[selectedChannel].penStyle = style;
}

ColourRef TrendState::SetChannelColor(int channel, ColourRef colour) {
    if (channel < 0 || channel >= kMaxChannels) {
        return 0;
    }
    const ColourRef prev = channels[channel].colour;
    channels[channel].colour = colour;
    if (prev != colour) {
        RequestRefresh();
    }
    return prev;
}

ColourRef TrendState::SetBandBackground(int channel, ColourRef colour) {
    if (channel < 0 || channel >= kMaxChannels) {
        return 0;
    }
    const ColourRef prev = channels[channel].bandBackground;
    channels[channel].bandBackground = colour;
    if (prev != colour) {
        RequestRefresh();
    }
    return prev;
}

ColourRef TrendState::SetPlotBackground(ColourRef colour) {
    const ColourRef prev = plotBackground;
    plotBackground = colour;
    if (prev != colour) {
        RequestRefresh();
    }
    return prev;
}

void TrendState::SetChannelName(int channel, const std::optional<QString>& name,
                                const std::optional<QString>& unit) {
    QString* nameField = nullptr;
    QString* unitField = nullptr;
    if (channel == -1) {
        nameField = &xName;
        unitField = &xUnit;
    } else if (IsConfigured(channel)) {
        nameField = &channels[channel].name;
        unitField = &channels[channel].unit;
    } else {
        return;
    }
    if (name) {
        *nameField = CutText(*name, kNameChars);
    }
    if (unit) {
        *unitField = CutText(*unit, kUnitChars);
    }
    RequestRefresh();
}

void TrendState::SetChannelRange(int channel, float min, float max) {
    if (!(max > min) || !IsConfigured(channel)) {
        return;
    }
    channels[channel].yMin = min;
    channels[channel].yMax = max;
    RequestRefresh();
}

void TrendState::SetDefaultRange(float min, float max) {
    if (!(max > min)) {
        return;
    }
    defaultYMin = min;
    defaultYMax = max;
    RequestRefresh();
}

float TrendState::SetChannelTickStep(int channel, float step) {
    if (!IsConfigured(channel)) {
        return -1.0f;
    }
    const float prev = channels[channel].yTickStep;
    channels[channel].yTickStep = step;
    RequestRefresh();
    return prev;
}

void TrendState::SetXRange(float min, float max) {
    if (!(max > min)) {
        return;
    }
    xMin = min;
    xMax = max;
    RecomputeScrollBar();
    RecomputeVisibleWindow();
    RequestRefresh();
}

void TrendState::SetXSpan(int newSpan) {
    span = std::max(newSpan, 1);
    RecomputeScrollBar();
    RecomputeVisibleWindow();
    RequestRefresh();
}

float TrendState::SetXTickStep(float step) {
    const float prev = xTickStep;
    xTickStep = step;
    RequestRefresh();
    return prev;
}

void TrendState::SetReadoutDecimals(int channel, int decimals) {
    const int d = std::clamp(decimals, 0, kMaxReadoutDecimals);
    if (channel == -1) {
        xReadoutDecimals = d;
    } else if (IsConfigured(channel)) {
        channels[channel].readoutDecimals = d;
    } else {
        return;
    }
    RequestRefresh();
}

void TrendState::SetAxisDecimals(int channel, int decimals) {
    const int d = std::clamp(decimals, 0, kMaxAxisDecimals);
    if (channel == -1) {
        xAxisDecimals = d;
    } else if (IsConfigured(channel)) {
        channels[channel].axisDecimals = d;
    } else {
        return;
    }
    RequestRefresh();
}

bool TrendState::ShowChannel(int channel, bool flag) {
    if (!IsConfigured(channel)) {
        return false;
    }
    const bool prev = channels[channel].visible;
    channels[channel].visible = flag;
    RequestRefresh();
    return prev;
}

bool TrendState::SetStacked(bool flag) {
    const bool prev = stacked;
    stacked = flag;
    if (prev != flag) {
        RequestRefresh();
    }
    return prev;
}

int TrendState::SetMarkerRadius(int radius) {
    const int prev = markerRadius;
    markerRadius = std::clamp(radius, 0, kMaxMarkerRadius);
    if (prev != markerRadius) {
        RequestRefresh();
    }
    return prev;
}

bool TrendState::SetBreakAtGaps(bool flag) {
    const bool prev = breakAtGaps;
    breakAtGaps = flag;
    if (prev != flag) {
        RequestRefresh();
    }
    return prev;
}

bool TrendState::ShowAxisTitles(bool flag) {
    const bool prev = axisTitlesShown;
    axisTitlesShown = flag;
    if (prev != flag) {
        RequestRefresh();
    }
    return prev;
}

bool TrendState::SetDualAxis(bool flag) {
    const bool prev = dualAxis;
    dualAxis = flag;
    if (prev != flag) {
        RequestRefresh();
    }
    return prev;
}

int TrendState::SetAxisChannel(int side, int channel) {
    const int s = std::clamp(side, 0, 1);
    const int prev = axisChannel[s];
    axisChannel[s] = channel;
    if (prev != channel) {
        RequestRefresh();
    }
    return prev;
}

void TrendState::EnableAlarmLines(int channel, bool enable1, bool enable2) {
    if (!IsConfigured(channel)) {
        return;
    }
    channels[channel].alarmEnabled = {enable1, enable2};
    RequestRefresh();
}

void TrendState::SetAlarmLines(int channel, const float* values, const ColourRef* colours,
                               const int* penStyles) {
    if (!IsConfigured(channel) || values == nullptr || colours == nullptr || penStyles == nullptr) {
        return;
    }
    Channel& ch = channels[channel];
    for (int i = 0; i < 2; ++i) {
        ch.alarmValue[i] = values[i];
        ch.alarmColour[i] = colours[i];
        ch.alarmPenStyle[i] = penStyles[i];
    }
    RequestRefresh();
}

void TrendState::SetColumnWidths(int count, const int* widths) {
    if (widths != nullptr) {
        const int n = std::min(count, kColumnWidthCount);
        for (int i = 0; i < n; ++i) {
            columnWidths[i] = widths[i];
        }
    }
    RequestRefresh();
}

bool TrendState::SetFixedColumns(bool flag) {
    const bool prev = fixedColumns;
    fixedColumns = flag;
    RequestRefresh();
    return prev;
}

void TrendState::SetLabelFont(int newCellWidth, int newCellHeight) {
    // A font needs a height; a width of 0 means "half the height".
    cellWidth = std::max(newCellWidth, 0);
    cellHeight = std::max(newCellHeight, 1);
}

void TrendState::SetTimeLabels(bool flag, const QString& format) {
    timeLabels = flag;
    timeFormat = CutText(format, kTimeFormatChars);
    windowAscending_ = false; // x positions change their meaning
}

void TrendState::SetXLabelLines(int lines) {
    labelLines = std::max(lines, 1);
    bottomMargin = labelLines * cellHeight + 4;
}

void TrendState::EnableDoubleClickNotify(bool flag) {
    doubleClickNotify = flag;
}

bool TrendState::EnableRefresh(bool flag) {
    const bool prev = refreshEnabled;
    refreshEnabled = flag;
    RequestRefresh();
    return prev;
}

int TrendState::SelectSample(int index) {
    const int prev = selectedSample;
    if (index < 0) {
        index = -1;
    } else if (index >= sampleCount) {
        index = sampleCount - 1;
    }
    selectedSample = index;
    if (index < 0) {
        RequestRefresh();
        return prev;
    }
    const std::int64_t x = RawXPosition(index);
    bool scrolled = false;
    std::int64_t pos = scrollPosition;
    if (x < pos) {
        pos = x - span / 10;
        scrolled = true;
    } else if (x >= pos + span) {
        pos = x - span + span / 10;
        scrolled = true;
    }
    if (scrolled) {
        if (static_cast<double>(pos) < static_cast<double>(xMin)) {
            pos = TruncToInt(xMin);
        }
        scrollPosition = ClampInt64(pos);
        if (scrollBar.visible) {
            scrollBar.SetPosition(TruncToInt(scrollPosition / scrollScale));
        }
        RecomputeVisibleWindow();
    }
    for (int c = 0; c < channelCount; ++c) {
        if (!channels[c].visible) {
            continue;
        }
        Channel& ch = channels[c];
        const Rect& b = ch.band;
        const int h1 = b.bottom - b.top - 1;
        const double range = static_cast<double>(ch.yMax) - static_cast<double>(ch.yMin);
        if (h1 <= 0 || !(range > 0) || !std::isfinite(range)) {
            continue; // py is 0 (or meaningless): nothing to centre on
        }
        const double v = Value(c, index);
        if (!std::isfinite(v)) {
            continue; // a value that is not a number has no row to centre on
        }
        const int row = RowOf(c, v);
        if (row >= b.top && row <= b.bottom - 1) {
            continue;
        }
        const int mid = (b.top + b.bottom) / 2;
        const double newMin = v - static_cast<double>(b.bottom - mid - 1) * range / h1;
        ch.yMin = static_cast<float>(newMin);
        ch.yMax = static_cast<float>(newMin + range);
    }
    readoutSample = index;
    RequestRefresh();
    return prev;
}

} // namespace velmora::trend
