// velmora-cli-monitor: `velmora-cli monitor`, whose HTTP, MQTT and service-manager libraries
// the other commands do without, as a program of its own that velmora-cli runs with its
// arguments (command_program.h).
#include "commands.h"
#include "monitor_run.h"
#include "tool_app.h"

int main(int argc, char** argv) {
    using namespace velmora::cli;
    return RunToolApp(argc, argv, [](CLI::App& app, CliContext& context) {
        AddMonitorCommand(app, context, RunMonitor);
    });
}
