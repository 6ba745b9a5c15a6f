#pragma once
// The "Workbook" stream of an Excel 97-2003 (BIFF8) workbook holding the given sheets: the
// first row of each sheet its column names, then its rows; number cells as NUMBER records,
// texts through the shared-string table.
#include "export_sheet.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace velmora {

// Limits of the format.
constexpr size_t kBiffMaxRows = 65536;
constexpr size_t kBiffMaxColumns = 256;
constexpr size_t kBiffMaxSheetNameChars = 31;

// The stream's bytes; empty when a sheet does not fit the format (no sheet, more rows or
// columns than it holds, a sheet name that is empty, too long or holds one of : \ / ? * [ ],
// a text longer than a cell holds).
std::optional<std::vector<uint8_t>> BuildBiffWorkbook(const std::vector<ExportSheet>& sheets);

} // namespace velmora
