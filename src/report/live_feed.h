#pragma once
// What the Live view hands its trend chart from the live trace: the time window, the window's
// readings reduced to a few samples per pixel column (each column keeps the minimum and the
// maximum of every channel, so no spike disappears), converted to the displayed units, with a
// non-number wherever the line must stop (a gap, or a reading without that quantity); and the
// scales and alarm lines of the chart. The chart never sees the raw trace: it holds 65536
// samples per channel, a week of readings holds 604800.
#include "chart_feed.h"
#include "live_trace.h"

#include "model/reading_log.h"
#include "model/status_block.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace velmora::report {

// The chart channel of each trace channel, as the Record view numbers them (so the colours
// and names are the Record view's): temperature 0, humidity 1, dew point 2, pressure 3, CO2 6.
constexpr std::array<int, kLiveChannels> kLiveChartChannel{0, 1, 2, 3, 6};

// The time-window list.
enum class LiveWindow { Last10Min = 0, LastHour, Last8Hours, All };
constexpr std::array<std::string_view, 4> kLiveWindowItems{"Last 10 min", "Last hour",
                                                           "Last 8 hours", "All"};
// Seconds a window shows; 0 for "All".
constexpr int64_t LiveWindowSeconds(LiveWindow window) {
    switch (window) {
    case LiveWindow::Last10Min:
        return 600;
    case LiveWindow::LastHour:
        return 3600;
    case LiveWindow::Last8Hours:
        return 8 * 3600;
    case LiveWindow::All:
        return 0;
    }
    return 0;
}
// A list position (clamped) as a window.
LiveWindow LiveWindowAt(int item);

// Calendar seconds from and to, both included.
struct LiveSpan {
    int64_t from = 0;
    int64_t to = 0;
    bool operator==(const LiveSpan&) const = default;
};
// The times a window shows. "All" shows the whole trace; the others show their length
// ending at `end`, or at the newest entry when `end` is none (following). An empty trace
// shows nothing.
std::optional<LiveSpan> WindowSpan(const LiveTrace& trace, LiveWindow window,
                                   std::optional<int64_t> end);

// Samples per column: the extreme reached first, the other extreme, and the column's last
// value (a non-number when the line stops after the column).
constexpr int kLiveSamplesPerColumn = 3;
// The chart's capacity per channel, in columns.
constexpr int kLiveMaxColumns = 65536 / kLiveSamplesPerColumn;

struct LiveFeed {
    LiveSpan span;
    int columns = 0;
    // Per sample: its time (calendar seconds) and every channel's value in displayed units.
    // A non-number ends the line; the next number starts a new one.
    std::vector<int32_t> times;
    std::array<std::vector<float>, kLiveChannels> values;
    // The smallest and largest number of each channel, when it has one.
    std::array<std::optional<YScale>, kLiveChannels> extent;
};

// Reduces the trace's entries within `span` to `columns` columns (1..kLiveMaxColumns) of
// kLiveSamplesPerColumn samples. A column without readings between two readings that no gap
// separates takes the straight line between them; otherwise it stays empty (non-numbers).
LiveFeed ReduceLiveTrace(const LiveTrace& trace, const LiveSpan& span, int columns,
                         const LogUnits& units);

// A base-unit value of a channel in the displayed units.
float ToDisplayUnits(LiveChannel channel, float value, const LogUnits& units);

// The units the instrument shows (its unit byte: ℃/℉ and the pressure unit), as the Meter
// view shows them.
LogUnits LiveUnitsFromStatus(const StatusBlock& status, int kind);

// The alarm limits of the instrument's current settings as its status reports them, in base
// units.
struct LiveLimits {
    float tempLow = 0;
    float tempHigh = 0;
    float humiLow = 0;
    float humiHigh = 0;
    float co2High = 0;
    bool operator==(const LiveLimits&) const = default;
};
LiveLimits LiveLimitsFromStatus(const StatusBlock& status);

// The alarm lines in displayed units: temperature low and high on channel 0, humidity low and
// high on channel 1, the CO2 limit on channel 6 (upper line only); colours and styles of the
// Record view's legend.
std::vector<AlarmLines> LiveAlarmLines(const LiveLimits& limits, const LogUnits& units);

// Which limits a reading is beyond: temperature, humidity, CO2.
struct LiveAlarms {
    bool temperature = false;
    bool humidity = false;
    bool co2 = false;
};
LiveAlarms AlarmsOf(const LiveReading& reading, const LiveLimits& limits);

// Scales of the chart channels from the feed's extent and the limits (in displayed units):
// temperature and dew point, and humidity, to whole tens; both share one scale as in the
// Record view; pressure to steps of 10 (psi) or 100; CO2 to whole hundreds; at least one
// step high.
ChartScales LiveScales(const LiveFeed& feed, const LiveLimits& limits, const LogUnits& units);

} // namespace velmora::report
