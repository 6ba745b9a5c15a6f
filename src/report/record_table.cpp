#include "record_table.h"

#include "model/device_kind.h"
#include "model/local_zone.h"
#include "model/param_text.h"
#include "model/text_util.h"
#include "model/value_format.h"
#include "model/wall_clock.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::report {

namespace {

constexpr uint8_t kMaskKind5 = 0x3F; // bits 0..5 all set: kind 5's channels

float Fahrenheit(float celsius) {
    return static_cast<float>(static_cast<double>(celsius) * 1.8 + 32.0);
}

// Two digits of a field that lies in 0..99.
void PutTwoDigits(char* at, int value) {
    at[0] = static_cast<char>('0' + value / 10);
    at[1] = static_cast<char>('0' + value % 10);
}

// "dd/mm/yy HH:MM:SS", the characters strftime writes for "%d/%m/%y %H:%M:%S", put together
// directly: a table of 32 768 rows would spend most of its time in localtime_r and strftime.
std::string RowTimeText(const LocalDateTime& local) {
    // %y is the year modulo 100 as a non-negative number.
    const int year = static_cast<int>(local.year % 100);
    char text[] = "dd/mm/yy HH:MM:SS";
    PutTwoDigits(text, local.day);
    PutTwoDigits(text + 3, local.month);
    PutTwoDigits(text + 6, year < 0 ? year + 100 : year);
    PutTwoDigits(text + 9, local.hour);
    PutTwoDigits(text + 12, local.minute);
    PutTwoDigits(text + 15, local.second);
    return std::string(text, sizeof text - 1);
}

// Integer division of a truncated value, as the scale rules count in whole steps.
int64_t Steps(double value, int64_t step) {
    return static_cast<int64_t>(std::trunc(value)) / step;
}

// The decade arithmetic: top and bottom on whole tens around the extremes, at least 10 apart.
YScale DecadeBounds(float maximum, float minimum) {
    const int64_t top = 10 * Steps(maximum + 9.9, 10);
    const int64_t bottom = 10 * Steps(minimum - 9.9, 10);
    return {static_cast<float>(bottom), static_cast<float>(top - bottom <= 10 ? bottom + 10 : top)};
}

// Temperature and humidity: the decade bounds with the bottom moved to 0, -10, ... -50.
YScale DecadeRule(float maximum, float minimum) {
    const YScale b = DecadeBounds(maximum, minimum);
    float bottom = -50.0f;
    for (float floor : {0.0f, -10.0f, -20.0f, -30.0f, -40.0f}) {
        if (b.min >= floor) {
            bottom = floor;
            break;
        }
    }
    return {bottom, b.max};
}

// Whole steps of E around the extremes, at least E apart (pressure, CO2, channel 7).
YScale StepRule(float maximum, float minimum, int64_t e) {
    const double edge = static_cast<double>(e) - 0.1;
    const int64_t top = e * Steps(maximum + edge, e);
    const int64_t bottom = e * Steps(minimum - edge, e);
    return {static_cast<float>(bottom), static_cast<float>(top - bottom <= e ? bottom + e : top)};
}

} // namespace

void RecordTable::Load(const RecordSet& set) {
    set_ = &set;
    kind_ = set.kind;
    const ParamBlock params = set.params();
    recordCount_ = params.testRecords();
    rangeText_ = kRangeTextAll;
    ParamText texts;
    FormatParams(&params, kind_, texts);
    infoText_ = FormatText("SN:%s Test Name:%s ", texts[kRowSerialNumber].c_str(),
                           texts[kRowTestName].c_str());
    Fill({-1, -1});
}

BrowseResult RecordTable::Browse(const BrowseRequest& request, int64_t now) {
    BrowseResult result = ApplyBrowse(request, now);
    rangeText_ = result.rangeText;
    Fill(result.range);
    return result;
}

void RecordTable::Clear() {
    times_.clear();
    for (auto& c : channels_)
        c.clear();
    stats_ = {};
    statisticsColumns_ = 0;
    chart_.samples = 0;
}

