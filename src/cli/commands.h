#pragma once
// The commands of velmora-cli. Each is a CLI11 subcommand declared in its own file by one
// registration function; AddCommands (command_list.cpp) calls them all. A new command: its
// logic as a plain function, its AddXCommand in its own file (options typed and checked, e.g.
// with WholeNumber), declared here, called from AddCommands, the file listed in CMakeLists.txt.
// The callback sets `context.status`. The tool's own options (instrument options, --json)
// stay refused by a command that does not declare them itself (see global_options.h).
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
    // The tool's arguments as given, without its name (`chart` hands them to its program).
    std::vector<std::string> arguments;
};

void AddInfoCommand(CLI::App& app, CliContext& context);
void AddDevicesCommand(CLI::App& app, CliContext& context);
void AddStatusCommand(CLI::App& app, CliContext& context);
void AddParamsCommand(CLI::App& app, CliContext& context);
void AddSetParamsCommand(CLI::App& app, CliContext& context);
void AddSetTimeCommand(CLI::App& app, CliContext& context);
void AddStopCommand(CLI::App& app, CliContext& context);
void AddDownloadCommand(CLI::App& app, CliContext& context);
// `monitor` declares its options; `run` runs it (RunMonitor in velmora-cli-monitor, the
// program that velmora-cli runs for it, see command_program.h).
struct MonitorCommandOptions;
using MonitorRunner =
    std::function<int(const InstrumentOptions& instrument, const MonitorCommandOptions& options)>;
void AddMonitorCommand(CLI::App& app, CliContext& context, MonitorRunner run);
// rows and chart: record_view_commands.h.

// Every command above, in the order `--help` lists them.
void AddCommands(CLI::App& app, CliContext& context);

} // namespace velmora::cli
