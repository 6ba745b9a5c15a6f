#pragma once
// The commands of velmora-cli, each a CLI11 subcommand. Every command NAME follows one rule:
// its declaration (the subcommand, its options typed and checked, e.g. with WholeNumber, and the
// callback that sets `context.status`) is NAME_command.cpp with its AddNameCommand, declared
// here; its work, when that is more than a short function beside the declaration, is a Run...
// function in NAME_run.{h,cpp}, which tests and the command's own program (command_program.h)
// call as well (`chart`'s, which draws with Qt, in src/chart_program). AddCommands
// (command_list.cpp) adds them all. A new command: both files, its AddNameCommand here and in
// AddCommands, the files listed in CMakeLists.txt. The tool's own options (instrument options,
// --json) stay refused by a command that does not declare them itself (see global_options.h).
#include "instrument_options.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <string>
#include <vector>

namespace velmora::cli {

// What the parse fills in and what the command that ran leaves behind.
struct CliContext {
    InstrumentOptions instrument; // the instrument options, before or after the command
    bool json = false;            // --json, before or after the command
    int status = 0;               // the exit status of the command that ran
    // The tool's arguments as given, without its name (`export`, `chart` and `monitor` hand them to
    // their programs).
    std::vector<std::string> arguments;
};

struct RangeOptions;
struct ChartOptions;
struct MonitorCommandOptions;

void AddInfoCommand(CLI::App& app, CliContext& context);
// `rows`: the Record view's list of a record file.
void AddRowsCommand(CLI::App& app, CliContext& context);
// `export`: the same view written to a workbook or a text file. What it does with its checked
// options (`format`: --format, empty when not given), returning the exit status: velmora-cli
// runs the export program with its own arguments, which writes the file.
using ExportRunner = std::function<int(const std::string& file, const std::string& out,
                                       const std::string& format, const RangeOptions& range)>;
void AddExportCommand(CLI::App& app, CliContext& context, ExportRunner run);
// What `chart` does with its checked options, returning the exit status: velmora-cli runs the
// chart program with its own arguments, which draws the chart.
using ChartRunner = std::function<int(const std::string& path, const RangeOptions& range,
                                      const ChartOptions& chart)>;
// Declared only in builds that have the trend chart (it renders with Qt off-screen).
void AddChartCommand(CLI::App& app, CliContext& context, ChartRunner run);
void AddDevicesCommand(CLI::App& app, CliContext& context);
void AddStatusCommand(CLI::App& app, CliContext& context);
void AddParamsCommand(CLI::App& app, CliContext& context);
void AddSetParamsCommand(CLI::App& app, CliContext& context);
void AddSetTimeCommand(CLI::App& app, CliContext& context);
void AddStopCommand(CLI::App& app, CliContext& context);
void AddDownloadCommand(CLI::App& app, CliContext& context);
// `monitor`: what it does with its checked options (RunMonitor in velmora-cli-monitor, the
// program that velmora-cli runs for it).
using MonitorRunner =
    std::function<int(const InstrumentOptions& instrument, const MonitorCommandOptions& options)>;
void AddMonitorCommand(CLI::App& app, CliContext& context, MonitorRunner run);

// Every command above, in the order `--help` lists them.
void AddCommands(CLI::App& app, CliContext& context);

} // namespace velmora::cli
