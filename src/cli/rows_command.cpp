// `rows` on the command line.
#include "global_options.h"
#include "number_check.h"
#include "record_view_commands.h"
#include "rows_run.h"

#include "report/record_range.h"

#include <iostream>
#include <memory>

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

void AddRowsCommand(CLI::App& app, CliContext& context) {
    struct Options {
        std::string path;
        RangeOptions range;
        bool csv = false;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "rows", "the Record view's list of a record file: rows of a time range, Max/Min/Avg");
    command->add_option("FILE", options->path, "the record file")->required();
    // Bound to the tool's --json, which may also stand before the command.
    CLI::Option* json = AddJsonOption(
        *command, context.json, "one JSON object: headers, rows, summary and the chart's feed");
    auto* csv = command->add_flag("--csv", options->csv, "comma-separated, a header line first");
    json->excludes(csv);
    AddRangeOptions(*command, options->range);
    command->callback([options, &context] {
        if (context.json && options->csv) {
            std::cerr << "velmora-cli rows: --json and --csv do not go together\n";
            context.status = 2;
            return;
        }
        const RowsFormat format = context.json   ? RowsFormat::Json
                                  : options->csv ? RowsFormat::Csv
                                                 : RowsFormat::Table;
        context.status = RunRows(options->path, options->range, format, std::cout, std::cerr);
    });
}

} // namespace velmora::cli
