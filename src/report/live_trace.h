#pragma once
// The live trace: every reading of one instrument since Connect, in base units (°C, %RH, hPa,
// ppm), with gap markers where the instrument was away or a poll failed. It holds at most a
// fixed number of entries (seven days of readings a second); past that the oldest entries are
// dropped and the trace says so. The Live view presents it in the displayed units and writes
// it as the live log's CSV.
#include "model/live_reading.h"
#include "model/reading_log.h"
#include "model/safe_file.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::report {

// The quantities of a live reading, in the order the trace keeps them.
enum class LiveChannel { Temperature = 0, Humidity, DewPoint, Pressure, Co2 };
constexpr size_t kLiveChannels = 5;

// Seven days of one reading a second.
constexpr size_t kLiveTraceCapacity = 7 * 24 * 3600;

// Entries of the trace as they lie in its storage: one contiguous run.
struct LiveTraceRun {
    const int64_t* time = nullptr;
    const uint8_t* gap = nullptr;
    std::array<const float*, kLiveChannels> values{};
    size_t count = 0;
};

class LiveTrace {
public:
    explicit LiveTrace(size_t capacity = kLiveTraceCapacity);

    // Appends a reading. A reading stamped before the newest entry (the PC's clock was set
    // back) is kept at the newest entry's time, so the trace stays in time order. Returns true
    // when the oldest entry was dropped to make room.
    bool Append(const LiveReading& reading);
    // Marks a gap at `time`: no line joins the readings on either side of it. Nothing is
    // marked on an empty trace or right after another gap. Returns true when the oldest
    // entry was dropped to make room.
    bool AppendGap(int64_t time);
    // Empties the trace; the serial number stays until it is set again.
    void Clear();

    // Entries: readings and gap markers, oldest first.
    size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    size_t capacity() const { return capacity_; }
    size_t readingCount() const { return readings_; }
    // Entries dropped for room since the trace was created or cleared.
    uint64_t droppedCount() const { return dropped_; }

    // Entry i (0 = oldest); i must be below size().
    bool IsGap(size_t i) const { return gap_[Slot(i)] != 0; }
    int64_t TimeAt(size_t i) const { return time_[Slot(i)]; }
    // A value in base units; NaN for a gap or a quantity the reading does not hold.
    float ValueAt(LiveChannel channel, size_t i) const {
        return values_[static_cast<size_t>(channel)][Slot(i)];
    }
    // The reading of entry i as it was appended (values in single precision).
    LiveReading ReadingAt(size_t i) const;

    // Entries lo..hi-1 (hi at most size()) as at most two contiguous runs, in order.
    std::array<LiveTraceRun, 2> Runs(size_t lo, size_t hi) const;

    // The first entry at or after `time`, or size() when none.
    size_t LowerBound(int64_t time) const;
    std::optional<int64_t> FirstTime() const;
    std::optional<int64_t> LastTime() const;

    // The instrument the trace belongs to, as its serial number text.
    const std::string& serial() const { return serial_; }
    void SetSerial(std::string serial) { serial_ = std::move(serial); }

private:
    size_t Slot(size_t i) const {
        const size_t s = start_ + i;
        return s < capacity_ ? s : s - capacity_;
    }
    // The storage slot of a new entry; drops the oldest when full.
    size_t Push(int64_t time, bool gap, bool& dropped);

    size_t capacity_;
    size_t start_ = 0;
    size_t count_ = 0;
    size_t readings_ = 0;
    uint64_t dropped_ = 0;
    std::vector<int64_t> time_;
    std::vector<uint8_t> gap_;
    std::vector<uint8_t> statusCode_;
    std::vector<uint32_t> records_;
    std::array<std::vector<float>, kLiveChannels> values_;
    std::string serial_;
};

// The trace as the live log's CSV in `units`: the header, then one line per reading (gap
// markers have no line), each ended by a line break.
std::string LiveTraceCsv(const LiveTrace& trace, const LogUnits& units);

// "Save Log...": writes that CSV to `path` through the safe writer (beside the target, then
// renamed over it), so a failed save leaves an existing file as it was.
SafeFileStatus SaveLiveTrace(const LiveTrace& trace, const LogUnits& units,
                             const std::string& path);

} // namespace velmora::report
