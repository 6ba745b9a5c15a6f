// velmora-cli-chart: `velmora-cli chart`, the only command that needs Qt, as a program of its
// own that velmora-cli runs with its arguments (cli/command_program.h).
#include "chart_run.h"

#include "cli/commands.h"
#include "cli/tool_app.h"

#include <iostream>

int main(int argc, char** argv) {
    using namespace velmora::cli;
    return RunToolApp(argc, argv, [](CLI::App& app, CliContext& context) {
        AddChartCommand(
            app, context,
            [](const std::string& path, const RangeOptions& range, const ChartOptions& chart) {
                return RunChart(path, range, chart, std::cerr);
            });
    });
}
