#include "range_options.h"
#include "number_check.h"
#include "record_view_load.h"

#include "report/record_range.h"

namespace velmora::cli {

void AddRangeOptions(CLI::App& command, RangeOptions& range) {
    command.add_flag("--all", range.all, "the whole recording (the default)");
    command.add_option("--days", range.days, "the last N days up to now")
        ->type_name("N")
        ->check(WholeNumber(report::kMinDays, report::kMaxDays));
    command.add_option("--months", range.months, "the last N months up to now")
        ->type_name("N")
        ->check(WholeNumber(report::kMinMonths, report::kMaxMonths));
    command.add_option("--from", range.from, "from 00:00:00 of this local date, with --to")
        ->type_name("YYYY-MM-DD");
    command.add_option("--to", range.to, "to 23:59:59 of this local date, with --from")
        ->type_name("YYYY-MM-DD");
    command.add_option("--now", range.now, "the local time taken as now, for --days and --months")
        ->type_name("\"YYYY-MM-DD HH:MM:SS\"");
}

} // namespace velmora::cli
