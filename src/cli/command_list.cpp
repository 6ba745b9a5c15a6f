#include "commands.h"
#include "record_view_commands.h"

namespace velmora::cli {

void AddCommands(CLI::App& app, CliContext& context) {
    AddInfoCommand(app, context);
    AddRowsCommand(app, context);
    AddExportCommand(app, context);
#ifdef VELMORA_HAVE_CHART_COMMAND
    AddChartCommand(app, context);
#endif
    AddDevicesCommand(app, context);
    AddStatusCommand(app, context);
    AddParamsCommand(app, context);
    AddSetParamsCommand(app, context);
    AddSetTimeCommand(app, context);
    AddStopCommand(app, context);
    AddDownloadCommand(app, context);
    AddMonitorCommand(app, context);
}

} // namespace velmora::cli
