#pragma once
// `velmora-cli set-params`' work: its arguments checked and sorted into raw fields or the Set
// Parameters dialog's cells, then written into the instrument as the dialog writes them.
#include "param_assignments.h"
#include "param_form_edits.h"

#include <string>
#include <vector>

namespace velmora::cli {

struct InstrumentSession;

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
// `field` or `cell` (when given) receives what it names.
bool CheckAssignment(const std::string& text, ParamAssignment* field, FormCellEdit* cell,
                     std::string& error);

// Sorts the arguments into raw fields and dialog cells; false with the reason when they
// cannot go together or there is nothing to write.
bool PlanSetParams(const SetParamsOptions& options, SetParamsPlan& plan, std::string& error);

// Reads the parameters, applies the plan and writes them; returns the exit status.
int RunSetParams(InstrumentSession& session, const SetParamsPlan& plan);

} // namespace velmora::cli
