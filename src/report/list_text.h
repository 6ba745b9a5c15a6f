#pragma once
// The export's text file: UTF-16 little-endian with a byte order mark, lines ended by CR LF,
// cells separated by commas.
#include "export_sheet.h"

#include <string>

namespace velmora {

// Appends one list to the file, creating it when missing; a new (or empty) file starts with
// the byte order mark. With the header, the column names come first, each in double quotes;
// then one line per row with every cell's text. A row shorter than the header is padded with
// empty cells.
bool WriteListText(const ExportSheet& list, const std::string& path, bool withHeader);

// The text file of an export: the parameter rows without a header, then the record list with
// its header line. Written beside the target and renamed into place.
bool WriteExportText(const ExportSheet& parameters, const ExportSheet& records,
                     const std::string& path);

} // namespace velmora
