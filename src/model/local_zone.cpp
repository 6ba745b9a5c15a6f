#include "local_zone.h"

#include "civil_date.h"
#include "local_time.h"

#include <ctime>

namespace velmora {

namespace {

constexpr int64_t kSecondsPerDay = 86400;
// The largest offsets of any zone (UTC-12 to UTC+14), with an hour to spare: the instant of a
// local time lies within this much of the local time counted as if UTC.
constexpr int64_t kMostWest = 13 * 3600;
constexpr int64_t kMostEast = 15 * 3600;
// Offsets are looked at a day apart when a span is measured (no zone changes its offset twice
// within a day) and a span is followed at most this far either way.
constexpr int64_t kProbeStep = kSecondsPerDay;
constexpr int64_t kLongestSpan = 64 * kSecondsPerDay;

bool IsDaylightSaving(int64_t calendarSeconds) {
    std::tm local{};
    int64_t offset = 0;
    return LocalTimeAt(calendarSeconds, local, offset) && local.tm_isdst > 0;
}

// The calendar instant of the local time w taken with each offset in turn: the first offset
// that holds at its instant wins. offsetAt(t) gives the offset at instant t.
template <typename OffsetAt> int64_t FromWall(int64_t w, OffsetAt&& offsetAt) {
    if (w == 0)
        return 0;
    // The offsets before and after every instant that can show w, and the offset near w.
    const int64_t before = offsetAt(w - kMostEast);
    const int64_t after = offsetAt(w + kMostWest);
    const int64_t near = offsetAt(w - offsetAt(w));
    for (const int64_t offset : {before, near, after}) {
        if (offsetAt(w - offset) == offset)
            return w - offset;
    }
    // A local time that the clock skips: of the instants that the offsets before and after the
    // change give, the one in daylight-saving time, as the C library's mktime chooses (which is
    // the later offset where daylight saving starts, the earlier where a zone's "winter time"
    // is its daylight saving).
    for (const int64_t offset : {before, after}) {
        if (IsDaylightSaving(w - offset))
            return w - offset;
    }
    return w - before;
}

} // namespace

int64_t LocalOffsetAt(int64_t calendarSeconds) {
    std::tm local{};
    int64_t offset = 0;
    if (!LocalTimeAt(calendarSeconds, local, offset))
        return 0;
    // Counted from the fields, as the offset field of the C library may be missing.
    const int64_t localSeconds =
        DaysFromCivil(int64_t{local.tm_year} + 1900, int64_t{local.tm_mon} + 1, local.tm_mday) *
            kSecondsPerDay +
        local.tm_hour * 3600 + local.tm_min * 60 + local.tm_sec;
    return localSeconds - calendarSeconds;
}

LocalZone::LocalZone() {
    ReadLocalZone();
}

int64_t LocalZone::OffsetAt(int64_t t) {
    for (const Span& span : spans_) {
        if (t >= span.begin && t < span.end)
            return span.offset;
    }
    // Measure the span around t: probe a day at a time while the offset holds, then halve the
    // step to the second at which it changes. A span ends after kLongestSpan at the latest.
    const int64_t offset = LocalOffsetAt(t);
    const auto holds = [offset](int64_t instant) { return LocalOffsetAt(instant) == offset; };
    int64_t last = t; // the last instant known to hold the offset
    int64_t end = t + kLongestSpan + 1;
    for (int64_t probe = t + kProbeStep; probe <= t + kLongestSpan; probe += kProbeStep) {
        if (!holds(probe)) {
            end = probe;
            while (end - last > 1) {
                const int64_t middle = last + (end - last) / 2;
                (holds(middle) ? last : end) = middle;
            }
            break;
        }
        last = probe;
    }
    int64_t first = t; // the first instant known to hold the offset
    for (int64_t probe = t - kProbeStep; probe >= t - kLongestSpan; probe -= kProbeStep) {
        if (!holds(probe)) {
            int64_t other = probe;
            while (first - other > 1) {
                const int64_t middle = other + (first - other) / 2;
                (holds(middle) ? first : other) = middle;
            }
            break;
        }
        first = probe;
    }
    const int64_t begin = first;
    spans_[next_] = {begin, end, offset};
    next_ = (next_ + 1) % kRemembered;
    return offset;
}

int64_t LocalZone::ToWallClock(int64_t calendarSeconds) {
    return calendarSeconds + OffsetAt(calendarSeconds);
}

LocalDateTime LocalZone::DateTimeAt(int64_t calendarSeconds) {
    const int64_t wall = ToWallClock(calendarSeconds);
    const int64_t days = WholeDays(wall);
    const int64_t secondOfDay = wall - days * kSecondsPerDay;
    const CivilDate date = CivilFromDays(days);
    LocalDateTime out;
    out.year = date.year;
    out.month = date.month;
    out.day = date.day;
    out.hour = static_cast<int>(secondOfDay / 3600);
    out.minute = static_cast<int>(secondOfDay / 60 % 60);
    out.second = static_cast<int>(secondOfDay % 60);
    return out;
}

int64_t LocalFromWallClock(int64_t wallSeconds) {
    return FromWall(wallSeconds, LocalOffsetAt);
}

int64_t LocalZone::FromWallClock(int64_t wallSeconds) {
    return FromWall(wallSeconds, [this](int64_t t) { return OffsetAt(t); });
}

} // namespace velmora
