// `velmora-cli stop`: stops a running recording.
#include "commands.h"
#include "global_options.h"
#include "instrument_session.h"

#include <iostream>

namespace velmora::cli {

void AddStopCommand(CLI::App& app, CliContext& context) {
    CLI::App* command = app.add_subcommand("stop", "stop a running recording");
    AddInstrumentOptions(*command, context.instrument);
    command->callback([&context] {
        context.status = RunOnInstrument(context.instrument, true, [](InstrumentSession& s) {
            const int before = s.ports.warnings;
            if (!s.link->OnStopRecording())
                return s.Fail(before, "the recording was not stopped");
            std::cerr << "Recording stopped.\n";
            return 0;
        });
    });
}

} // namespace velmora::cli
