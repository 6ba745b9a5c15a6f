#include "xls_workbook.h"

#include "biff_workbook.h"
#include "compound_file.h"
#include "replacing_file.h"

namespace velmora {

bool WriteXlsWorkbook(const std::vector<ExportSheet>& sheets, const std::string& path) {
    const auto stream = BuildBiffWorkbook(sheets);
    if (!stream)
        return false;
    const auto document = BuildCompoundFile("Workbook", *stream);
    if (!document)
        return false;
    return WriteFileReplacing(path, document->data(), document->size());
}

} // namespace velmora
