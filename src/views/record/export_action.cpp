#include "export_action.h"

namespace velmora::record {

bool ExportRecordView(const RecordExportRequest& request) {
    // The workbook and text writers are not part of this build yet: nothing is written.
    (void)request;
    return false;
}

} // namespace velmora::record