void RecordTable::Fill(RecordRange range) {
    range_ = range;
    Clear();
    if (set_ == nullptr || recordCount_ < 1)
        return;

    const ParamBlock params = set_->params();
    fahrenheit_ = IsFahrenheit(params.unitFlags());
    const PressureUnitInfo unit = PressureUnit(kind_, PressureIndex(params.unitFlags()));
    pressureCode_ = unit.code;
    pressureDecimals_ = PressureDecimals(unit.code);
    pressureUnit_ = std::string(unit.name);
    headers_.ApplyUnits(fahrenheit_, unit.name);

    // Times in 32-bit arithmetic as the instrument counts them.
    const auto start = static_cast<uint32_t>(params.startTime());
    const auto interval = static_cast<uint32_t>(RecordIntervalSeconds(params));
    const bool wallClock = UsesWallClock(kind_);
    zone_ = LocalZone(); // read once for all the rows and their texts
    const uint8_t mask = ChannelMask(kind_);
    const auto has = [mask](uint8_t bits) { return (mask & bits) == bits; };
    const bool kind5 = has(kMaskKind5);
    const size_t count = std::min(static_cast<size_t>(recordCount_), set_->rows.size());
    const auto columns = ValueColumnsOf(kind_);

    times_.reserve(count);
    for (auto& c : channels_)
        c.reserve(count);
    std::array<double, kMaxValueColumns> sums{};

    for (size_t i = 0; i < count; ++i) {
        const uint32_t raw = start + static_cast<uint32_t>(i) * interval;
        const int64_t calendar = wallClock ? zone_.FromWallClock(raw) : static_cast<int64_t>(raw);
        const auto t = static_cast<int32_t>(static_cast<uint32_t>(calendar));
        if ((range.from != -1 && t < range.from) || (range.to != -1 && t > range.to))
            continue;

        const auto& s = set_->rows[i].slot;
        std::array<float, kChartChannels> v{};
        if (has(kChanTemperature))
            v[0] = fahrenheit_ ? Fahrenheit(s[kSlotTemperature]) : s[kSlotTemperature];
        if (has(kChanHumidity)) {
            v[1] = s[kSlotHumidity];
            const float dew = DewPoint(s[kSlotHumidity], s[kSlotTemperature]);
            v[2] = fahrenheit_ ? Fahrenheit(dew) : dew;
        }
        if (has(kChanPressure))
            v[3] = ConvertPressure(pressureCode_, s[kSlotPressure]);
        if (kind5)
            v[4] = ConvertPressure(pressureCode_, s[kSlotDiffPressure]);
        if (kind5 || has(kChanNoise))
            v[5] = s[kSlotNoise];
        if (has(kChanCo2))
            v[6] = s[kSlotCo2];
        if (has(kChanPressure | kChanCo2))
            v[7] = AltitudeOf(s[kSlotPressure]);
        else if (kind5)
            v[7] = s[kSlotFlow];

        const int r = static_cast<int>(times_.size());
        times_.push_back(t);
        for (size_t c = 0; c < kChartChannels; ++c)
            channels_[c].push_back(v[c]);

        // Statistics over the finite values; the earlier row keeps a tie.
        for (size_t k = 0; k < columns.size() && k < kMaxValueColumns; ++k) {
            const float x = v[static_cast<size_t>(columns[k].channel)];
            if (!std::isfinite(x))
                continue;
            ColumnStats& st = stats_[k];
            sums[k] += x;
            if (st.finiteCount == 0 || x < st.minimum) {
                st.minimum = x;
                st.minimumRow = r;
            }
            if (st.finiteCount == 0 || x > st.maximum) {
                st.maximum = x;
                st.maximumRow = r;
            }
            ++st.finiteCount;
        }
    }

    if (!times_.empty()) {
        statisticsColumns_ = std::min(columns.size(), kMaxValueColumns);
        for (size_t k = 0; k < statisticsColumns_; ++k) {
            ColumnStats& st = stats_[k];
            if (st.finiteCount == 0) {
                const float nan = std::numeric_limits<float>::quiet_NaN();
                st.maximum = st.minimum = st.average = nan;
            } else {
                st.average = static_cast<float>(sums[k] / st.finiteCount);
            }
        }
    }
    FillChart();
}

std::string RecordTable::SummaryText() const {
    return FormatText("%s Total Records:%d Browse:%s Records:%d", infoText_.c_str(), recordCount_,
                      rangeText_.c_str(), shownCount());
}

size_t RecordTable::columnCount() const {
    if (MeasuredChannelCount(kind_) == 0)
        return 0;
    return 2 + valueColumns().size();
}

ColumnId RecordTable::columnId(size_t column) const {
    if (column == 0)
        return ColumnId::Record;
    if (column == 1)
        return ColumnId::Time;
    const auto vc = valueColumns();
    return column - 2 < vc.size() ? vc[column - 2].column : ColumnId::Record;
}

const std::string& RecordTable::HeaderText(size_t column) const {
    static const std::string kEmpty;
    return column < columnCount() ? headers_.of(columnId(column)) : kEmpty;
}

int RecordTable::ColumnWidthAt(size_t column) const {
    return column < columnCount() ? ColumnWidth(columnId(column)) : 0;
}

size_t RecordTable::rowCount() const {
    return times_.empty() ? 0 : times_.size() + kSummaryRows;
}

