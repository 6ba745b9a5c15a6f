#pragma once
// libxlsxwriter, the writer of the Office Open XML workbook, loaded when the first such
// workbook is written. Linked into the programs, it and what it brings (libcrypto) would be
// loaded at every start of the desktop program, though only an export uses it.
#include <xlsxwriter.h>

#include <string>

namespace velmora {

// The functions the workbook uses, with libxlsxwriter's own signatures.
struct XlsxWriterLibrary {
    decltype(&::workbook_new_opt) workbookNewOpt = nullptr;
    decltype(&::workbook_add_worksheet) workbookAddWorksheet = nullptr;
    decltype(&::workbook_close) workbookClose = nullptr;
    decltype(&::worksheet_write_string) worksheetWriteString = nullptr;
    decltype(&::worksheet_write_number) worksheetWriteNumber = nullptr;
};

// The loaded library; nullptr when it or one of its functions cannot be loaded, with the
// reason in `error`.
const XlsxWriterLibrary* XlsxWriter(std::string& error);

} // namespace velmora
