#include "xlsxwriter_library.h"

namespace velmora {

// On Windows libxlsxwriter is linked into the programs (built with them, without the system
// libraries that make loading it late worth while on Linux).
const XlsxWriterLibrary* XlsxWriter(std::string&) {
    static const XlsxWriterLibrary library{&::workbook_new_opt, &::workbook_add_worksheet,
                                           &::workbook_close, &::worksheet_write_string,
                                           &::worksheet_write_number};
    return &library;
}

} // namespace velmora
