#pragma once
// Comma-separated UTF-8 text as spreadsheet programs and scripts read it (RFC 4180 quoting):
// the record list of `velmora-cli rows --csv` and of the CSV export.
#include "model/csv_field.h"

#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// Appends the cells as one line ended by "\n".
void AppendCsvLine(std::string& out, const std::vector<std::string>& cells);

} // namespace velmora
