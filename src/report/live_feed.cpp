#include "live_feed.h"

#include "model/value_format.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::report {

namespace {

constexpr float kNoLine = std::numeric_limits<float>::quiet_NaN();
constexpr int kSlots = kLiveSamplesPerColumn;

// One column of one channel while the trace is read.
struct Column {
    int count = 0;
    float min = 0;
    float max = 0;
    size_t minAt = 0; // the entry of the column that reached the minimum, the maximum
    size_t maxAt = 0;
    float last = 0;
};

// Whole tens around the values: top above the maximum, bottom below the minimum, at least ten
// apart.
YScale DecadeScale(float min, float max) {
    const float top = 10.0f * std::floor((max + 9.9f) / 10.0f);
    float bottom = 10.0f * std::ceil((min - 9.9f) / 10.0f);
    if (top - bottom < 10.0f)
        bottom = top - 10.0f;
    return {bottom + 0.0f, top + 0.0f}; // + 0 makes a negative zero a zero ("0", not "-0")
}

YScale StepScale(float min, float max, float step) {
    const float top = step * std::ceil(max / step);
    float bottom = step * std::floor(min / step);
    if (top - bottom < step)
        bottom = top - step;
    return {bottom + 0.0f, top + 0.0f};
}

// A step of 1, 2 or 5 times a power of ten that divides the range into about five parts.
float NiceStep(float range) {
    if (!(range > 0.0f) || !std::isfinite(range))
        return 1.0f;
    const float raw = range / 5.0f;
    const float power = std::pow(10.0f, std::floor(std::log10(raw)));
    for (float m : {1.0f, 2.0f, 5.0f})
        if (raw <= m * power)
            return m * power;
    return 10.0f * power;
}

} // namespace

LiveWindow LiveWindowAt(int item) {
    return static_cast<LiveWindow>(std::clamp(item, 0, static_cast<int>(LiveWindow::All)));
}

std::optional<LiveSpan> WindowSpan(const LiveTrace& trace, LiveWindow window,
                                   std::optional<int64_t> end) {
    const auto first = trace.FirstTime();
    const auto last = trace.LastTime();
    if (!first || !last)
        return std::nullopt;
    const int64_t length = LiveWindowSeconds(window);
    if (length <= 0)
        return LiveSpan{*first, *last};
    const int64_t to = std::clamp(end.value_or(*last), *first, *last);
    return LiveSpan{to - length + 1, to};
}

float ToDisplayUnits(LiveChannel channel, float value, const LogUnits& units) {
    switch (channel) {
    case LiveChannel::Temperature:
    case LiveChannel::DewPoint:
        return units.fahrenheit ? value * 1.8f + 32.0f : value;
    case LiveChannel::Pressure:
        return ConvertPressure(units.pressure.code, value);
    default:
        return value;
    }
}

