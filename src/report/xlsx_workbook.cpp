#include "xlsx_workbook.h"

#include "export_problems.h"
#include "xlsxwriter_library.h"
#include "zip_parts.h"

#include "model/safe_file.h"
#include "model/text_clean.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <set>

namespace velmora {

namespace {

// The format's limits, as libxlsxwriter checks them.
constexpr size_t kXlsxMaxRows = 1048576;
constexpr size_t kXlsxMaxColumns = 16384;

// What the sheets put into the workbook, to compare with what the file holds afterwards.
struct Written {
    std::vector<size_t> rows;  // per sheet: rows with at least one cell
    std::vector<size_t> cells; // per sheet: cells written
    std::set<std::string> strings;
};

bool WriteText(const XlsxWriterLibrary& lxw, lxw_worksheet* ws, lxw_row_t row, lxw_col_t col,
               const std::string& text, Written& written, size_t& cells) {
    const std::string clean = CleanText(text, ControlText::OoxmlEscape);
    if (lxw.worksheetWriteString(ws, row, col, clean.c_str(), nullptr) != LXW_NO_ERROR)
        return false;
    written.strings.insert(clean);
    ++cells;
    return true;
}

bool WriteSheet(const XlsxWriterLibrary& lxw, lxw_workbook* book, const ExportSheet& sheet,
                Written& written) {
    if (sheet.rows.size() + 1 > kXlsxMaxRows || sheet.columns.size() > kXlsxMaxColumns)
        return false;
    lxw_worksheet* ws = lxw.workbookAddWorksheet(book, sheet.name.c_str());
    if (ws == nullptr)
        return false;
    size_t rows = 0;
    size_t cells = 0;
    for (size_t c = 0; c < sheet.columns.size(); ++c) {
        if (sheet.columns[c].empty())
            continue;
        if (!WriteText(lxw, ws, 0, static_cast<lxw_col_t>(c), sheet.columns[c], written, cells))
            return false;
    }
    rows += cells > 0 ? 1 : 0;
    for (size_t r = 0; r < sheet.rows.size(); ++r) {
        const auto& row = sheet.rows[r];
        if (row.size() > kXlsxMaxColumns)
            return false;
        const auto rowIndex = static_cast<lxw_row_t>(r + 1);
        const size_t before = cells;
        for (size_t c = 0; c < row.size(); ++c) {
            const ExportCell& cell = row[c];
            const auto col = static_cast<lxw_col_t>(c);
            if (cell.type == ExportCell::Type::Number) {
                if (lxw.worksheetWriteNumber(ws, rowIndex, col, cell.number, nullptr) !=
                    LXW_NO_ERROR)
                    return false;
                ++cells;
            } else if (cell.type == ExportCell::Type::Text && !cell.text.empty()) {
                if (!WriteText(lxw, ws, rowIndex, col, cell.text, written, cells))
                    return false;
            }
        }
        rows += cells > before ? 1 : 0;
    }
    written.rows.push_back(rows);
    written.cells.push_back(cells);
    return true;
}

size_t Occurrences(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

// An XML part written to its end: its root element is closed.
bool Complete(const std::string& xml) {
    size_t at = 0;
    while ((at = xml.find('<', at)) != std::string::npos &&
           (xml.compare(at, 2, "<?") == 0 || xml.compare(at, 2, "<!") == 0))
        ++at;
    if (at == std::string::npos)
        return false;
    const size_t nameEnd = xml.find_first_of(" \t\r\n/>", at + 1);
    if (nameEnd == std::string::npos)
        return false;
    const std::string root = xml.substr(at + 1, nameEnd - at - 1);
    size_t last = xml.find_last_not_of(" \t\r\n");
    if (last == std::string::npos)
        return false;
    const std::string close = "</" + root + ">";
    if (last + 1 >= close.size() && xml.compare(last + 1 - close.size(), close.size(), close) == 0)
        return true;
    // A root without content closes itself.
    return xml.compare(nameEnd, 2, "/>") == 0 && last == xml.find('>', nameEnd);
}

// Reads the workbook back: a complete archive whose parts are complete, each sheet with every
// row and cell written, and the table with every distinct text. libxlsxwriter keeps the parts
// in temporary files and does not see a failed write there, so a cut part shows only here.
bool HoldsWhatWasWritten(const std::string& path, const Written& written) {
    const auto members = ReadZipMembers(path);
    if (!members || members->count("[Content_Types].xml") == 0 ||
        members->count("xl/workbook.xml") == 0)
        return false;
    for (const auto& [name, content] : *members) {
        const bool xml = name.size() > 4 && (name.compare(name.size() - 4, 4, ".xml") == 0 ||
                                             name.compare(name.size() - 5, 5, ".rels") == 0);
        if (xml && !Complete(content))
            return false;
    }
    for (size_t i = 0; i < written.rows.size(); ++i) {
        const auto sheet = members->find("xl/worksheets/sheet" + std::to_string(i + 1) + ".xml");
        if (sheet == members->end() || Occurrences(sheet->second, "<row ") != written.rows[i] ||
            Occurrences(sheet->second, "<c ") != written.cells[i])
            return false;
    }
    if (!written.strings.empty()) {
        const auto table = members->find("xl/sharedStrings.xml");
        if (table == members->end() || Occurrences(table->second, "<si>") != written.strings.size())
            return false;
    }
    return true;
}

std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

bool WriteXlsxWorkbook(const std::vector<ExportSheet>& sheets, const std::string& path) {
    if (sheets.empty())
        return false;
    std::string error;
    const XlsxWriterLibrary* lxw = XlsxWriter(error);
    if (lxw == nullptr) {
        // The operator gets the export's message; the reason goes to the system log.
        ReportExportProblem(error);
        return false;
    }
    // libxlsxwriter writes the file by its name; its own temporary files go beside the target,
    // not into a shared temporary folder that may be small or full.
    SafeFileWriter file;
    if (file.Begin(path) != SafeFileStatus::Ok)
        return false;
    std::string folder = FolderOf(file.targetPath());
    lxw_workbook_options options{};
    options.constant_memory = LXW_FALSE;
    options.tmpdir = folder.data();
    Written written;
    bool ok = true;
    {
        const LibraryMessages messages;
        lxw_workbook* book = lxw->workbookNewOpt(file.tempPath().c_str(), &options);
        if (book == nullptr)
            return false;
        for (const ExportSheet& sheet : sheets) {
            if (!WriteSheet(*lxw, book, sheet, written)) {
                ok = false;
                break;
            }
        }
        // Closing writes the file and frees the workbook in every case.
        errno = 0;
        ok = lxw->workbookClose(book) == LXW_NO_ERROR && ok;
        if (!ok)
            file.NoteFailure(errno); // a full disk, a file-size limit (or 0: unknown)
    }
    ok = ok && HoldsWhatWasWritten(file.tempPath(), written);
    return ok && file.Commit() == SafeFileStatus::Ok;
}

} // namespace velmora
