#include "global_options.h"

#include "number_check.h"

#include <string>

namespace velmora::cli {

namespace {

void AddSimulateOption(CLI::App& app, InstrumentOptions& options) {
    // A flag, so that a following argument is never taken as its count: --simulate=N.
    app.add_flag("--simulate{1}", options.simulate,
                 "N simulated instruments instead of real ones (--simulate=N, default 1)")
        ->check(WholeNumber(1, kMaxSimulatedInstruments, "--simulate=N"))
        ->option_text("[=N]:INT in [1 - " + std::to_string(kMaxSimulatedInstruments) + "]")
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast)
        ->group("Instrument options");
}

void AddTraceOption(CLI::App& app, InstrumentOptions& options) {
    app.add_flag("--trace", options.trace, "write every report sent and received to standard error")
        ->group("Instrument options");
}

} // namespace

void AddSimulationOptions(CLI::App& app, InstrumentOptions& options) {
    AddSimulateOption(app, options);
    AddTraceOption(app, options);
}

void AddInstrumentOptions(CLI::App& app, InstrumentOptions& options) {
    AddSimulateOption(app, options);
    app.add_option("--device", options.device,
                   "the Nth instrument of `devices` (default: the last one)")
        ->type_name("N")
        ->check(WholeNumber(1, kMaxDevicePosition))
        ->group("Instrument options");
    app.add_flag("-y,--yes", options.yes,
                 "answer the questions with OK (otherwise asked on the terminal)")
        ->group("Instrument options");
    app.add_flag("-v,--verbose", options.verbose,
                 "also the notes of the link on standard error (\"Connected to the device: OK\")")
        ->group("Instrument options");
    AddTraceOption(app, options);
    app.add_flag("--sim-sampling", options.simSampling, "the simulated instruments are recording")
        ->group("Instrument options");
    app.add_option("--sim-records", options.simRecords,
                   "samples stored in each simulated instrument (default 9144)")
        ->type_name("N")
        ->check(WholeNumber(0, kMaxSimulatedRecords))
        ->group("Instrument options");
}

CLI::Option* AddJsonOption(CLI::App& app, bool& json, const std::string& description) {
    return app.add_flag("--json", json, description);
}

void AddGlobalOptions(CLI::App& app, CliContext& context) {
    AddInstrumentOptions(app, context.instrument);
    AddJsonOption(app, context.json, "machine-readable output (info, status, params)");
}

void RefuseUndeclaredGlobalOptions(CLI::App& app) {
    for (CLI::App* command : app.get_subcommands({})) {
        for (CLI::Option* option : app.get_options()) {
            const auto& names = option->get_lnames();
            if (names.empty() || names.front() == "help")
                continue;
            if (command->get_option_no_throw("--" + names.front()) == nullptr)
                command->excludes(option);
        }
    }
}

} // namespace velmora::cli
