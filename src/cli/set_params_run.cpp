#include "set_params_run.h"

#include "instrument_session.h"
#include "replace_question.h"

#include "model/device_kind.h"
#include "model/operator_messages.h"
#include "model/param_form.h"

#include <iostream>
#include <string>

namespace velmora::cli {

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

} // namespace velmora::cli
