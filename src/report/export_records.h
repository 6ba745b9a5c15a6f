#pragma once
// The Record view's export: what the view shows (the record list of the applied range with
// its summary rows and unit headers, and the parameter list) written to a workbook or a text
// file, and the command that chooses the file and reports the outcome.
#include "export_path.h"
#include "export_sheet.h"
#include "report/record_table.h"

#include "model/operator_messages.h"
#include "model/record_set.h"

#include <optional>
#include <string>
#include <vector>

namespace velmora {

constexpr const char* kRecordSheetName = "Data Record";
constexpr const char* kParameterSheetName = "Parameters";
constexpr const char* kExportSucceededText = "File:%s\nSuccessfully Exported.";
constexpr const char* kExportFailedText = "File:%s\nExport Failed!";

// The record list as a sheet: its header texts; "Record" and every value column as numbers,
// "Time" as text; the data rows, then "Max", "Min", "Avg" with an empty "Record" cell.
ExportSheet RecordListSheet(const report::RecordTable& table);
// The parameter list of a recording: "Record Parameters" and "Content", one row per
// parameter of its kind, every cell text.
ExportSheet ParameterListSheet(const RecordSet& set);

// The two lists of the view as the workbooks hold them: the record list, then the
// parameter list.
struct ExportLists {
    std::vector<ExportSheet> sheets;
    const ExportSheet& records() const { return sheets[0]; }
    const ExportSheet& parameters() const { return sheets[1]; }
};
ExportLists ViewLists(const report::RecordTable& table, const RecordSet& recording);
ExportLists MakeLists(ExportSheet records, ExportSheet parameters);

// The writers of the command. A record list without columns fails the workbooks, as a table
// without columns cannot be made.
bool ExportWorkbook(const std::string& path, const ExportLists& lists);
bool ExportXmlWorkbook(const std::string& path, const ExportLists& lists);
bool ExportText(const std::string& path, const ExportLists& lists);
// The record list alone (header line, data rows, summary rows) as UTF-8 comma-separated
// values, the same text as `velmora-cli rows --csv`.
bool ExportCsv(const std::string& path, const ExportLists& lists);

enum class ExportOutcome {
    Disabled,  // no recording loaded
    Cancelled, // the dialog was cancelled
    NoFormat,  // the name has no "." after its first character; no message
    Exported,
    Failed,
};

// Writes the two lists in the format the path asks for, or in the one given; None writes
// nothing and fails.
bool ExportToPath(const std::string& path, const ExportLists& lists);
bool ExportToPath(const std::string& path, const ExportLists& lists, ExportFormat format);

// The save dialog of the export: proposes a path, returns the chosen one or none on cancel.
class ExportPathPort {
public:
    virtual ~ExportPathPort() = default;
    virtual std::optional<std::string> ChooseExportPath(const std::string& proposed) = 0;
    // The format the dialog's choice asks for beyond the name's rule (the CSV filter); none
    // keeps the rule of the name.
    virtual std::optional<ExportFormat> ChosenFormat() const { return std::nullopt; }
};

// What the command needs from the view and the program.
struct ExportRequest {
    bool recordingLoaded = false;
    const report::RecordTable* table = nullptr;
    const RecordSet* recording = nullptr;
    std::string recordFolder; // the "REC" folder
    std::string recordPath;   // the current record file
};

// "&Export...": proposes the export path (kept by the view in `exportPath`, empty after a
// load), lets the operator choose, trims the choice, keeps it as the next proposal, writes
// the format the name (or the dialog's format choice) asks for and shows the success or the
// failure message. The record file being shown is never written over: choosing it fails.
ExportOutcome ExportRecords(const ExportRequest& request, std::string& exportPath,
                            ExportPathPort& dialog, MessagePort& messages);

} // namespace velmora
