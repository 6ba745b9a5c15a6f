#pragma once
// libxlsxwriter, loaded the first time an .xlsx workbook is written instead of when a program
// starts: the library and the cryptography library it needs cost every start of the export
// program and of the desktop program several milliseconds, while most exports are .xls, text
// or CSV.
#include <xlsxwriter.h>

namespace velmora {

struct XlsxLibrary {
    decltype(&workbook_new_opt) newWorkbook = nullptr;
    decltype(&workbook_add_worksheet) addWorksheet = nullptr;
    decltype(&worksheet_write_string) writeString = nullptr;
    decltype(&worksheet_write_number) writeNumber = nullptr;
    decltype(&workbook_close) closeWorkbook = nullptr;
};

// The library's functions, loaded once; null when the library cannot be loaded (not
// installed, or without one of the functions), which fails the export.
const XlsxLibrary* LoadXlsxLibrary();

} // namespace velmora
