#include "xls_workbook.h"

#include "biff_workbook.h"
#include "compound_file.h"
#include "model/safe_file.h"

#include <cerrno>

namespace velmora {

bool WriteXlsWorkbook(const std::vector<ExportSheet>& sheets, const std::string& path) {
    const auto stream = BuildBiffWorkbook(sheets);
    if (!stream)
        return false;
    SafeFileWriter file;
    if (file.Begin(path) != SafeFileStatus::Ok)
        return false;
    if (!WriteCompoundFile(file.fd(), "Workbook", *stream)) {
        file.NoteFailure(errno); // a full disk, a file-size limit
        return false;
    }
    return file.Commit() == SafeFileStatus::Ok;
}

} // namespace velmora
