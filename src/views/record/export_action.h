#pragma once
// The Record view's "&Export..." on the desktop: the save dialog (filter, default extension,
// overwrite prompt) around the plain export command.
#include "report/export_records.h"

#include <optional>
#include <string>

class QFileDialog;
class QWidget;

namespace velmora {

// The dialog's choices: "Excel File(*.xls)", "Text File(*.txt)", and the Office Open XML
// workbook that a name ending in ".xlsx" receives.
constexpr const char* kExportFilterWorkbook = "Excel File(*.xls)";
constexpr const char* kExportFilterText = "Text File(*.txt)";
constexpr const char* kExportFilterXmlWorkbook = "Excel Workbook(*.xlsx)";
// UTF-8 comma-separated values of the record list, whatever the name's extension.
constexpr const char* kExportFilterCsv = "CSV File (UTF-8)(*.csv)";

// Sets a save dialog up for the export: the four filters, default extension "xls" (then the
// chosen filter's), the overwrite question, the proposed path as the initial file.
void SetupExportDialog(QFileDialog& dialog, const std::string& proposed);

// The save dialog as the export's path port, owned by the view.
class FileDialogExportPort final : public ExportPathPort {
public:
    explicit FileDialogExportPort(QWidget* parent) : parent_(parent) {}
    std::optional<std::string> ChooseExportPath(const std::string& proposed) override;
    // CSV when the CSV filter was chosen; otherwise the name decides.
    std::optional<ExportFormat> ChosenFormat() const override { return chosenFormat_; }

private:
    QWidget* parent_;
    std::optional<ExportFormat> chosenFormat_;
};

// The command as the view runs it (its OnExport): the dialog owned by the view, the view's
// export path, the outcome in message boxes through `messages`.
ExportOutcome RunExportAction(QWidget* view, const ExportRequest& request, std::string& exportPath,
                              MessagePort& messages);

} // namespace velmora
