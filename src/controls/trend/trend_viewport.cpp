// The chart's viewport: the scroll bar, the visible window of samples, the layout of the plot
// and its bands, the mappings from samples and values to pixels, and zoom and pan.
#include "trend_math.h"
#include "trend_state.h"

#include <algorithm>
#include <cmath>

namespace velmora::trend {

// ---- Scroll bar model -------------------------------------------------------------------

int ScrollBarModel::MaxPosition() const {
    return std::max(minimum, maximum - std::max(page - 1, 0));
}

void ScrollBarModel::SetRange(int newMinimum, int newMaximum, int newPage) {
    minimum = newMinimum;
    maximum = std::max(newMaximum, newMinimum);
    page = std::max(newPage, 0);
    if (position < minimum || position > maximum) {
        position = minimum;
    }
    position = std::clamp(position, minimum, MaxPosition());
}

void ScrollBarModel::SetPosition(int newPosition) {
    position = std::clamp(newPosition, minimum, MaxPosition());
}

// ---- Mappings ---------------------------------------------------------------------------

int TrendState::ClampToWindow(int sample) const {
    if (visibleCount <= 0) {
        return firstVisible;
    }
    const int j = std::clamp(sample - firstVisible, 0, visibleCount - 1);
    return firstVisible + j;
}

int TrendState::VisibleXPosition(int sample) const {
    if (visibleCount <= 0) {
        return 0;
    }
    return XPositionOf(ClampToWindow(sample));
}

int TrendState::ColumnOfX(std::int64_t xPosition) const {
    // plot left + trunc((x - scroll) x (plot width - 1) / span), exactly.
    const std::int64_t num =
        (xPosition - scrollPosition) * static_cast<std::int64_t>(plotWidth - 1);
    const std::int64_t q = TruncDiv(num, std::max(span, 1));
    return ClampCoordinate(ClampInt64(static_cast<std::int64_t>(plotRect.left) + q));
}

int TrendState::Column(int sample) const {
    return ColumnOfX(VisibleXPosition(sample));
}

int TrendState::RowOf(int channel, double value) const {
    if (channel < 0 || channel >= kMaxChannels) {
        return 0;
    }
    const Channel& ch = channels[channel];
    const Rect& b = ch.band;
    if (!IsConfigured(channel)) {
        return b.bottom - 1; // py is 0 for an unconfigured channel
    }
    const double range = static_cast<double>(ch.yMax) - static_cast<double>(ch.yMin);
    // (bottom - 1) - py x (v - min) with py = (bottom - top - 1) / range, multiplied first so
    // that y min and y max land exactly on the last and the top row.
    const double offset =
        (value - static_cast<double>(ch.yMin)) * static_cast<double>(b.bottom - b.top - 1) / range;
    return ClampCoordinate(TruncToInt(static_cast<double>(b.bottom - 1) - offset));
}

int TrendState::ClampedRow(int channel, int sample) const {
    if (!IsConfigured(channel) || sample < 0 || sample >= capacity) {
        return -1;
    }
    const Rect& b = channels[channel].band;
    const int row = RowOf(channel, Value(channel, sample));
    return std::max(std::min(row, b.bottom - 1), b.top);
}

int TrendState::CellWidth() const {
    return cellWidth != 0 ? cellWidth : cellHeight / 2;
}

int TrendState::TitleCellWidth() const {
    return titleWidth != 0 ? titleWidth : titleHeight / 2;
}

Rect TrendState::CurveArea() const {
    return {plotRect.left, plotRect.top, plotRect.right, plotRect.top + plotHeight};
}

// ---- Layout, scrolling, visible window --------------------------------------------------

bool TrendState::ComputeSideMargins() {
    const int w = CellWidth();
    int left = 6 * w;
    int right = 6 * w;
    if (axisTitlesShown) {
        left = titleHeight + 8 * w;
        right = titleHeight + 5 * w;
    }
    const bool changed = left != leftMargin || right != rightMargin;
    leftMargin = left;
    rightMargin = right;
    return changed;
}

void TrendState::Layout(const Rect& client) {
    clientRect = client;
    ComputeSideMargins();
    plotRect = {client.left + leftMargin + frameWidth, client.top + topMargin + frameWidth,
                client.right - rightMargin - frameWidth, client.bottom - bottomMargin - frameWidth};
    plotWidth = plotRect.Width();
    plotHeight = plotRect.Height();
    visibleChannelCount = 0;
    for (int c = 0; c < channelCount; ++c) {
        if (channels[c].visible) {
            ++visibleChannelCount;
        }
    }
    if (ScrollingNeeded()) {
        plotHeight -= kScrollBarHeight;
    }
    for (Channel& ch : channels) {
        ch.band = {plotRect.left, plotRect.top, plotRect.right, plotRect.top + plotHeight};
    }
    if (stacked && visibleChannelCount > 0) {
        const int n = visibleChannelCount;
        const double h = static_cast<double>(plotHeight - 2 * n + 2) / n;
        int top = plotRect.top;
        int k = 0;
        for (int c = 0; c < channelCount; ++c) {
            if (!channels[c].visible) {
                continue;
            }
            ++k;
            Rect& band = channels[c].band;
            band.top = top;
            if (k < n) {
                band.bottom = TruncToInt(k * h + plotRect.top + 2.0 * (k - 1));
                top = band.bottom + 2;
            } else {
                band.bottom = plotRect.top + plotHeight;
            }
        }
    }
    // The scroll bar follows the plot when the margins change without a range change.
    if (scrollBar.visible) {
        scrollBar.geometry = {plotRect.left, plotRect.bottom - kScrollBarHeight, plotRect.right,
                              plotRect.bottom};
    }
}

bool TrendState::ScrollingNeeded() const {
    return span > 0 && sampleCount > 0 &&
           static_cast<double>(span) < static_cast<double>(xMax) - static_cast<double>(xMin);
}

void TrendState::RecomputeScrollBar() {
    scrollScale = 1.0;
    if (!ScrollingNeeded()) {
        lineStep = 1;
        scrollPosition = TruncToInt(xMin);
        scrollBar.visible = false;
        return;
    }
    if (xMax > static_cast<float>(kScrollBarUnitLimit)) {
        scrollScale = static_cast<double>(xMax) / kScrollBarUnitLimit;
    }
    const int page = TruncToInt(span / scrollScale);
    const int minimum = TruncToInt(xMin / scrollScale);
    const int maximum = TruncToInt(xMax / scrollScale) - 1;
    scrollBar.SetRange(minimum, maximum, page);
    lineStep = std::max(span / 20, 1);
    scrollPosition = TruncToInt(scrollBar.position * scrollScale);
    scrollBar.geometry = {plotRect.left, plotRect.bottom - kScrollBarHeight, plotRect.right,
                          plotRect.bottom};
    scrollBar.visible = true;
}

void TrendState::RecomputeVisibleWindow() {
    int v = 0;
    int first = firstVisible;
    const std::int64_t lo = scrollPosition;
    const std::int64_t hi = lo + span;
    for (int i = 0; i < sampleCount; ++i) {
        const std::int64_t x = RawXPosition(i);
        if (x < lo) {
            continue;
        }
        if (x > hi) {
            break;
        }
        if (v == 0) {
            first = i;
        }
        ++v;
    }
    if (v > 0) {
        firstVisible = first;
    }
    visibleCount = v;
    windowScroll_ = scrollPosition;
    windowSpan_ = span;
    windowAscending_ = true;
    for (int i = firstVisible + 1; i < firstVisible + visibleCount; ++i) {
        if (RawXPosition(i) < RawXPosition(i - 1)) {
            windowAscending_ = false;
            break;
        }
    }
}

bool TrendState::ScrollBy(int amount) {
    std::int64_t pos = static_cast<std::int64_t>(scrollPosition) + amount;
    pos = std::max<std::int64_t>(pos, TruncToInt(xMin));
    pos = std::min<std::int64_t>(pos, static_cast<std::int64_t>(TruncToInt(xMax)) - span);
    if (pos == scrollPosition) {
        return false;
    }
    scrollPosition = ClampInt64(pos);
    scrollBar.SetPosition(TruncToInt(scrollPosition / scrollScale));
    return true;
}

void TrendState::ThumbTrack(int trackPosition) {
    // The track position is a 16-bit scroll-bar value, read unsigned.
    const int track = std::max(trackPosition, 0);
    scrollPosition = TruncToInt(track * scrollScale);
    scrollBar.SetPosition(track);
}

// ---- Zoom and pan with the mouse ------------------------------------------------------

bool TrendState::ZoomXAt(int x, double factor) {
    if (!(factor > 0.0) || plotWidth < kMinPlotPixels || sampleCount <= 0) {
        return false;
    }
    const double whole = std::max(static_cast<double>(xMax) - static_cast<double>(xMin), 1.0);
    const double wanted = std::clamp(span / factor, static_cast<double>(kMinZoomSpan),
                                     std::max(whole * kMaxZoomOut, 1.0 * kMinZoomSpan));
    const int newSpan = std::clamp(static_cast<int>(std::lround(wanted)), 1, kScrollBarUnitLimit);
    if (newSpan == span) {
        return false;
    }
    // The x position under the pointer, before and after.
    const int column = std::clamp(x, plotRect.left, plotRect.left + plotWidth - 1);
    const double share = static_cast<double>(column - plotRect.left) / std::max(plotWidth - 1, 1);
    const double anchor = scrollPosition + share * span;
    xTickStep = static_cast<float>(xTickStep * static_cast<double>(newSpan) / span);
    span = newSpan;
    RecomputeScrollBar();
    const int target = static_cast<int>(std::lround(anchor - share * span));
    if (ScrollingNeeded()) {
        ScrollBy(target - scrollPosition);
    }
    RecomputeVisibleWindow();
    return true;
}

bool TrendState::ZoomYAt(int y, double factor) {
    if (!(factor > 0.0) || plotHeight < kMinPlotPixels) {
        return false;
    }
    bool changed = false;
    for (int c = 0; c < channelCount; ++c) {
        Channel& ch = channels[c];
        if (!ch.visible || ch.band.bottom - ch.band.top < 2) {
            continue;
        }
        const double min = ch.yMin;
        const double max = ch.yMax;
        const int row = std::clamp(y, ch.band.top, ch.band.bottom - 1);
        const double share =
            static_cast<double>(ch.band.bottom - 1 - row) / (ch.band.bottom - ch.band.top - 1);
        const double anchor = min + share * (max - min);
        const double range = (max - min) / factor;
        if (!(range > 1e-6) || !(range < 1e12)) {
            continue;
        }
        ch.yMin = static_cast<float>(anchor - share * range);
        ch.yMax = static_cast<float>(anchor + (1.0 - share) * range);
        ch.yTickStep = static_cast<float>(ch.yTickStep / factor);
        changed = ch.yMax > ch.yMin || changed;
    }
    return changed;
}

bool TrendState::PanBy(int dx, int dy) {
    bool changed = false;
    if (dx != 0 && plotWidth > 1 && ScrollingNeeded()) {
        const int amount =
            static_cast<int>(std::lround(-static_cast<double>(dx) * span / (plotWidth - 1)));
        if (amount != 0 && ScrollBy(amount)) {
            RecomputeVisibleWindow();
            changed = true;
        }
    }
    if (dy != 0) {
        for (int c = 0; c < channelCount; ++c) {
            Channel& ch = channels[c];
            const int height = ch.band.bottom - ch.band.top - 1;
            if (!ch.visible || height < 1) {
                continue;
            }
            const double shift = static_cast<double>(dy) * (ch.yMax - ch.yMin) / height;
            ch.yMin = static_cast<float>(ch.yMin + shift);
            ch.yMax = static_cast<float>(ch.yMax + shift);
            changed = true;
        }
    }
    return changed;
}

} // namespace velmora::trend
