#include "export_records.h"

#include "list_text.h"
#include "xls_workbook.h"
#include "xlsx_workbook.h"

#include "csv_text.h"

#include "model/param_text.h"
#include "model/safe_file.h"

#include <algorithm>
#include <utility>

namespace velmora {

namespace {

// "Time" is the one text column of the record list.
constexpr size_t kTimeColumn = 1;

} // namespace

ExportSheet RecordListSheet(const report::RecordTable& table) {
    ExportSheet sheet;
    sheet.name = kRecordSheetName;
    const size_t columns = table.columnCount();
    for (size_t c = 0; c < columns; ++c)
        sheet.columns.push_back(table.HeaderText(c));
    const size_t rows = table.rowCount();
    sheet.rows.reserve(rows);
    for (size_t r = 0; r < rows; ++r) {
        std::vector<ExportCell> cells;
        cells.reserve(columns);
        for (size_t c = 0; c < columns; ++c) {
            std::string text = table.CellText(r, c);
            if (c == kTimeColumn)
                cells.push_back(text.empty() ? ExportCell::Empty()
                                             : ExportCell::Text(std::move(text)));
            else
                cells.push_back(ExportCell::FromNumberColumn(std::move(text)));
        }
        sheet.rows.push_back(std::move(cells));
    }
    return sheet;
}

ExportSheet ParameterListSheet(const RecordSet& set) {
    ExportSheet sheet;
    sheet.name = kParameterSheetName;
    sheet.columns = {"Record Parameters", "Content"};
    const ParamBlock params = set.params();
    ParamText texts;
    FormatParams(&params, set.kind, texts);
    for (int row : ParamRowsForKind(set.kind)) {
        const auto index = static_cast<size_t>(row);
        sheet.rows.push_back(
            {ExportCell::Text(std::string(ParamLabel(index))), ExportCell::Text(texts[index])});
    }
    return sheet;
}

ExportLists MakeLists(ExportSheet records, ExportSheet parameters) {
    ExportLists lists;
    lists.sheets.reserve(2);
    lists.sheets.push_back(std::move(records));
    lists.sheets.push_back(std::move(parameters));
    return lists;
}

ExportLists ViewLists(const report::RecordTable& table, const RecordSet& recording) {
    return MakeLists(RecordListSheet(table), ParameterListSheet(recording));
}

bool ExportWorkbook(const std::string& path, const ExportLists& lists) {
    if (lists.records().columns.empty())
        return false;
    return WriteXlsWorkbook(lists.sheets, path);
}

bool ExportXmlWorkbook(const std::string& path, const ExportLists& lists) {
    if (lists.records().columns.empty())
        return false;
    return WriteXlsxWorkbook(lists.sheets, path);
}

bool ExportText(const std::string& path, const ExportLists& lists) {
    return WriteExportText(lists.parameters(), lists.records(), path);
}

bool ExportCsv(const std::string& path, const ExportLists& lists) {
    const ExportSheet& records = lists.records();
    std::string text;
    AppendCsvLine(text, records.columns);
    std::vector<std::string> cells;
    for (const auto& row : records.rows) {
        cells.assign(std::max(records.columns.size(), row.size()), std::string());
        for (size_t c = 0; c < row.size(); ++c)
            cells[c] = row[c].text;
        AppendCsvLine(text, cells);
    }
    SafeFileWriter file;
    if (file.Begin(path) != SafeFileStatus::Ok || !file.Write(text.data(), text.size()))
        return false;
    return file.Commit() == SafeFileStatus::Ok;
}

bool ExportToPath(const std::string& path, const ExportLists& lists) {
    return ExportToPath(path, lists, ExportFormatOf(path));
}

bool ExportToPath(const std::string& path, const ExportLists& lists, ExportFormat format) {
    switch (format) {
    case ExportFormat::None:
        return false;
    case ExportFormat::Workbook:
        return ExportWorkbook(path, lists);
    case ExportFormat::XmlWorkbook:
        return ExportXmlWorkbook(path, lists);
    case ExportFormat::Text:
        return ExportText(path, lists);
    case ExportFormat::Csv:
        return ExportCsv(path, lists);
    }
    return false;
}

ExportOutcome ExportRecords(const ExportRequest& request, std::string& exportPath,
                            ExportPathPort& dialog, MessagePort& messages) {
    if (!request.recordingLoaded || request.table == nullptr || request.recording == nullptr)
        return ExportOutcome::Disabled;
    if (exportPath.empty())
        exportPath = ProposedExportPath(request.recordFolder, request.recordPath);
    const auto chosen = dialog.ChooseExportPath(exportPath);
    if (!chosen)
        return ExportOutcome::Cancelled;
    exportPath = TrimExportPath(*chosen);
    if (ExportFormatOf(exportPath) == ExportFormat::None)
        return ExportOutcome::NoFormat;
    const ExportFormat format = dialog.ChosenFormat().value_or(ExportFormatOf(exportPath));
    const bool ok = !IsSameFile(exportPath, request.recordPath) &&
                    ExportToPath(exportPath, ViewLists(*request.table, *request.recording), format);
    if (ok) {
        ReportInfo(messages, kExportSucceededText, exportPath.c_str());
        return ExportOutcome::Exported;
    }
    ReportError(messages, kExportFailedText, exportPath.c_str());
    return ExportOutcome::Failed;
}

} // namespace velmora
