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

// Reads one FIELD=VALUE; on an unknown field or a value that is not a whole number within the
// field's width returns false and names the fault in `error`.
bool ParseParamAssignment(const std::string& text, ParamAssignment& out, std::string& error);
void ApplyParamAssignments(const std::vector<ParamAssignment>& edits, ParamBlock& block);
// The names accepted, comma separated.
std::string EditableParamNames();

} // namespace velmora::cli
