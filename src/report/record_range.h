#pragma once
// The time ranges of the Record view's "Browse": a number of days or months back from now,
// whole local days from one date to another, or the whole recording; and their texts.
#include <cstdint>
#include <string>

namespace velmora::report {

// Bounds of the rows shown, in calendar seconds; -1 means no bound. A row with time t is
// shown when from <= t <= to (times compared as signed 32-bit seconds).
struct RecordRange {
    int64_t from = -1;
    int64_t to = -1;
    bool operator==(const RecordRange&) const = default;
};

enum class RangeMode { All, Days, Months, FromTo };

constexpr int kMinDays = 1;
constexpr int kMaxDays = 300;
constexpr int kMinMonths = 1;
constexpr int kMaxMonths = 30;

// What the range controls hold when "Browse" is pressed.
struct BrowseRequest {
    RangeMode mode = RangeMode::All;
    int days = 1;   // the days edit, used as typed (the form reports a count out of 1..300)
    int months = 1; // the months edit, likewise 1..30
    // The date pickers, calendar seconds; only their local dates count for FromTo.
    int64_t fromPicker = 0;
    int64_t toPicker = 0;
};

// The outcome of "Browse": the bounds handed to the fill, the range text, and what the date
// pickers show afterwards (the applied bounds for days and months, unchanged otherwise).
struct BrowseResult {
    RecordRange range;     // {-1, -1} for All
    std::string rangeText; // "Current date[...],forward %d days", ..., "All"
    int64_t fromPicker = 0;
    int64_t toPicker = 0;
};

// Applies the range rules at `now` (calendar seconds) in local time:
// days: now - days x 86400 .. now; months: the same day and time of day `months` months
// earlier (a day past the month's end rolls over into the next month) .. now; FromTo:
// 00:00:00 of the first picker's date .. 23:59:59 of the second's; All: no bounds.
BrowseResult ApplyBrowse(const BrowseRequest& request, int64_t now);

// The same local time of day `months` calendar months before `t`, normalised by the calendar.
int64_t MonthsBefore(int64_t t, int months);
// 00:00:00 and 23:59:59 of the local date of `t`.
int64_t StartOfLocalDay(int64_t t);
int64_t EndOfLocalDay(int64_t t);

// The text of "All", the range text after a load.
constexpr const char* kRangeTextAll = "All";

} // namespace velmora::report
