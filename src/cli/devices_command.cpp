// `velmora-cli devices`: lists the attached instruments.
#include "commands.h"
#include "global_options.h"
#include "instrument_session.h"

#include <iostream>

namespace velmora::cli {

namespace {

int RunDevices(InstrumentSession& s) {
    s.link->EnumerateDevices();
    if (s.frame.deviceNames.empty()) {
        std::cerr << "velmora-cli: Not found a valid device!\n";
        return 1;
    }
    for (size_t i = 0; i < s.frame.deviceNames.size(); ++i)
        std::cout << (i + 1) << "  " << s.frame.deviceNames[i] << "\n";
    return 0;
}

} // namespace

void AddDevicesCommand(CLI::App& app, CliContext& context) {
    CLI::App* command = app.add_subcommand("devices", "list the attached instruments");
    AddInstrumentOptions(*command, context.instrument);
    command->callback(
        [&context] { context.status = RunOnInstrument(context.instrument, false, RunDevices); });
}

} // namespace velmora::cli
