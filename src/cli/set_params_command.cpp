// `velmora-cli set-params FIELD=VALUE...`: writes parameters into the instrument.
#include "commands.h"
#include "global_options.h"
#include "instrument_session.h"
#include "param_assignments.h"

#include <memory>
#include <string>
#include <vector>

namespace velmora::cli {

namespace {

CLI::Validator AssignmentCheck() {
    return CLI::Validator(
        [](std::string& text) -> std::string {
            ParamAssignment edit{};
            std::string error;
            return ParseParamAssignment(text, edit, error) ? std::string() : error;
        },
        "FIELD=VALUE", "parameter assignment");
}

int RunSetParams(InstrumentSession& s, const std::vector<std::string>& texts) {
    std::vector<ParamAssignment> edits;
    for (const std::string& text : texts) {
        ParamAssignment edit{};
        std::string error;
        if (!ParseParamAssignment(text, edit, error))
            return s.Fail(s.ports.warnings, error); // checked by the parse already
        edits.push_back(edit);
    }
    const int before = s.ports.warnings;
    // The dialog opens on the block last read; read it first, as the operator would.
    if (!s.link->OnReadParameters() || !s.state.currentStatus.holdsParams())
        return s.Fail(before, "could not read the instrument's parameters");
    s.ports.editor = [&edits](ParamBlock& block) {
        ApplyParamAssignments(edits, block);
        return true;
    };
    if (!s.link->OnSetParameters())
        return s.Fail(before, "could not write the parameters");
    return 0;
}

} // namespace

void AddSetParamsCommand(CLI::App& app, CliContext& context) {
    auto texts = std::make_shared<std::vector<std::string>>();
    CLI::App* command = app.add_subcommand("set-params", "write parameters into the instrument");
    command
        ->add_option("FIELD=VALUE", *texts,
                     "FIELD as in params --json (" + EditableParamNames() +
                         "), VALUE in the block's own encoding")
        ->required()
        ->check(AssignmentCheck());
    AddInstrumentOptions(*command, context.instrument);
    command->callback([texts, &context] {
        context.status = RunOnInstrument(context.instrument, true, [&](InstrumentSession& s) {
            return RunSetParams(s, *texts);
        });
    });
}

} // namespace velmora::cli
