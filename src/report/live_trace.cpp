#include "live_trace.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velmora::report {

namespace {

constexpr float kAbsent = std::numeric_limits<float>::quiet_NaN();

float Stored(const std::optional<double>& value) {
    return value ? static_cast<float>(*value) : kAbsent;
}

std::optional<double> Restored(float value) {
    if (std::isnan(value))
        return std::nullopt;
    return static_cast<double>(value);
}

} // namespace

LiveTrace::LiveTrace(size_t capacity) : capacity_(std::max<size_t>(capacity, 1)) {}

size_t LiveTrace::Push(int64_t time, bool gap, bool& dropped) {
    dropped = false;
    if (count_ > 0)
        time = std::max(time, TimeAt(count_ - 1));
    size_t slot = 0;
    if (time_.size() < capacity_) {
        // Still growing: the storage is in entry order from slot 0.
        slot = time_.size();
        time_.push_back(0);
        gap_.push_back(0);
        statusCode_.push_back(0);
        records_.push_back(0);
        for (auto& v : values_)
            v.push_back(kAbsent);
        ++count_;
    } else if (count_ < capacity_) {
        slot = Slot(count_);
        ++count_;
    } else {
        // Full: the oldest entry makes room.
        slot = start_;
        if (gap_[slot] == 0)
            --readings_;
        start_ = start_ + 1 == capacity_ ? 0 : start_ + 1;
        ++dropped_;
        dropped = true;
    }
    time_[slot] = time;
    gap_[slot] = gap ? 1 : 0;
    return slot;
}

bool LiveTrace::Append(const LiveReading& r) {
    bool dropped = false;
    const size_t slot = Push(r.time, false, dropped);
    statusCode_[slot] = r.statusCode;
    records_[slot] = r.records;
    values_[static_cast<size_t>(LiveChannel::Temperature)][slot] = Stored(r.temperature);
    values_[static_cast<size_t>(LiveChannel::Humidity)][slot] = Stored(r.humidity);
    values_[static_cast<size_t>(LiveChannel::DewPoint)][slot] = Stored(r.dewPoint);
    values_[static_cast<size_t>(LiveChannel::Pressure)][slot] = Stored(r.pressure);
    values_[static_cast<size_t>(LiveChannel::Co2)][slot] = Stored(r.co2);
    ++readings_;
    return dropped;
}

bool LiveTrace::AppendGap(int64_t time) {
    if (count_ == 0 || IsGap(count_ - 1))
        return false;
    bool dropped = false;
    const size_t slot = Push(time, true, dropped);
    statusCode_[slot] = 0;
    records_[slot] = 0;
    for (auto& v : values_)
        v[slot] = kAbsent;
    return dropped;
}

void LiveTrace::Clear() {
    time_.clear();
    gap_.clear();
    statusCode_.clear();
    records_.clear();
    for (auto& v : values_)
        v.clear();
    start_ = 0;
    count_ = 0;
    readings_ = 0;
    dropped_ = 0;
}

LiveReading LiveTrace::ReadingAt(size_t i) const {
    const size_t slot = Slot(i);
    LiveReading r;
    r.time = time_[slot];
    r.records = records_[slot];
    r.statusCode = statusCode_[slot];
    r.temperature = Restored(values_[static_cast<size_t>(LiveChannel::Temperature)][slot]);
    r.humidity = Restored(values_[static_cast<size_t>(LiveChannel::Humidity)][slot]);
    r.dewPoint = Restored(values_[static_cast<size_t>(LiveChannel::DewPoint)][slot]);
    r.pressure = Restored(values_[static_cast<size_t>(LiveChannel::Pressure)][slot]);
    r.co2 = Restored(values_[static_cast<size_t>(LiveChannel::Co2)][slot]);
    return r;
}

std::array<LiveTraceRun, 2> LiveTrace::Runs(size_t lo, size_t hi) const {
    std::array<LiveTraceRun, 2> runs{};
    hi = std::min(hi, count_);
    if (lo >= hi)
        return runs;
    const auto run = [this](size_t slot, size_t count) {
        LiveTraceRun r;
        r.time = time_.data() + slot;
        r.gap = gap_.data() + slot;
        for (size_t c = 0; c < kLiveChannels; ++c)
            r.values[c] = values_[c].data() + slot;
        r.count = count;
        return r;
    };
    const size_t first = Slot(lo);
    const size_t n = hi - lo;
    const size_t untilEnd = capacity_ - first;
    if (n <= untilEnd) {
        runs[0] = run(first, n);
    } else {
        runs[0] = run(first, untilEnd);
        runs[1] = run(0, n - untilEnd);
    }
    return runs;
}

size_t LiveTrace::LowerBound(int64_t time) const {
    size_t lo = 0;
    size_t hi = count_;
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (TimeAt(mid) < time)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

std::optional<int64_t> LiveTrace::FirstTime() const {
    if (count_ == 0)
        return std::nullopt;
    return TimeAt(0);
}

std::optional<int64_t> LiveTrace::LastTime() const {
    if (count_ == 0)
        return std::nullopt;
    return TimeAt(count_ - 1);
}

std::string LiveTraceCsv(const LiveTrace& trace, const LogUnits& units) {
    std::string csv = ReadingLogHeader(units);
    csv += '\n';
    for (size_t i = 0; i < trace.size(); ++i) {
        if (trace.IsGap(i))
            continue;
        csv += ReadingLogLine(trace.ReadingAt(i), trace.serial(), units);
        csv += '\n';
    }
    return csv;
}

} // namespace velmora::report

namespace velmora::report {

SafeFileStatus SaveLiveTrace(const LiveTrace& trace, const LogUnits& units,
                             const std::string& path) {
    SafeFileWriter writer;
    const SafeFileStatus begun = writer.Begin(path);
    if (begun != SafeFileStatus::Ok)
        return begun;
    const std::string csv = LiveTraceCsv(trace, units);
    if (!writer.Write(csv.data(), csv.size())) {
        writer.Abandon();
        return SafeFileStatus::WriteFailed;
    }
    return writer.Commit();
}

} // namespace velmora::report
