#pragma once
// One field of comma-separated UTF-8 text as spreadsheet programs and scripts read it
// (RFC 4180 quoting), shared by the record list's CSV and the live-reading log.
#include <string>
#include <string_view>

namespace velmora {

// The cell as a field: valid UTF-8 (see CleanText), in double quotes with inner quotes doubled
// when it holds a comma, a quote, a control character (line breaks included) or a space at
// either end.
std::string CsvField(std::string_view cell);

} // namespace velmora