RowKind RecordTable::rowKind(size_t row) const {
    if (row < times_.size())
        return RowKind::Data;
    switch (row - times_.size()) {
    case 0:
        return RowKind::Max;
    case 1:
        return RowKind::Min;
    default:
        return RowKind::Avg;
    }
}

std::string RecordTable::CellText(size_t row, size_t column) const {
    if (row >= rowCount() || column >= columnCount())
        return {};
    const RowKind kind = rowKind(row);
    if (column == 0)
        return kind == RowKind::Data ? std::to_string(row + 1) : std::string();
    if (column == 1) {
        switch (kind) {
        case RowKind::Data:
            return RowTimeText(zone_.DateTimeAt(times_[row]));
        case RowKind::Max:
            return "Max";
        case RowKind::Min:
            return "Min";
        case RowKind::Avg:
            return "Avg";
        }
    }
    const size_t k = column - 2;
    const ValueColumn& vc = valueColumns()[k];
    if (kind == RowKind::Data)
        return FormatCell(vc.quantity, Value(row, k), pressureDecimals_);
    const ColumnStats& st = Stats(k);
    return FormatSummary(kind == RowKind::Max   ? st.maximum
                         : kind == RowKind::Min ? st.minimum
                                                : st.average);
}

std::optional<double> RecordTable::CellNumber(size_t row, size_t column) const {
    if (row >= rowCount() || column >= columnCount() || column == 1)
        return std::nullopt;
    const RowKind kind = rowKind(row);
    if (column == 0) {
        if (kind != RowKind::Data)
            return std::nullopt;
        return static_cast<double>(row + 1);
    }
    const size_t k = column - 2;
    float v = 0;
    if (kind == RowKind::Data) {
        v = Value(row, k);
    } else {
        const ColumnStats& st = Stats(k);
        v = kind == RowKind::Max ? st.maximum : kind == RowKind::Min ? st.minimum : st.average;
    }
    if (!std::isfinite(v))
        return std::nullopt;
    return static_cast<double>(v);
}

int64_t RecordTable::RowTime(size_t dataRow) const {
    return dataRow < times_.size() ? times_[dataRow] : 0;
}

float RecordTable::Value(size_t dataRow, size_t valueColumn) const {
    const auto vc = valueColumns();
    if (valueColumn >= vc.size() || dataRow >= times_.size())
        return 0;
    return channels_[static_cast<size_t>(vc[valueColumn].channel)][dataRow];
}

const ColumnStats& RecordTable::Stats(size_t valueColumn) const {
    static const ColumnStats kNone;
    return valueColumn < statisticsColumns_ ? stats_[valueColumn] : kNone;
}

std::optional<int> RecordTable::MaximumRow(size_t valueColumn) const {
    if (valueColumn >= statisticsColumns_ || stats_[valueColumn].finiteCount == 0)
        return std::nullopt;
    return stats_[valueColumn].maximumRow;
}

std::optional<int> RecordTable::MinimumRow(size_t valueColumn) const {
    if (valueColumn >= statisticsColumns_ || stats_[valueColumn].finiteCount == 0)
        return std::nullopt;
    return stats_[valueColumn].minimumRow;
}

std::span<const float> RecordTable::ChannelValues(size_t channel) const {
    return channel < kChartChannels ? std::span<const float>(channels_[channel])
                                    : std::span<const float>();
}

