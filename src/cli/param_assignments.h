#pragma once
// FIELD=VALUE edits of a parameter block for `set-params`, by the field names of
// `params --json`, in the block's own integer encodings.
#include "model/param_block.h"

#include <string>
#include <utility>
#include <vector>

namespace velmora::cli {

struct ParamAssignment {
    size_t offset;
    int width; // 1 or 2 bytes
    uint16_t value;
};

// Checks every edit; on an unknown field, a value out of the field's range or one that the
// Set Parameters dialog could not store for the kind (interval 1-255, total records 1 to the
// kind's largest choice, interval unit 0-2, only the unit bits the dialog writes) returns
// false and names it.
bool ParseParamAssignments(const std::vector<std::pair<std::string, std::string>>& edits, int kind,
                           std::vector<ParamAssignment>& out, std::string& error);
// True when the name is one of the raw field names.
bool IsParamFieldName(const std::string& name);
void ApplyParamAssignments(const std::vector<ParamAssignment>& edits, ParamBlock& block);
// The names accepted, comma separated.
std::string EditableParamNames();

} // namespace velmora::cli
