// `velmora-cli set-params`: writes parameters into the instrument, by raw FIELD=VALUE or as
// the Set Parameters dialog does, by its row labels ("LABEL=TEXT", --defaults, --start).
#include "commands.h"
#include "global_options.h"
#include "instrument_session.h"
#include "param_assignments.h"
#include "param_form_edits.h"

#include "replace_question.h"

#include "model/device_kind.h"
#include "model/operator_messages.h"
#include "model/param_form.h"

#include <iostream>
#include <memory>
#include <string>
#include <vector>

namespace velmora::cli {

namespace {

constexpr const char* kLabelsHeading =
    "Labels of set-params (the rows of the Set Parameters dialog), e.g.\n"
    "  velmora-cli set-params \"Temp Alarm(L)=-10\" \"Temperature Unit=℉\" "
    "\"Humidity.Real=50\"\n";

struct SetParamsOptions {
    std::vector<std::string> assignments; // FIELD=VALUE or LABEL=TEXT
    bool defaults = false;                // press "Default" first
    std::string start;                    // "manual" or "immediately"; empty keeps it
};

// What set-params changes: raw fields, or the dialog's cells.
struct SetParamsPlan {
    std::vector<ParamAssignment> fields;
    FormEditPlan form;
};

// Checks one argument, a raw field or a dialog label with its text; false with the reason.
bool CheckAssignment(const std::string& text, ParamAssignment* field, FormCellEdit* cell,
                     std::string& error) {
    const size_t eq = text.find('=');
    if (eq == std::string::npos) {
        error = "'" + text + "' is not FIELD=VALUE or \"LABEL=TEXT\"";
        return false;
    }
    const std::string name = text.substr(0, eq);
    const std::string value = text.substr(eq + 1);
    if (IsParamFieldName(name)) {
        // Only kind 8 instruments connect, so the raw values are checked against its choices.
        ParamAssignment parsed{};
        if (!ParseParamAssignment(name, value, kConnectableKind, parsed, error))
            return false;
        if (field != nullptr)
            *field = parsed;
        return true;
    }
    if (IsFormLabel(name)) {
        FormEditPlan one;
        one.cells.push_back({name, value});
        if (!CheckFormEdits(one, error))
            return false;
        if (cell != nullptr)
            *cell = one.cells.front();
        return true;
    }
    error = "unknown parameter " + name + " (a field: " + EditableParamNames() +
            "; or a label of the Set Parameters dialog, see set-params --help)";
    return false;
}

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

// Sorts the arguments into raw fields and dialog cells (each checked by the parse already);
// false with the reason when they cannot go together.
bool PlanSetParams(const SetParamsOptions& o, SetParamsPlan& plan, std::string& error) {
    for (const std::string& text : o.assignments) {
        ParamAssignment field{};
        FormCellEdit cell;
        if (!CheckAssignment(text, &field, &cell, error))
            return false;
        if (cell.label.empty())
            plan.fields.push_back(field);
        else
            plan.form.cells.push_back(cell);
    }
    plan.form.defaults = o.defaults;
    plan.form.startMode = ParseStartMode(o.start);
    if (plan.fields.empty() && plan.form.Empty()) {
        error = "set-params needs at least one FIELD=VALUE, --defaults or --start";
        return false;
    }
    if (!plan.fields.empty() && !plan.form.Empty()) {
        error = "give either field names or the dialog's labels (with --defaults and --start), "
                "not both";
        return false;
    }
    return true;
}

int RunSetParams(InstrumentSession& s, const SetParamsPlan& edits) {
    const int before = s.ports.warnings;
    // The dialog opens on the block last read; read it first, as the operator would.
    if (!s.link->OnReadParameters() || !s.state.currentStatus.holdsParams())
        return s.Fail(before, "could not read the instrument's parameters");
    bool refused = false;
    s.ports.editor = [&edits, &s, &refused](ParamBlock& block) {
        if (edits.form.Empty())
            ApplyParamAssignments(edits.fields, block);
        else
            block = ApplyFormEdits(block, s.state.DeviceKind, edits.form, s.ports);
        // A block that starts a new recording erases the one the meter holds: asked on a
        // terminal, refused where nobody can answer, unless --yes.
        const int erased = WouldEraseRecording(block, s.state.currentStatus);
        if (erased > 0 && !s.options.yes) {
            const std::string question = FormatMessageText(kEraseRecordingQuestion, erased);
            refused = !OnTerminal() || !s.ports.AskOkCancel(question);
            if (refused)
                return false;
        }
        return true;
    };
    if (!s.link->OnSetParameters()) {
        if (refused) {
            std::cerr << "velmora-cli set-params: the meter holds "
                      << s.state.currentStatus.records()
                      << " records that the new recording would erase; nothing was written "
                         "(download them first, or give --yes)\n";
            return 1;
        }
        return s.Fail(before, "could not write the parameters");
    }
    return 0;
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
