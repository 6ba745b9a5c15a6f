#pragma once
// The PC's local time zone, read once and then asked many times. The C library's mktime looks
// at the zone again on every call (with TZ unset, a stat of the system's zone file per call);
// localtime_r does not, so the conversions here go through LocalTimeAt (local_time.h) alone,
// which is localtime_r on Linux and the system's zone rules on Windows. A LocalZone
// reads the zone as it is when it is made (TZ, or the system's zone file) and remembers the
// spans of time over which the offset from UTC holds, so that the rows of a table cost a few
// look-ups in all. Make one per table or per batch of conversions.
#include <array>
#include <cstddef>
#include <cstdint>

namespace velmora {

// Seconds east of UTC of the local zone at a calendar instant (0 when the C library cannot
// tell), asked of the C library without reading the zone again.
int64_t LocalOffsetAt(int64_t calendarSeconds);
// LocalZone::FromWallClock for a single conversion, without remembering spans.
int64_t LocalFromWallClock(int64_t wallSeconds);

// A local date and time as a clock shows it.
struct LocalDateTime {
    int64_t year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

class LocalZone {
public:
    LocalZone(); // reads the zone (ReadLocalZone)

    // Seconds east of UTC at a calendar instant.
    int64_t OffsetAt(int64_t calendarSeconds);
    // Calendar seconds to wall-clock seconds: the local date and time counted as if UTC.
    int64_t ToWallClock(int64_t calendarSeconds);
    // The local date and time of a calendar instant, as localtime_r gives it, without asking
    // the C library for every row.
    LocalDateTime DateTimeAt(int64_t calendarSeconds);
    // Wall-clock seconds to the calendar seconds of that local date and time; 0 gives 0. A
    // local time that the clock shows twice (when the offset falls) is its first showing, and
    // one that the clock skips (when the offset rises) is the instant of the two that the
    // offsets give that lies in daylight-saving time: as the C library's mktime converts the
    // rows of a table in time order.
    int64_t FromWallClock(int64_t wallSeconds);

private:
    struct Span {
        int64_t begin = 0; // first instant of the span
        int64_t end = 0;   // one past the last; begin == end: no span
        int64_t offset = 0;
    };
    static constexpr size_t kRemembered = 4;
    std::array<Span, kRemembered> spans_{};
    size_t next_ = 0; // the span to replace next
};

} // namespace velmora
