#include "xlsx_workbook.h"

#include "model/safe_file.h"

#include <xlsxwriter.h>

namespace velmora {

namespace {

// The format's limits, as libxlsxwriter checks them.
constexpr size_t kXlsxMaxRows = 1048576;
constexpr size_t kXlsxMaxColumns = 16384;

bool WriteSheet(lxw_workbook* book, const ExportSheet& sheet) {
    if (sheet.rows.size() + 1 > kXlsxMaxRows || sheet.columns.size() > kXlsxMaxColumns)
        return false;
    lxw_worksheet* ws = workbook_add_worksheet(book, sheet.name.c_str());
    if (ws == nullptr)
        return false;
    for (size_t c = 0; c < sheet.columns.size(); ++c) {
        if (sheet.columns[c].empty())
            continue;
        if (worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), sheet.columns[c].c_str(),
                                   nullptr) != LXW_NO_ERROR)
            return false;
    }
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        const auto& row = sheet.rows[r];
        if (row.size() > kXlsxMaxColumns)
            return false;
        const auto rowIndex = static_cast<lxw_row_t>(r + 1);
        for (size_t c = 0; c < row.size(); ++c) {
            const ExportCell& cell = row[c];
            const auto col = static_cast<lxw_col_t>(c);
            lxw_error err = LXW_NO_ERROR;
            if (cell.type == ExportCell::Type::Number)
                err = worksheet_write_number(ws, rowIndex, col, cell.number, nullptr);
            else if (cell.type == ExportCell::Type::Text && !cell.text.empty())
                err = worksheet_write_string(ws, rowIndex, col, cell.text.c_str(), nullptr);
            if (err != LXW_NO_ERROR)
                return false;
        }
    }
    return true;
}

} // namespace

bool WriteXlsxWorkbook(const std::vector<ExportSheet>& sheets, const std::string& path) {
    if (sheets.empty())
        return false;
    // libxlsxwriter writes the temporary file by its name.
    SafeFileWriter file;
    if (file.Begin(path) != SafeFileStatus::Ok)
        return false;
    lxw_workbook* book = workbook_new(file.tempPath().c_str());
    if (book == nullptr)
        return false;
    bool ok = true;
    for (const ExportSheet& sheet : sheets) {
        if (!WriteSheet(book, sheet)) {
            ok = false;
            break;
        }
    }
    // Closing writes the file and frees the workbook in every case.
    const bool closed = workbook_close(book) == LXW_NO_ERROR;
    return ok && closed && file.Commit() == SafeFileStatus::Ok;
}

} // namespace velmora
