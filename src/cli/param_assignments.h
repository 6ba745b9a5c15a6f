#pragma once
// FIELD=VALUE edits of a parameter block for `set-params`, by the field names of
// `params --json`, in the block's own integer encodings.
#include "model/param_block.h"

#include <string>
#include <vector>

namespace velmora::cli {

struct ParamAssignment {
    size_t offset;
    int width; // 1 or 2 bytes
    uint16_t value;
};

// Reads one FIELD=VALUE for an instrument of `kind`. Returns false and names the fault in
// `error` on an unknown field, a value that is not a whole number within the field's width,
// or one that the Set Parameters dialog could not store for the kind (interval 1-255, total
// records 1 to the kind's largest choice, interval unit 0-2, only the unit bits the dialog
// writes).
bool ParseParamAssignment(const std::string& name, const std::string& value, int kind,
                          ParamAssignment& out, std::string& error);
// True when the name is one of the raw field names.
bool IsParamFieldName(const std::string& name);
void ApplyParamAssignments(const std::vector<ParamAssignment>& edits, ParamBlock& block);
// The names accepted, comma separated.
std::string EditableParamNames();

} // namespace velmora::cli
