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

// Checks every edit; on an unknown field or a value out of range returns false and names it.
bool ParseParamAssignments(const std::vector<std::pair<std::string, std::string>>& edits,
                           std::vector<ParamAssignment>& out, std::string& error);
void ApplyParamAssignments(const std::vector<ParamAssignment>& edits, ParamBlock& block);
// The names accepted, comma separated.
std::string EditableParamNames();

} // namespace velmora::cli
