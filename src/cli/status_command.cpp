// `velmora-cli status [--json]`: the instrument's live reading.
#include "commands.h"
#include "global_options.h"
#include "instrument_session.h"
#include "status_json.h"

#include <iostream>

namespace velmora::cli {

void AddStatusCommand(CLI::App& app, CliContext& context) {
    CLI::App* command = app.add_subcommand("status", "the instrument's live reading");
    AddJsonOption(*command, context.json, "the reading's texts, alarms and state as JSON");
    AddInstrumentOptions(*command, context.instrument);
    command->callback([&context] {
        context.status =
            RunOnInstrument(context.instrument, true, [&context](InstrumentSession& s) {
                const int before = s.ports.warnings;
                if (!s.link->OnRefreshQuery())
                    return s.Fail(before, "could not read the instrument's status");
                const StatusBlock& status = s.state.currentStatus;
                if (context.json)
                    std::cout << JsonText(StatusJson(status, s.state.DeviceKind)) << "\n";
                else
                    std::cout << StatusText(status, s.state.DeviceKind);
                return 0;
            });
    });
}

} // namespace velmora::cli
