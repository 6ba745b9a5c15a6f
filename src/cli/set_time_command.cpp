// `velmora-cli set-time`: sets the instrument's clock from the PC.
#include "commands.h"
#include "global_options.h"
#include "instrument_session.h"

namespace velmora::cli {

void AddSetTimeCommand(CLI::App& app, CliContext& context) {
    CLI::App* command = app.add_subcommand("set-time", "set the instrument's clock from the PC");
    AddInstrumentOptions(*command, context.instrument);
    command->callback([&context] {
        context.status = RunOnInstrument(context.instrument, true, [](InstrumentSession& s) {
            const int before = s.ports.warnings;
            return s.link->OnSetTime() ? 0
                                       : s.Fail(before, "could not read the instrument's status");
        });
    });
}

} // namespace velmora::cli
