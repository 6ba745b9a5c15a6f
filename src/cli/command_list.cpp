#include "command_program.h"
#include "commands.h"

#include <iostream>

namespace velmora::cli {

void AddCommands(CLI::App& app, CliContext& context) {
    // `export`, `chart` and `monitor` run programs of their own, so that the tool itself starts
    // without their libraries (workbook writers, Qt, HTTP, MQTT and the service manager's).
    const auto runProgram = [&context](const char* program) {
        return [&context, program](const auto&...) {
            return RunCommandProgram(program, context.arguments, std::cerr);
        };
    };
    AddInfoCommand(app, context);
    AddRowsCommand(app, context);
    AddExportCommand(app, context, runProgram(kExportProgram));
#ifdef VELMORA_HAVE_CHART_COMMAND
    AddChartCommand(app, context, runProgram(kChartProgram));
#endif
    AddDevicesCommand(app, context);
    AddStatusCommand(app, context);
    AddParamsCommand(app, context);
    AddSetParamsCommand(app, context);
    AddSetTimeCommand(app, context);
    AddStopCommand(app, context);
    AddDownloadCommand(app, context);
    AddMonitorCommand(app, context, runProgram(kMonitorProgram));
}

} // namespace velmora::cli
