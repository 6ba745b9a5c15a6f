// `velmora-cli export`: the subcommand and its options; the work is RunExportCommand
// (export_run.h), in velmora-cli-export.
#include "commands.h"
#include "range_options.h"
#include "record_view_load.h"

#include <memory>
#include <utility>

namespace velmora::cli {

void AddExportCommand(CLI::App& app, CliContext& context, ExportRunner run) {
    struct Options {
        std::string file;
        std::string out;
        std::string format;
        RangeOptions range;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "export", "the Record view of a record file exported to OUT: .xls (Excel 97-2003), "
                  ".xlsx (Office Open XML) or any other name as UTF-16 text; or the format "
                  "that --format names");
    command->add_option("FILE", options->file, "the record file")->required();
    command->add_option("OUT", options->out, "the file to write")->required();
    command
        ->add_option("--format", options->format,
                     "xls, xlsx, text (UTF-16) or csv (UTF-8, the list as rows --csv prints "
                     "it); openmetrics (the samples in base units with timestamps, for promtool "
                     "tsdb create-blocks-from openmetrics) or influx (InfluxDB line protocol); "
                     "default: by the name of OUT")
        ->type_name("FORMAT")
        ->check(CLI::IsMember({"xls", "xlsx", "text", "csv", "openmetrics", "influx"}));
    // The tool's --yes, also accepted after the command.
    command->add_flag("-y,--yes", context.instrument.yes, "replace an existing OUT without asking");
    AddRangeOptions(*command, options->range);
    command->callback([options, &context, run = std::move(run)] {
        context.status = run(options->file, options->out, options->format, options->range);
    });
}

} // namespace velmora::cli