LiveFeed ReduceLiveTrace(const LiveTrace& trace, const LiveSpan& span, int columns,
                         const LogUnits& units) {
    LiveFeed feed;
    feed.span = span;
    feed.columns = std::clamp(columns, 1, kLiveMaxColumns);
    const int64_t length = std::max<int64_t>(span.to - span.from + 1, 1);
    const auto n = static_cast<size_t>(feed.columns) * kSlots;
    feed.times.resize(n);
    for (size_t k = 0; k < n; ++k) {
        const int64_t t = span.from + static_cast<int64_t>(k) * length / static_cast<int64_t>(n);
        feed.times[k] = static_cast<int32_t>(t);
    }

    const size_t lo = trace.LowerBound(span.from);
    const size_t hi = trace.LowerBound(span.to + 1);
    const auto columnCount = static_cast<size_t>(feed.columns);
    // The first time of column c: the smallest t with (t - from) x columns / length >= c.
    const auto columnStart = [&](size_t c) {
        return span.from + (static_cast<int64_t>(c) * length + feed.columns - 1) / feed.columns;
    };
    // The time at the middle of a sample, for the straight line across a column without
    // readings.
    const auto sampleTime = [&](size_t k) {
        return static_cast<double>(span.from) + (static_cast<double>(k) + 0.5) *
                                                    static_cast<double>(length) /
                                                    static_cast<double>(n);
    };

    // Each column's entries, found by their times; then per column and channel one tight pass
    // over its values (a gap marker holds no number in any channel).
    struct Line {
        bool havePrevious = false; // a number was read
        bool stopSince = false;    // a gap or a missing value followed it
        size_t previousColumn = 0; // its column, time and value
        int64_t previousTime = 0;
        float previousValue = 0;
    };
    std::array<Line, kLiveChannels> lines{};
    std::vector<Column> cols(columnCount * kLiveChannels);
    // Columns whose line continues after their last value.
    std::vector<uint8_t> continues(columnCount * kLiveChannels, 0);
    for (auto& out : feed.values)
        out.assign(n, kNoLine);

    size_t a = lo;
    for (size_t c = 0; c < columnCount; ++c) {
        const size_t b =
            c + 1 < columnCount ? std::clamp(trace.LowerBound(columnStart(c + 1)), a, hi) : hi;
        if (b == a)
            continue;
        const std::array<LiveTraceRun, 2> runs = trace.Runs(a, b);
        a = b;
        for (size_t ch = 0; ch < kLiveChannels; ++ch) {
            // The column's extremes and where they are; a value that is not a number fails
            // both comparisons.
            float lowest = std::numeric_limits<float>::infinity();
            float highest = -lowest;
            size_t lowestAt = 0;
            size_t highestAt = 0;
            size_t offset = 0;
            for (const LiveTraceRun& run : runs) {
                const float* values = run.values[ch];
                for (size_t k = 0; k < run.count; ++k) {
                    const float v = values[k];
                    if (v < lowest) {
                        lowest = v;
                        lowestAt = offset + k;
                    }
                    if (v > highest) {
                        highest = v;
                        highestAt = offset + k;
                    }
                }
                offset += run.count;
            }
            // The first and the last number, and whether a stop comes before or after them.
            const size_t total = offset;
            const auto valueAt = [&](size_t k) {
                return k < runs[0].count ? runs[0].values[ch][k]
                                         : runs[1].values[ch][k - runs[0].count];
            };
            const auto timeAt = [&](size_t k) {
                return k < runs[0].count ? runs[0].time[k] : runs[1].time[k - runs[0].count];
            };
            size_t firstAt = 0;
            while (firstAt < total && !std::isfinite(valueAt(firstAt)))
                ++firstAt;
            Line& line = lines[ch];
            if (firstAt == total) {
                line.stopSince = true;
                continue;
            }
            size_t lastAt = total - 1;
            while (!std::isfinite(valueAt(lastAt)))
                --lastAt;
            const bool stopBefore = firstAt > 0;
            const bool stopAfter = lastAt + 1 < total;
            const float first = valueAt(firstAt);
            const int64_t firstTime = timeAt(firstAt);
            const int64_t lastTime = timeAt(lastAt);
            Column col;
            col.count = 1;
            col.min = lowest;
            col.max = highest;
            col.minAt = lowestAt;
            col.maxAt = highestAt;
            col.last = valueAt(lastAt);
            cols[c * kLiveChannels + ch] = col;
            if (line.havePrevious) {
                const bool stop = line.stopSince || stopBefore;
                continues[line.previousColumn * kLiveChannels + ch] = stop ? 0 : 1;
                if (!stop && c > line.previousColumn + 1) {
                    // Columns between two joined readings take the line between them.
                    const double slope =
                        static_cast<double>(first - line.previousValue) /
                        static_cast<double>(std::max<int64_t>(firstTime - line.previousTime, 1));
                    std::vector<float>& out = feed.values[ch];
                    for (size_t k = (line.previousColumn + 1) * kSlots; k < c * kSlots; ++k) {
                        const double dt = sampleTime(k) - static_cast<double>(line.previousTime);
                        out[k] = static_cast<float>(line.previousValue + slope * dt);
                    }
                }
            }
            line.havePrevious = true;
            line.stopSince = stopAfter;
            line.previousColumn = c;
            line.previousTime = lastTime;
            line.previousValue = col.last;
        }
    }

    for (size_t ch = 0; ch < kLiveChannels; ++ch) {
        const Line& line = lines[ch];
        if (line.havePrevious)
            continues[line.previousColumn * kLiveChannels + ch] = line.stopSince ? 0 : 1;
        std::vector<float>& out = feed.values[ch];
        for (size_t col = 0; col < columnCount; ++col) {
            const Column& column = cols[col * kLiveChannels + ch];
            if (column.count == 0)
                continue;
            float* s = out.data() + col * kSlots;
            const bool minFirst = column.minAt <= column.maxAt;
            s[0] = minFirst ? column.min : column.max;
            s[1] = minFirst ? column.max : column.min;
            s[2] = continues[col * kLiveChannels + ch] ? column.last : kNoLine;
        }
        const auto channel = static_cast<LiveChannel>(ch);
        std::optional<YScale> extent;
        for (float& v : out) {
            if (!std::isfinite(v))
                continue;
            v = ToDisplayUnits(channel, v, units);
            if (!extent)
                extent = YScale{v, v};
            extent->min = std::min(extent->min, v);
            extent->max = std::max(extent->max, v);
        }
        feed.extent[ch] = extent;
    }
    return feed;
}

