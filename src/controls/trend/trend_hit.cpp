// What lies under the mouse: the sample under a column, the band under a point, the cursor
// point and the double-click pair.
#include "trend_state.h"

#include <algorithm>

namespace velmora::trend {

ColumnHit TrendState::SampleUnderColumn(int x) const {
    ColumnHit hit;
    if (visibleCount <= 0) {
        return hit;
    }
    const std::int64_t q = static_cast<std::int64_t>(x) - plotRect.left;
    if (q < 0 || q >= plotWidth) {
        return hit;
    }
    const std::int64_t scale = static_cast<std::int64_t>(plotWidth - 1);
    const std::int64_t sp = std::max(span, 1);
    // "offset of x position > q", without a division: the offsets are
    // trunc((x - scroll) x (plot width - 1) / span) and q is not negative.
    auto offsetAbove = [&](std::int64_t xPosition) {
        const std::int64_t d = xPosition - scrollPosition;
        if (d <= 0 || scale <= 0) {
            return false;
        }
        return d * scale >= (q + 1) * sp;
    };
    if (windowAscending_ || timeLabels) {
        // Ascending x: the boundaries never decrease, so the hit is the first sample whose
        // right boundary lies above q. A binary search finds the same sample as the scan.
        int lo = 0;
        int hi = visibleCount - 1; // the last sample's right boundary (plot width) is above q
        while (lo < hi) {
            const int mid = lo + (hi - lo) / 2;
            if (offsetAbove(RawXPosition(firstVisible + mid + 1))) {
                hi = mid;
            } else {
                lo = mid + 1;
            }
        }
        hit.sample = firstVisible + lo;
        hit.column = ColumnOfX(RawXPosition(hit.sample));
        return hit;
    }
    bool leftAbove = false; // the first sample's left boundary is 0
    for (int i = 0; i < visibleCount; ++i) {
        const int k = firstVisible + i;
        const bool rightAbove = i == visibleCount - 1 ? true : offsetAbove(RawXPosition(k + 1));
        if (!leftAbove && rightAbove) {
            hit.sample = k;
            hit.column = ColumnOfX(RawXPosition(k));
            return hit;
        }
        leftAbove = rightAbove;
    }
    return hit;
}

int TrendState::ChannelUnderPoint(int x, int y) const {
    if (!stacked || visibleChannelCount <= 0) {
        return -1;
    }
    for (int c = 0; c < channelCount; ++c) {
        if (channels[c].visible && channels[c].band.Contains(x, y)) {
            return c;
        }
    }
    return -1;
}

std::optional<CursorHit> TrendState::CursorPointAt(int x, int y) const {
    if (!CurveArea().Contains(x, y)) {
        return std::nullopt;
    }
    const ColumnHit col = SampleUnderColumn(x);
    if (col.sample < 0) {
        return std::nullopt;
    }
    CursorHit hit;
    hit.sample = col.sample;
    hit.channel = ChannelUnderPoint(x, y);
    hit.point = {col.column, hit.channel >= 0 ? ClampedRow(hit.channel, col.sample) : -1};
    return hit;
}

std::optional<DoubleClickHit> TrendState::DoubleClickAt(int x, int y) {
    if (!doubleClickNotify) {
        return std::nullopt;
    }
    DoubleClickHit hit;
    hit.channel = ChannelUnderPoint(x, y);
    hit.sample = SampleUnderColumn(x).sample;
    if (hit.channel == lastDoubleClickChannel && hit.sample == lastDoubleClickSample) {
        return std::nullopt;
    }
    lastDoubleClickChannel = hit.channel;
    lastDoubleClickSample = hit.sample;
    selectedSample = hit.sample;
    return hit;
}

} // namespace velmora::trend
