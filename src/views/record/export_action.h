#pragma once
// The Record view's "&Export..." command on the desktop: the save dialog (filter, default
// extension, overwrite question) and the message boxes around the plain export command of
// src/report. The view hands over what it shows.
#include "report/export_records.h"

#include <optional>
#include <string>

class QFileDialog;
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
// The same with the dialog and the messages given.
bool ExportRecordView(const RecordExportRequest& request, ExportPathPort& dialog,
                      MessagePort& messages);

// The dialog's choices: "Excel File(*.xls)", "Text File(*.txt)", and the Office Open XML
// workbook that a name ending in ".xlsx" receives.
constexpr const char* kExportFilterWorkbook = "Excel File(*.xls)";
constexpr const char* kExportFilterText = "Text File(*.txt)";
constexpr const char* kExportFilterXmlWorkbook = "Excel Workbook(*.xlsx)";

// Sets a save dialog up for the export: the three filters, default extension "xls" (then the
// chosen filter's), the overwrite question, the proposed path as the initial file.
void SetupExportDialog(QFileDialog& dialog, const std::string& proposed);

// The save dialog as the export's path port.
class FileDialogExportPort final : public ExportPathPort {
public:
    explicit FileDialogExportPort(QWidget* parent) : parent_(parent) {}
    std::optional<std::string> ChooseExportPath(const std::string& proposed) override;

private:
    QWidget* parent_;
};

} // namespace velmora::record
