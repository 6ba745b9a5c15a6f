#include "recording_samples.h"

#include "record_columns.h"

#include "model/device_kind.h"
#include "model/local_zone.h"
#include "model/param_text.h"
#include "model/value_format.h"

#include <algorithm>

namespace velmora::report {

namespace {

constexpr uint8_t kMaskKind5 = 0x3F; // bits 0..5 all set: the differential-pressure logger

bool Has(uint8_t mask, uint8_t bits) {
    return (mask & bits) == bits;
}

// The value a row holds for a quantity, as the instrument keeps it (before the base unit).
float RowValue(MetricQuantity q, const SampleRow& row) {
    const auto& s = row.slot;
    switch (q) {
    case MetricQuantity::Temperature:
        return s[kSlotTemperature];
    case MetricQuantity::Humidity:
        return s[kSlotHumidity];
    case MetricQuantity::DewPoint:
        return DewPoint(s[kSlotHumidity], s[kSlotTemperature]);
    case MetricQuantity::AirPressure:
        return s[kSlotPressure];
    case MetricQuantity::Co2:
        return s[kSlotCo2];
    case MetricQuantity::DiffPressure:
        return s[kSlotDiffPressure];
    case MetricQuantity::Noise:
    case MetricQuantity::Kind5Reading:
        return s[kSlotNoise];
    case MetricQuantity::Flow:
        return s[kSlotFlow];
    case MetricQuantity::Altitude:
        return AltitudeOf(s[kSlotPressure]);
    }
    return 0;
}

} // namespace

std::vector<MetricQuantity> RecordedQuantities(int kind) {
    using Q = MetricQuantity;
    const uint8_t mask = ChannelMask(kind);
    std::vector<Q> out;
    if (Has(mask, kChanTemperature))
        out.push_back(Q::Temperature);
    if (Has(mask, kChanHumidity)) {
        out.push_back(Q::Humidity);
        out.push_back(Q::DewPoint);
    }
    if (Has(mask, kChanPressure))
        out.push_back(Q::AirPressure);
    if (Has(mask, kMaskKind5)) {
        out.push_back(Q::DiffPressure);
        out.push_back(Q::Kind5Reading);
        out.push_back(Q::Flow);
    } else if (Has(mask, kChanNoise)) {
        out.push_back(Q::Noise);
    }
    if (Has(mask, kChanCo2))
        out.push_back(Q::Co2);
    if (Has(mask, kChanPressure | kChanCo2))
        out.push_back(Q::Altitude);
    return out;
}

RecordingSeries RecordingSamples(const RecordSet& set, RecordRange range) {
    RecordingSeries series;
    const ParamBlock params = set.params();
    ParamText texts;
    FormatParams(&params, set.kind, texts);
    series.serial = texts[kRowSerialNumber];
    series.quantities = RecordedQuantities(set.kind);

    // The record list's times: 32-bit arithmetic as the instrument counts, wall-clock kinds
    // through the local zone read once for all the rows.
    const auto start = static_cast<uint32_t>(params.startTime());
    const auto interval = static_cast<uint32_t>(RecordIntervalSeconds(params));
    const bool wallClock = UsesWallClock(set.kind);
    LocalZone zone;
    const size_t count = std::min(static_cast<size_t>(params.testRecords()), set.rows.size());
    series.rows.reserve(count);
    std::optional<int64_t> last;
    for (size_t i = 0; i < count; ++i) {
        const uint32_t raw = start + static_cast<uint32_t>(i) * interval;
        const int64_t calendar = wallClock ? zone.FromWallClock(raw) : static_cast<int64_t>(raw);
        const int64_t t = static_cast<int32_t>(static_cast<uint32_t>(calendar));
        if ((range.from != -1 && t < range.from) || (range.to != -1 && t > range.to))
            continue;
        if (last && t <= *last)
            continue;
        last = t;
        RecordingSample sample;
        sample.time = t;
        for (const MetricQuantity q : series.quantities)
            sample.values[static_cast<size_t>(q)] = ToMetricUnit(q, RowValue(q, set.rows[i]));
        series.rows.push_back(sample);
    }
    return series;
}

} // namespace velmora::report