void RecordTable::FillChart() {
    chart_.samples = 0;
    if (set_ == nullptr || recordCount_ < 1)
        return;
    const auto& styles = ChartChannelStyles();
    for (size_t c = 0; c < kChartChannels; ++c) {
        chart_.names[c] = std::string(styles[c].name);
        chart_.units[c] = std::string(styles[c].initialUnit);
    }
    const std::string tempUnit(TemperatureUnitText(fahrenheit_));
    chart_.units[0] = tempUnit;
    chart_.units[2] = tempUnit;
    chart_.units[3] = pressureUnit_;
    const int shown = shownCount();
    chart_.samples = shown;
    if (shown == 0)
        return;

    // x axis: at least six units, ticks of a sixth limited to 2..100, five ticks a span.
    const int n = std::max(shown - 1, 6);
    const int d = std::clamp((n + 5) / 6, 2, 100);
    chart_.xMin = 0;
    chart_.xMax = static_cast<float>(n);
    chart_.xSpan = 5 * d;
    chart_.xTickStep = static_cast<float>(d);
    chart_.xExtent = static_cast<float>(n);
    chart_.spanBase = static_cast<float>(5 * d);

    // Running extremes from their fixed starting values; the minimum of the channels that
    // start from their first value (and kind 5's channels 4 and 7) is seeded at the first
    // finite value, so a value that is not a number neither enters nor spoils them.
    std::array<float, kChartChannels> maxima{0.05f,  0.05f, 0.05f, 10.0f,
                                             -10.0f, 0.0f,  0.05f, 0.05f};
    std::array<float, kChartChannels> minima{};
    const uint8_t mask = ChannelMask(kind_);
    const auto has = [mask](uint8_t bits) { return (mask & bits) == bits; };
    const bool kind5 = has(kMaskKind5);
    std::array<bool, kChartChannels> seedMin{};
    std::array<bool, kChartChannels> seedMax{};
    seedMin[3] = has(kChanPressure);
    seedMin[5] = kind5 || has(kChanNoise);
    seedMin[6] = has(kChanCo2);
    seedMin[7] = has(kChanPressure | kChanCo2) || kind5;
    seedMin[4] = seedMax[4] = seedMax[7] = kind5;
    for (size_t c = 0; c < kChartChannels; ++c) {
        for (float x : channels_[c]) {
            if (!std::isfinite(x))
                continue;
            if (seedMin[c]) {
                minima[c] = x;
                seedMin[c] = false;
            }
            if (seedMax[c]) {
                maxima[c] = x;
                seedMax[c] = false;
            }
            maxima[c] = std::max(maxima[c], x);
            minima[c] = std::min(minima[c], x);
        }
    }

    const ParamBlock params = set_->params();
    const bool noiseMeter = kind_ == 6;
    const bool co2Kind = kind_ == 7 || kind_ == 8;
    auto tempLimit = [&](uint16_t raw) {
        const float c = static_cast<float>(raw / 10.0 - 40.0);
        return fahrenheit_ ? Fahrenheit(c) : c;
    };
    const float tLow = tempLimit(params.tempLowLimit());
    const float tHigh = tempLimit(params.tempHighLimit());
    const auto hLow = static_cast<float>(params.humiLowLimit() / 10.0);
    const auto hHigh = static_cast<float>(params.humiHighLimit() / 10.0);
    const auto nLow = static_cast<float>(params.tempLowLimit() / 10.0);
    const auto nHigh = static_cast<float>(params.tempHighLimit() / 10.0);
    const auto co2Limit = static_cast<float>(params.co2Limit());

    ChartScales& sc = chart_.scales;
    {
        float mx = std::max(maxima[0], maxima[2]);
        float mn = std::min(minima[0], minima[2]);
        if (!noiseMeter) {
            mx = std::max(mx, tHigh);
            mn = std::min(mn, tLow);
        }
        sc[0] = DecadeRule(mx, mn);
    }
    {
        float mx = maxima[1];
        float mn = minima[1];
        if (!noiseMeter) {
            mx = std::max(mx, hHigh);
            mn = std::min(mn, hLow);
        }
        sc[1] = DecadeRule(mx, mn);
    }
    sc[3] = StepRule(maxima[3], minima[3], pressureCode_ == 2 ? 10 : 100);
    if (noiseMeter) {
        const YScale b = DecadeBounds(maxima[5], minima[5]);
        sc[5] = {std::min(b.min, nLow), std::max(b.max, nHigh)};
    }
    sc[6] = StepRule(co2Kind ? std::max(maxima[6], co2Limit) : maxima[6], minima[6], 100);
    sc[7] = StepRule(maxima[7], minima[7], 100);
    sc[2] = sc[0];

    const int m = std::max(MeasuredChannelCount(kind_), 1);
    chart_.dualAxis = m >= 2;
    chart_.axisChannels = {0, m >= 3 ? (co2Kind ? 6 : 3) : 1};
    if (m >= 3) {
        const YScale common{std::min(sc[0].min, sc[1].min), std::max(sc[0].max, sc[1].max)};
        sc[0] = common;
        sc[1] = common;
    }
    for (YScale& s : sc) {
        if (s.max - s.min < 0.005f)
            s.max = s.min + 1.0f;
    }

    chart_.alarmLines.clear();
    if (noiseMeter) {
        chart_.alarmLines.push_back({5, nLow, nHigh, 0x64146E, 0x6414DC});
    } else {
        chart_.alarmLines.push_back({0, tLow, tHigh, 0x781480, 0x7814C8});
        if (m >= 2)
            chart_.alarmLines.push_back({1, hLow, hHigh, 0x147896, 0x14C8FA});
        if (co2Kind) {
            AlarmLines co2{6, 0.0f, co2Limit, 0x6478DC, 0x6478DC};
            co2.lowEnabled = false;
            chart_.alarmLines.push_back(co2);
        }
    }
}

} // namespace velmora::report
