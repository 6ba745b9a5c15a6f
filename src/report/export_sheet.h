#pragma once
// A table as the exporters write it: a sheet name, the column names (the first row of the
// sheet) and rows of cells. A cell keeps the text the list shows; a number cell also keeps the
// value that a workbook stores as a number, so the text file and the workbooks agree.
#include <string>
#include <vector>

namespace velmora {

struct ExportCell {
    enum class Type { Empty, Number, Text };
    Type type = Type::Empty;
    std::string text;  // UTF-8, as the list shows it
    double number = 0; // the stored value of a number cell

    static ExportCell Empty() { return {}; }
    static ExportCell Text(std::string text) { return {Type::Text, std::move(text), 0}; }
    static ExportCell Number(std::string text, double value) {
        return {Type::Number, std::move(text), value};
    }
    // A cell of a number column: a number when the whole text reads as a finite number, empty
    // when the text is empty, otherwise text (a "nan" stays readable and never becomes a
    // number that spreadsheet programs reject).
    static ExportCell FromNumberColumn(std::string text);
};

struct ExportSheet {
    std::string name;
    std::vector<std::string> columns;
    std::vector<std::vector<ExportCell>> rows;
};

} // namespace velmora
