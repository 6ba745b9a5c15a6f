#pragma once
// Options that may stand before the command as well as after it: the instrument options and
// --json. The tool declares them once; a command that takes them declares them again, so they
// may follow it and its --help lists them; a command that does not take them refuses them.
#include "commands.h"

#include <CLI/CLI.hpp>

namespace velmora::cli {

// --simulate[=N], --device N, --trace, --yes, --sim-sampling, --sim-records N.
void AddInstrumentOptions(CLI::App& app, InstrumentOptions& options);
// Those of a command on every instrument at once: --simulate[=N], --trace.
void AddSimulationOptions(CLI::App& app, InstrumentOptions& options);
// --json.
CLI::Option* AddJsonOption(CLI::App& app, bool& json, const std::string& description);
// Both, on the tool itself.
void AddGlobalOptions(CLI::App& app, CliContext& context);
// Every command refuses each option of the tool that it does not declare itself. Call once
// every command is added.
void RefuseUndeclaredGlobalOptions(CLI::App& app);

} // namespace velmora::cli
