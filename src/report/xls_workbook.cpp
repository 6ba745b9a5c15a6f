#include "xls_workbook.h"

#include "biff_workbook.h"
#include "compound_file.h"
#include "model/safe_file.h"

namespace velmora {

bool WriteXlsWorkbook(const std::vector<ExportSheet>& sheets, const std::string& path) {
    const auto stream = BuildBiffWorkbook(sheets);
    if (!stream)
        return false;
    CompoundFile document;
    if (!document.Build("Workbook", *stream))
        return false;
    SafeFileWriter file;
    if (file.Begin(path) != SafeFileStatus::Ok)
        return false;
    if (!file.Write(document.data(), document.size()))
        return false;
    return file.Commit() == SafeFileStatus::Ok;
}

} // namespace velmora
