// The points, markers and selected-sample triangle of one channel's curve.
#include "trend_state.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace velmora::trend {

CurveLayout TrendState::ComputeCurve(int channel) const {
    CurveLayout out;
    out.channel = channel;
    // A plot below the smallest paintable size is not painted, so it has no curve.
    if (!IsVisible(channel) || visibleCount <= 0 || plotWidth < kMinPlotPixels ||
        plotHeight < kMinPlotPixels) {
        return out;
    }
    const int r = markerRadius;
    const int first = firstVisible;
    const int end = firstVisible + visibleCount;
    out.points.reserve(static_cast<std::size_t>(std::min(visibleCount, plotWidth * 2 + 2)));
    Point prev{};
    bool started = false;
    bool pendingRun = false;
    for (int k = first; k < end; ++k) {
        // A value that is not a finite number has no row: the curve passes over it.
        const float value = Value(channel, k);
        if (!std::isfinite(value)) {
            // With breaks at gaps the curve stops here and the next number starts anew.
            if (breakAtGaps && started) {
                started = false;
                pendingRun = true;
            }
            continue;
        }
        const int x = ColumnOfX(RawXPosition(k));
        if (started && x == prev.x && k != selectedSample) {
            continue; // same column: skipped completely
        }
        const int y = RowOf(channel, value);
        if (pendingRun) {
            out.runStarts.push_back(out.points.size());
            pendingRun = false;
        }
        out.points.push_back({x, y});
        if (started && r > 0 &&
            (std::abs(x - prev.x) > r || (x == prev.x && std::abs(y - prev.y) > r))) {
            out.markers.push_back({x, y});
        }
        if (k == selectedSample) {
            out.selectedReached = true;
            out.selected = {x, y};
        }
        prev = {x, y};
        started = true;
    }
    if (out.selectedReached) {
        const int sx = out.selected.x;
        const int sy = out.selected.y;
        for (int i = 0; i < 4; ++i) {
            out.triangle.push_back(
                std::array<Point, 4>{Point{sx, sy - i}, Point{sx - 4 + i, sy - 8 + i},
                                     Point{sx + 4 - i, sy - 8 + i}, Point{sx, sy - i}});
        }
        out.triangleColour = channels[channel].colour >> 1;
    }
    return out;
}

} // namespace velmora::trend
