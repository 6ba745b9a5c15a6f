// Axis ticks and labels, band separators, alarm lines and rotated titles.
#include "trend_math.h"
#include "trend_state.h"
#include "trend_text.h"

#include "model/local_time.h"

#include <QByteArray>

#include <cmath>
#include <ctime>

namespace velmora::trend {

namespace {

// Tick values are index x step; a value within this fraction of a step of the range's end
// counts as the end, so that a float step such as 0.8 still reaches 8.
constexpr double kTickTolerance = 1e-6;

} // namespace

QString TrendState::FormatTime(std::int32_t seconds) const {
    // The platform's local time, with the zone's rules of that year on every platform.
    std::tm tmv{};
    int64_t offset = 0;
    if (!LocalTimeAt(seconds, tmv, offset)) {
        return {};
    }
    const QByteArray format = timeFormat.toUtf8();
    if (format.isEmpty()) {
        return {};
    }
    char buf[4096];
    const std::size_t n = std::strftime(buf, sizeof buf, format.constData(), &tmv);
    return CutText(QString::fromUtf8(buf, static_cast<qsizetype>(n)), kReadoutChars);
}

QString TrendState::XLabelText(double tick) const {
    if (timeLabels) {
        const int i = TruncToInt(tick);
        if (i >= 0 && i < sampleCount) {
            return FormatTime(XArrayAt(i));
        }
        return {};
    }
    return CutText(TrimLabel(FormatFixed(tick, xAxisDecimals)), kReadoutChars);
}

XAxisLayout TrendState::ComputeXAxis() const {
    XAxisLayout out;
    out.labelTop = plotRect.bottom + frameWidth + 1;
    out.labelBottom = out.labelTop + bottomMargin - 2;
    const double s = xTickStep;
    if (!(s > 0) || !std::isfinite(s)) {
        return out; // a step of 0 or less draws no ticks
    }
    const double scroll = scrollPosition;
    const double last = scroll + span;
    const double tol = s * kTickTolerance;
    const double c0 = std::ceil(scroll / s - kTickTolerance);
    const int w = CellWidth();

    bool haveGrid = false;
    int prevGrid = 0;
    for (int i = 0; i < kMaxTicks; ++i) {
        double t = (c0 + i) * s;
        if (std::fabs(t - last) <= tol) {
            t = last;
        } else if (std::fabs(t - scroll) <= tol) {
            t = scroll;
        }
        if (t > last) {
            break;
        }
        XTick tick;
        tick.value = t;
        // (t - scroll) x px + plot left, with px = (plot width - 1) / span multiplied first.
        tick.pixel =
            ClampCoordinate(TruncToInt((t - scroll) * (plotWidth - 1) / span + plotRect.left));
        const int p = tick.pixel;
        if (plotRect.left < p && p < plotRect.right && (!haveGrid || p != prevGrid) && t != last) {
            tick.gridLine = true;
            haveGrid = true;
            prevGrid = p;
        }
        tick.text = XLabelText(t);
        int chars = static_cast<int>(tick.text.size());
        if (labelLines >= 2) {
            const qsizetype space = tick.text.lastIndexOf(QLatin1Char(' '));
            if (space >= 0) {
                tick.twoLines = true;
                tick.lowerLine = tick.text.left(space);
                tick.upperLine = tick.text.mid(space + 1);
                chars = static_cast<int>(std::max(tick.lowerLine.size(), tick.upperLine.size()));
            }
        }
        const int W = chars * w;
        tick.labelRect = {p - W / 2, out.labelTop, p - W / 2 + W, out.labelBottom};
        if (!out.ticks.empty() && tick.labelRect.left <= out.ticks.back().labelRect.right) {
            out.overlap = true;
        }
        out.ticks.push_back(std::move(tick));
    }

    const std::size_t count = out.ticks.size();
    QString prevDrawn;
    bool anyDrawn = false;
    for (std::size_t i = 0; i < count; ++i) {
        XTick& tick = out.ticks[i];
        const bool allowed = count <= 1 || !out.overlap || i == 0 || i + 1 == count;
        if (!allowed || tick.text.isEmpty() || (anyDrawn && tick.text == prevDrawn)) {
            continue;
        }
        tick.drawn = true;
        anyDrawn = true;
        prevDrawn = tick.text;
    }

    if (!xUnit.isEmpty() && count > 0) {
        out.hasUnit = true;
        out.unitText = QStringLiteral("(%1)").arg(xUnit);
        out.unitRect = {out.ticks.back().labelRect.right + 2, out.labelTop,
                        plotRect.right + rightMargin, out.labelBottom};
    }
    return out;
}

YAxisLayout TrendState::ComputeYAxis(const Rect& band, float min, float max, float step,
                                     int decimals, bool leftSide) const {
    YAxisLayout out;
    out.band = band;
    out.leftSide = leftSide;
    const double lo = min;
    const double hi = max;
    double st = step;
    const double range = hi - lo;
    if (!(st > 0) || !std::isfinite(st) || !(range > 0) || !std::isfinite(range)) {
        return out; // a step of 0 or less draws no ticks
    }
    const int w = CellWidth();
    const int h = cellHeight;
    const int h1 = band.bottom - band.top - 1;
    // Values far outside what the quantity's scale rule expects (a damaged recording) would put
    // ticks so close that their labels and grid lines run into a solid block: then only every
    // k-th step is kept, k the smallest that parts the labels again.
    const double rowsPerStep = h1 * st / range;
    if (rowsPerStep > 0 && 2 * rowsPerStep < h)
        st *= std::ceil(h / rowsPerStep);
    const double tol = st * kTickTolerance;
    const double c0 = std::ceil(lo / st - kTickTolerance);
    bool haveGrid = false;
    int prevRow = 0;
    for (int i = 0; i < kMaxTicks; ++i) {
        double v = (c0 + i) * st;
        if (std::fabs(v - hi) <= tol) {
            v = hi;
        } else if (std::fabs(v - lo) <= tol) {
            v = lo;
        }
        if (v > hi) {
            break;
        }
        YTick tick;
        tick.value = v;
        tick.row = ClampCoordinate(TruncToInt((band.bottom - 1) - (v - lo) * h1 / range));
        const int y = tick.row;
        if (leftSide && band.top < y && y < band.bottom - 1 && (!haveGrid || y != prevRow) &&
            v != hi) {
            tick.gridLine = true;
            haveGrid = true;
            prevRow = y;
        }
        const QString raw = decimals > 0 ? FormatFixed(v, decimals) : FormatShortest(v);
        tick.text = CutText(TrimLabel(raw), kReadoutChars);
        const int W = static_cast<int>(tick.text.size()) * w;
        Rect r;
        if (leftSide) {
            r.right = band.left - w / 2 - frameWidth;
            r.left = r.right - W;
        } else {
            r.left = band.right + frameWidth + w / 2;
            r.right = r.left + W;
        }
        r.top = y - h / 2;
        r.bottom = r.top + h;
        if (visibleChannelCount > 1) {
            if (r.top < band.top) {
                r.top = band.top - w / 2;
                r.bottom = r.top + h;
                tick.align = VAlign::Top;
            } else if (r.bottom >= band.bottom) {
                r.bottom = band.bottom + w / 2;
                r.top = r.bottom - h;
                tick.align = VAlign::Bottom;
            }
        }
        tick.labelRect = r;
        out.ticks.push_back(std::move(tick));
    }
    return out;
}

std::vector<YAxisLayout> TrendState::ComputeYAxes() const {
    std::vector<YAxisLayout> axes;
    if (stacked && visibleChannelCount > 0) {
        for (int c = 0; c < channelCount; ++c) {
            if (!channels[c].visible) {
                continue;
            }
            const Channel& ch = channels[c];
            YAxisLayout a =
                ComputeYAxis(ch.band, ch.yMin, ch.yMax, ch.yTickStep, ch.axisDecimals, true);
            a.channel = c;
            axes.push_back(std::move(a));
        }
        return axes;
    }
    const int left = axisChannel[0];
    const int right = axisChannel[1];
    if (dualAxis && left >= 0 && right >= 0 && left < kMaxChannels && right < kMaxChannels) {
        for (int side = 0; side < 2; ++side) {
            const int c = axisChannel[side];
            const Channel& ch = channels[c];
            YAxisLayout a =
                ComputeYAxis(ch.band, ch.yMin, ch.yMax, ch.yTickStep, ch.axisDecimals, side == 0);
            a.channel = c;
            a.textColour = ch.colour;
            axes.push_back(std::move(a));
        }
        return axes;
    }
    // The default axis spans the curve area, the rows that the curves use.
    YAxisLayout a = ComputeYAxis(CurveArea(), defaultYMin, defaultYMax, defaultTickStep, 0, true);
    axes.push_back(std::move(a));
    return axes;
}

std::vector<LineSegment> TrendState::ComputeSeparators() const {
    std::vector<LineSegment> lines;
    if (!stacked || visibleChannelCount <= 1) {
        return lines;
    }
    int seen = 0;
    for (int c = 0; c < channelCount; ++c) {
        if (!channels[c].visible) {
            continue;
        }
        if (++seen == visibleChannelCount) {
            break;
        }
        const Rect& b = channels[c].band;
        lines.push_back({{b.left, b.bottom}, {b.right, b.bottom}});
        lines.push_back({{b.left, b.bottom + 1}, {b.right + 1, b.bottom + 1}});
    }
    return lines;
}

std::vector<AlarmLine> TrendState::ComputeAlarmLines() const {
    std::vector<AlarmLine> lines;
    for (int c = 0; c < channelCount; ++c) {
        const Channel& ch = channels[c];
        if (!ch.visible) {
            continue;
        }
        for (int i = 0; i < 2; ++i) {
            const float v = ch.alarmValue[i];
            if (!ch.alarmEnabled[i] || !(v >= ch.yMin && v <= ch.yMax)) {
                continue;
            }
            const int y = RowOf(c, v);
            lines.push_back({c,
                             i,
                             {{ch.band.left, y}, {ch.band.right, y}},
                             ch.alarmColour[i],
                             ch.alarmPenStyle[i]});
        }
    }
    return lines;
}

std::vector<TitleText> TrendState::ComputeTitles() const {
    std::vector<TitleText> titles;
    if (!axisTitlesShown || !(visibleChannelCount == 1 || stacked)) {
        return titles;
    }
    const int tw = TitleCellWidth();
    for (int c = 0; c < channelCount; ++c) {
        const Channel& ch = channels[c];
        if (!ch.visible) {
            continue;
        }
        TitleText t;
        t.channel = c;
        t.text = QStringLiteral("%1(%2)").arg(ch.name, ch.unit);
        t.origin = {2, TruncToInt(static_cast<double>(t.text.size()) * tw / 2.0) +
                           (ch.band.top + ch.band.bottom) / 2};
        t.colour = ch.colour;
        titles.push_back(std::move(t));
    }
    return titles;
}

} // namespace velmora::trend
