#include "record_range.h"

#include "model/local_time.h"
#include "model/text_util.h"

#include <ctime>

namespace velmora::report {

namespace {

constexpr int64_t kSecondsPerDay = 86400;

std::tm LocalOf(int64_t t) {
    std::tm local{};
    int64_t offset = 0;
    LocalTimeAt(t, local, offset);
    return local;
}

// "%d/%m/%Y" of the local date of t.
std::string DateText(int64_t t) {
    const std::tm local = LocalOf(t);
    char buf[32];
    const size_t n = std::strftime(buf, sizeof buf, "%d/%m/%Y", &local);
    return std::string(buf, n);
}

int64_t LocalTimeOfDay(int64_t t, int hour, int minute, int second) {
    std::tm local = LocalOf(t);
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    local.tm_isdst = -1;
    return MakeLocalTime(local);
}

} // namespace

int64_t MonthsBefore(int64_t t, int months) {
    std::tm local = LocalOf(t);
    // Zero-based month count, then year and month from it; MakeLocalTime rolls a day past the end
    // of the month over into the next one.
    const int64_t total = static_cast<int64_t>(local.tm_year + 1900) * 12 + local.tm_mon - months;
    int64_t year = total / 12;
    int64_t month = total % 12;
    if (month < 0) {
        month += 12;
        year -= 1;
    }
    local.tm_year = static_cast<int>(year - 1900);
    local.tm_mon = static_cast<int>(month);
    local.tm_isdst = -1;
    return MakeLocalTime(local);
}

int64_t StartOfLocalDay(int64_t t) {
    return LocalTimeOfDay(t, 0, 0, 0);
}

int64_t EndOfLocalDay(int64_t t) {
    return LocalTimeOfDay(t, 23, 59, 59);
}

BrowseResult ApplyBrowse(const BrowseRequest& request, int64_t now) {
    BrowseResult result;
    result.fromPicker = request.fromPicker;
    result.toPicker = request.toPicker;
    switch (request.mode) {
    case RangeMode::Days:
        result.range = {now - static_cast<int64_t>(request.days) * kSecondsPerDay, now};
        result.rangeText =
            FormatText("Current date[%s],forward %d days", DateText(now).c_str(), request.days);
        break;
    case RangeMode::Months:
        result.range = {MonthsBefore(now, request.months), now};
        result.rangeText =
            FormatText("Current date[%s],forward %d months", DateText(now).c_str(), request.months);
        break;
    case RangeMode::FromTo:
        result.range = {StartOfLocalDay(request.fromPicker), EndOfLocalDay(request.toPicker)};
        result.rangeText = FormatText("Date from[%s] to [%s]", DateText(request.fromPicker).c_str(),
                                      DateText(request.toPicker).c_str());
        return result;
    case RangeMode::All:
        result.rangeText = kRangeTextAll;
        return result;
    }
    // Days and months: the pickers show the applied range.
    result.fromPicker = result.range.from;
    result.toPicker = result.range.to;
    return result;
}

} // namespace velmora::report
