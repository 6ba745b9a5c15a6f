#include "xlsxwriter_library.h"

#include "shared_library.h"

namespace velmora {

const XlsxWriterLibrary* XlsxWriter(std::string& error) {
    return LoadOnce<XlsxWriterLibrary>(
        [](SharedLibrary& library, XlsxWriterLibrary& f, std::string& e) {
            return library.Open(VELMORA_XLSXWRITER_SONAME, e) &&
                   library.Find(f.workbookNewOpt, "workbook_new_opt", e) &&
                   library.Find(f.workbookAddWorksheet, "workbook_add_worksheet", e) &&
                   library.Find(f.workbookClose, "workbook_close", e) &&
                   library.Find(f.worksheetWriteString, "worksheet_write_string", e) &&
                   library.Find(f.worksheetWriteNumber, "worksheet_write_number", e);
        },
        error);
}

} // namespace velmora
