#pragma once
// Writes sheets to an Excel 97-2003 workbook file: the BIFF8 "Workbook" stream in an OLE2
// compound document, written beside the target and renamed into place.
#include "export_sheet.h"

#include <string>
#include <vector>

namespace velmora {

bool WriteXlsWorkbook(const std::vector<ExportSheet>& sheets, const std::string& path);

} // namespace velmora
