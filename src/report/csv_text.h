#pragma once
// Comma-separated UTF-8 text as spreadsheet programs and scripts read it (RFC 4180 quoting):
// the record list of `velmora-cli rows --csv` and of the CSV export.
#include <string>
#include <string_view>
#include <vector>

namespace velmora {

// The cell as a field: valid UTF-8 (see CleanText), in double quotes with inner quotes doubled
// when it holds a comma, a quote, a control character (line breaks included) or a space at
// either end.
std::string CsvField(std::string_view cell);

// Appends the cells as one line ended by "\n".
void AppendCsvLine(std::string& out, const std::vector<std::string>& cells);

} // namespace velmora
