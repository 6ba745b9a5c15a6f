#pragma once
// Reads a workbook back through an independent reader (xlrd for .xls, openpyxl for .xlsx, run
// as a Python process) and describes sheets the same way, so a test compares the two.
#include "report/export_sheet.h"

#include <nlohmann/json.hpp>

#include <cstdio>
#include <string>
#include <vector>

namespace velmora::testing {

// {"sheets": [{"name", "rows"}]}; each row's cells null, {"n": number} or {"s": text}, with
// trailing empty cells dropped. A null json when the reader failed.
inline nlohmann::json ReadWorkbook(const std::string& path) {
    const std::string command = std::string(VELMORA_PYTHON) + " -B " + VELMORA_READ_WORKBOOK_PY +
                                " '" + path + "' 2>/dev/null";
    std::FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr)
        return nullptr;
    std::string out;
    char buf[65536];
    size_t n = 0;
    while ((n = std::fread(buf, 1, sizeof buf, pipe)) > 0)
        out.append(buf, n);
    if (pclose(pipe) != 0)
        return nullptr;
    auto doc = nlohmann::json::parse(out, nullptr, false);
    if (doc.is_discarded())
        return nullptr;
    for (auto& sheet : doc["sheets"]) {
        for (auto& row : sheet["rows"]) {
            while (!row.empty() && row.back().is_null())
                row.erase(row.size() - 1);
        }
    }
    return doc;
}

// What a reader should see for these sheets: the column names as the first row, number cells
// as numbers, non-empty texts as texts.
inline nlohmann::json Expected(const std::vector<ExportSheet>& sheets) {
    nlohmann::json doc;
    doc["sheets"] = nlohmann::json::array();
    const auto text = [](const std::string& t) -> nlohmann::json {
        return t.empty() ? nlohmann::json(nullptr) : nlohmann::json{{"s", t}};
    };
    for (const auto& sheet : sheets) {
        nlohmann::json rows = nlohmann::json::array();
        nlohmann::json head = nlohmann::json::array();
        for (const auto& c : sheet.columns)
            head.push_back(text(c));
        rows.push_back(head);
        for (const auto& row : sheet.rows) {
            nlohmann::json cells = nlohmann::json::array();
            for (const auto& cell : row) {
                if (cell.type == ExportCell::Type::Number)
                    cells.push_back({{"n", cell.number}});
                else if (cell.type == ExportCell::Type::Text)
                    cells.push_back(text(cell.text));
                else
                    cells.push_back(nullptr);
            }
            rows.push_back(cells);
        }
        for (auto& row : rows) {
            while (!row.empty() && row.back().is_null())
                row.erase(row.size() - 1);
        }
        doc["sheets"].push_back({{"name", sheet.name}, {"rows", rows}});
    }
    return doc;
}

} // namespace velmora::testing
