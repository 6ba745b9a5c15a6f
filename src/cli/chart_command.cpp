// `velmora-cli chart`: the subcommand and its options; the work is RunChart
// (src/chart_program/chart_run.h), in velmora-cli-chart, which draws with Qt.
#include "chart_options.h"
#include "commands.h"
#include "number_check.h"
#include "range_options.h"
#include "record_view_load.h"
#include "replace_question.h"

#include <iostream>
#include <memory>
#include <utility>

namespace velmora::cli {

void AddChartCommand(CLI::App& app, CliContext& context, ChartRunner run) {
    struct Options {
        std::string path;
        RangeOptions range;
        ChartOptions chart;
    };
    auto options = std::make_shared<Options>();
    CLI::App* command = app.add_subcommand(
        "chart", "the Record view's chart of a record file, written as a PNG picture");
    command->add_option("FILE", options->path, "the record file")->required();
    command->add_option("-o,--output", options->chart.output, "the picture to write")
        ->type_name("OUT.png")
        ->required();
    command->add_option("--width", options->chart.width, "picture width (default 1200)")
        ->type_name("W")
        ->check(WholeNumber(kChartMinSize, kChartMaxSize));
    command->add_option("--height", options->chart.height, "picture height (default 600)")
        ->type_name("H")
        ->check(WholeNumber(kChartMinSize, kChartMaxSize));
    // The tool's --yes, also accepted after the command.
    command->add_flag("-y,--yes", context.instrument.yes,
                      "replace an existing picture without asking");
    AddRangeOptions(*command, options->range);
    command->callback([options, &context, run = std::move(run)] {
        options->chart.yes = context.instrument.yes;
        options->chart.terminal = OnTerminal() ? &std::cin : nullptr;
        context.status = run(options->path, options->range, options->chart);
    });
}

} // namespace velmora::cli
