#include "commands.h"

namespace velmora::cli {

void AddCommands(CLI::App& app, CliContext& context) {
    AddInfoCommand(app, context);
    AddDevicesCommand(app, context);
    AddStatusCommand(app, context);
    AddParamsCommand(app, context);
    AddSetParamsCommand(app, context);
    AddSetTimeCommand(app, context);
    AddStopCommand(app, context);
    AddDownloadCommand(app, context);
}

} // namespace velmora::cli
