// `velmora-cli set-params`: writes parameters into the instrument, by raw FIELD=VALUE or as
// the Set Parameters dialog does, by its row labels ("LABEL=TEXT", --defaults, --start).
#include "commands.h"
#include "global_options.h"
#include "instrument_session.h"
#include "set_params_run.h"

#include <iostream>
#include <memory>
#include <string>

namespace velmora::cli {

namespace {

constexpr const char* kLabelsHeading =
    "Labels of set-params (the rows of the Set Parameters dialog), e.g.\n"
    "  velmora-cli set-params \"Temp Alarm(L)=-10\" \"Temperature Unit=℉\" "
    "\"Humidity.Real=50\"\n";

CLI::Validator AssignmentCheck() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            std::string error;
            return CheckAssignment(text, nullptr, nullptr, error) ? std::string() : error;
        },
        "", "parameter assignment");
}

CLI::Validator StartModeCheck() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            return ParseStartMode(text) ? std::string() : "--start takes manual or immediately";
        },
        "", "start mode");
}

} // namespace

void AddSetParamsCommand(CLI::App& app, CliContext& context) {
    auto options = std::make_shared<SetParamsOptions>();
    CLI::App* command = app.add_subcommand(
        "set-params", "write parameters into the instrument, as raw fields or as the Set "
                      "Parameters dialog does");
    command
        ->add_option("ASSIGNMENT", options->assignments,
                     "FIELD=VALUE with FIELD as in params --json (" + EditableParamNames() +
                         ") and VALUE in the block's own encoding; or \"LABEL=TEXT\": the "
                         "dialog's row LABEL typed with TEXT (labels below)")
        ->check(AssignmentCheck());
    command->add_flag("--defaults", options->defaults,
                      "with labels: press the dialog's \"Default\" button first");
    command->add_option("--start", options->start, "with labels: the dialog's start mode")
        ->type_name("manual|immediately")
        ->check(StartModeCheck());
    command->footer(std::string(kLabelsHeading) + FormLabelsHelp());
    AddInstrumentOptions(*command, context.instrument);
    command->callback([options, &context] {
        SetParamsPlan plan;
        std::string error;
        if (!PlanSetParams(*options, plan, error)) {
            std::cerr << "velmora-cli set-params: " << error << "\n";
            context.status = 2;
            return;
        }
        context.status = RunOnInstrument(context.instrument, true, [&plan](InstrumentSession& s) {
            return RunSetParams(s, plan);
        });
    });
}

} // namespace velmora::cli
