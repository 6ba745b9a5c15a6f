// `velmora-cli rows`: the subcommand and its options; the work is RunRows (rows_run.h).
#include "commands.h"
#include "global_options.h"
#include "range_options.h"
#include "rows_run.h"

#include <iostream>
#include <memory>

namespace velmora::cli {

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
