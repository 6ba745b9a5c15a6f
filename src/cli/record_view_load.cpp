#include "record_view_load.h"

#include "model/local_time.h"
#include "model/operator_messages.h"
#include "model/record_file.h"

#include <cstdio>
#include <ctime>
#include <ostream>

namespace velmora::cli {

namespace {

std::optional<int64_t> LocalSeconds(int year, int month, int day, int hour, int minute,
                                    int second) {
    if (year < 1970 || year > 2099 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 ||
        hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59)
        return std::nullopt;
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    const int64_t t = MakeLocalTime(tm);
    // A day past the month's end is rolled over: not a date that exists.
    if (t == -1 || tm.tm_mday != day || tm.tm_mon != month - 1)
        return std::nullopt;
    return t;
}

} // namespace

std::optional<int64_t> ParseLocalDate(const std::string& text) {
    int y = 0, m = 0, d = 0, used = 0;
    if (text.size() != 10 || std::sscanf(text.c_str(), "%4d-%2d-%2d%n", &y, &m, &d, &used) != 3 ||
        used != 10)
        return std::nullopt;
    return LocalSeconds(y, m, d, 0, 0, 0);
}

std::optional<int64_t> ParseLocalDateTime(const std::string& text) {
    int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
    if (text.size() != 19 ||
        std::sscanf(text.c_str(), "%4d-%2d-%2d %2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) !=
            6 ||
        used != 19)
        return std::nullopt;
    return LocalSeconds(y, mo, d, h, mi, s);
}

std::string CannotOpenText(const std::string& command, const std::string& path,
                           const std::string& reason) {
    return FormatMessageText("File:%s\nCan not be opened!", path.c_str()) + "\nvelmora-cli " +
           command + ": " + reason + "\n";
}

int LoadRecordView(const std::string& command, const std::string& path, const RangeOptions& range,
                   LoadedRecording& out, std::ostream& err,
                   const std::function<int()>& beforeRead) {
    const std::string prefix = "velmora-cli " + command + ": ";
    const int ranges = (range.all ? 1 : 0) + (range.days ? 1 : 0) + (range.months ? 1 : 0) +
                       ((range.from || range.to) ? 1 : 0);
    if (ranges > 1) {
        err << prefix << "give one range: --all, --days, --months or --from/--to\n";
        return 2;
    }
    if (range.from.has_value() != range.to.has_value()) {
        err << prefix << "--from and --to go together\n";
        return 2;
    }
    report::BrowseRequest request;
    if (range.days) {
        if (*range.days < report::kMinDays || *range.days > report::kMaxDays) {
            err << prefix << "--days takes 1 to 300\n";
            return 2;
        }
        request.mode = report::RangeMode::Days;
        request.days = *range.days;
    } else if (range.months) {
        if (*range.months < report::kMinMonths || *range.months > report::kMaxMonths) {
            err << prefix << "--months takes 1 to 30\n";
            return 2;
        }
        request.mode = report::RangeMode::Months;
        request.months = *range.months;
    } else if (range.from) {
        const auto from = ParseLocalDate(*range.from);
        const auto to = ParseLocalDate(*range.to);
        if (!from || !to) {
            err << prefix << "--from and --to take a date YYYY-MM-DD\n";
            return 2;
        }
        request.mode = report::RangeMode::FromTo;
        request.fromPicker = *from;
        request.toPicker = *to;
    }
    int64_t now = static_cast<int64_t>(std::time(nullptr));
    if (range.now) {
        const auto parsed = ParseLocalDateTime(*range.now);
        if (!parsed) {
            err << prefix << "--now takes \"YYYY-MM-DD HH:MM:SS\"\n";
            return 2;
        }
        now = *parsed;
    }

    if (beforeRead) {
        if (const int status = beforeRead(); status != 0)
            return status;
    }
    std::string reason;
    const int kind = ReadRecordFile(*out.raw, path, &reason);
    if (kind == 0) {
        err << CannotOpenText(command, path, reason);
        return 1;
    }
    DecodeRecording(*out.raw, out.set, kind);
    out.table.Load(out.set);
    // Without a range option the view stays as loaded ("All"); with one, Browse applies it.
    if (ranges == 1)
        out.table.Browse(request, now);
    return 0;
}

} // namespace velmora::cli
