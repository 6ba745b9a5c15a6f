#pragma once
// Writes sheets to an Office Open XML workbook with libxlsxwriter: the first row of each sheet
// its column names, number cells as numbers and text cells as strings. Written beside the
// target and renamed into place.
#include "export_sheet.h"

#include <string>
#include <vector>

namespace velmora {

bool WriteXlsxWorkbook(const std::vector<ExportSheet>& sheets, const std::string& path);

} // namespace velmora
