#pragma once
// The Record view's "&Export..." command. The view hands over what it shows; the export
// writes the workbook or the text file. Until the writers are wired in it does nothing.
#include <string>

class QWidget;

namespace velmora {
struct FrameState;
}
namespace velmora::report {
class RecordTable;
}

namespace velmora::record {

struct RecordExportRequest {
    QWidget* owner = nullptr;                   // parent of the save dialog and the messages
    const report::RecordTable* table = nullptr; // the list as shown: range, rows, summary rows
    const FrameState* frame = nullptr;          // recording, record path, record folder
    std::string* exportPath = nullptr;          // kept by the view; cleared when a recording loads
};

// Runs the export of the Record view. Returns true when a file was written.
bool ExportRecordView(const RecordExportRequest& request);

} // namespace velmora::record