LogUnits LiveUnitsFromStatus(const StatusBlock& status, int kind) {
    LogUnits units;
    const uint8_t unit = status.unitByte();
    units.fahrenheit = IsFahrenheit(unit);
    units.pressure = PressureUnit(kind, PressureIndex(unit));
    return units;
}

LiveLimits LiveLimitsFromStatus(const StatusBlock& status) {
    LiveLimits limits;
    limits.tempLow = DecodeTemperature(status.tempLowLimit(), false);
    limits.tempHigh = DecodeTemperature(status.tempHighLimit(), false);
    limits.humiLow = static_cast<float>(status.humiLowLimit()) / 10.0f;
    limits.humiHigh = static_cast<float>(status.humiHighLimit()) / 10.0f;
    limits.co2High = static_cast<float>(status.co2Limit());
    return limits;
}

std::vector<AlarmLines> LiveAlarmLines(const LiveLimits& limits, const LogUnits& units) {
    const auto temp = [&](float c) { return ToDisplayUnits(LiveChannel::Temperature, c, units); };
    std::vector<AlarmLines> lines;
    lines.push_back({0, temp(limits.tempLow), temp(limits.tempHigh), 0x781480, 0x7814C8, kPenDash,
                     kPenDashDotDot, true, true});
    lines.push_back({1, limits.humiLow, limits.humiHigh, 0x147896, 0x14C8FA, kPenDash,
                     kPenDashDotDot, true, true});
    lines.push_back(
        {6, 0.0f, limits.co2High, 0x6478DC, 0x6478DC, kPenDash, kPenDashDotDot, false, true});
    return lines;
}

LiveAlarms AlarmsOf(const LiveReading& r, const LiveLimits& limits) {
    LiveAlarms a;
    if (r.temperature)
        a.temperature = *r.temperature < limits.tempLow || *r.temperature > limits.tempHigh;
    if (r.humidity)
        a.humidity = *r.humidity < limits.humiLow || *r.humidity > limits.humiHigh;
    if (r.co2)
        a.co2 = *r.co2 > limits.co2High;
    return a;
}

ChartScales LiveScales(const LiveFeed& feed, const LiveLimits& limits, const LogUnits& units) {
    ChartScales scales{};
    for (size_t c = 0; c < kChartChannels; ++c)
        scales[c] = {0.0f, 1.0f};
    const auto extentOf = [&](LiveChannel ch, float low, float high) {
        YScale e{low, high};
        if (const auto& x = feed.extent[static_cast<size_t>(ch)]) {
            e.min = std::min(e.min, x->min);
            e.max = std::max(e.max, x->max);
        }
        return e;
    };
    const auto temp = [&](float c) { return ToDisplayUnits(LiveChannel::Temperature, c, units); };

    // Temperature and dew point share the temperature scale; humidity shares it too, as the
    // Record view's kind 8 chart does, so one left axis serves them.
    YScale t = extentOf(LiveChannel::Temperature, temp(limits.tempLow), temp(limits.tempHigh));
    if (const auto& dew = feed.extent[static_cast<size_t>(LiveChannel::DewPoint)]) {
        t.min = std::min(t.min, dew->min);
        t.max = std::max(t.max, dew->max);
    }
    const YScale h = extentOf(LiveChannel::Humidity, limits.humiLow, limits.humiHigh);
    const YScale common = DecadeScale(std::min(t.min, h.min), std::max(t.max, h.max));
    scales[0] = scales[1] = scales[2] = common;

    if (const auto& p = feed.extent[static_cast<size_t>(LiveChannel::Pressure)]) {
        const float step = NiceStep(std::max(p->max - p->min, 1e-3f * std::fabs(p->max)));
        scales[3] = StepScale(p->min - step, p->max + step, step);
    }
    const YScale co2 = extentOf(LiveChannel::Co2, limits.co2High, limits.co2High);
    scales[6] = StepScale(co2.min - 99.9f, co2.max + 99.9f, 100.0f);
    for (YScale& s : scales)
        if (!(s.max - s.min >= 0.005f))
            s.max = s.min + 1.0f;
    return scales;
}

} // namespace velmora::report
