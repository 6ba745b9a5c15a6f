#include "xlsxwriter_library.h"

#include "shared_library.h"

namespace velmora {

namespace {

struct Loaded {
    XlsxWriterLibrary functions;
    std::string error;
    bool ok = false;
};

Loaded Load() {
    Loaded out;
    SharedLibrary library;
    XlsxWriterLibrary& f = out.functions;
    std::string& e = out.error;
    out.ok = library.Open(VELMORA_XLSXWRITER_SONAME, e) &&
             library.Find(f.workbookNewOpt, "workbook_new_opt", e) &&
             library.Find(f.workbookAddWorksheet, "workbook_add_worksheet", e) &&
             library.Find(f.workbookClose, "workbook_close", e) &&
             library.Find(f.worksheetWriteString, "worksheet_write_string", e) &&
             library.Find(f.worksheetWriteNumber, "worksheet_write_number", e);
    return out;
}

} // namespace

const XlsxWriterLibrary* XlsxWriter(std::string& error) {
    static const Loaded loaded = Load();
    if (!loaded.ok) {
        error = loaded.error;
        return nullptr;
    }
    return &loaded.functions;
}

} // namespace velmora
