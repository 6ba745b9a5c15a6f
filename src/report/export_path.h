#pragma once
// How the Record view's export chooses its file: the proposed path, the trimming of the
// chosen one, and the format a name asks for.
#include <optional>
#include <string>
#include <string_view>

namespace velmora {

enum class ExportFormat {
    None,        // the name has no "." after its first character: nothing is written
    Workbook,    // the last three characters are "xls" in any letter case: Excel 97-2003
    XmlWorkbook, // the name ends in ".xlsx" in any letter case: Office Open XML
    Text,        // every other name: the UTF-16 text file
    Csv,         // never from a name: chosen explicitly, UTF-8 comma-separated values
};

// The format a word names, as the command line and the dialog choose it: "xls", "xlsx",
// "text", "csv"; none for any other word.
std::optional<ExportFormat> ExportFormatNamed(std::string_view word);

// "<record folder>/<record file name without its folder and its last extension>.xls".
std::string ProposedExportPath(const std::string& recordFolder, const std::string& recordPath);

// The chosen path without leading and trailing white space.
std::string TrimExportPath(std::string_view path);

// The format the (trimmed) path asks for. The "." rule looks at the file name, so a folder
// with a "." in its name does not make a name without one acceptable.
ExportFormat ExportFormatOf(std::string_view path);

} // namespace velmora
