#pragma once
// Texts of a live reading: as JSON for `status --json` and as lines for people.
#include "json_text.h"

#include "model/status_block.h"

#include <string>

namespace velmora::cli {

// The reading's texts and alarm flags, and the state the instrument reported.
Json StatusJson(const StatusBlock& status, int kind);
std::string StatusText(const StatusBlock& status, int kind);

} // namespace velmora::cli
