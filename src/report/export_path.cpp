#include "export_path.h"

#include <cctype>

namespace velmora {

namespace {

bool IsSpace(char c) {
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

bool EndsWithIgnoringCase(std::string_view text, std::string_view tail) {
    if (text.size() < tail.size())
        return false;
    const std::string_view end = text.substr(text.size() - tail.size());
    for (size_t i = 0; i < tail.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(end[i])) !=
            std::tolower(static_cast<unsigned char>(tail[i])))
            return false;
    }
    return true;
}

std::string_view FileNameOf(std::string_view path) {
    const size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

} // namespace

std::string ProposedExportPath(const std::string& recordFolder, const std::string& recordPath) {
    std::string_view name = FileNameOf(recordPath);
    const size_t dot = name.find_last_of('.');
    if (dot != std::string_view::npos)
        name = name.substr(0, dot);
    std::string path = recordFolder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    path += ".xls";
    return path;
}

std::string TrimExportPath(std::string_view path) {
    while (!path.empty() && IsSpace(path.front()))
        path.remove_prefix(1);
    while (!path.empty() && IsSpace(path.back()))
        path.remove_suffix(1);
    return std::string(path);
}

ExportFormat ExportFormatOf(std::string_view path) {
    const std::string_view name = FileNameOf(path);
    const size_t dot = name.find_last_of('.');
    if (dot == std::string_view::npos || dot == 0)
        return ExportFormat::None;
    if (EndsWithIgnoringCase(name, ".xlsx"))
        return ExportFormat::XmlWorkbook;
    if (EndsWithIgnoringCase(name, "xls"))
        return ExportFormat::Workbook;
    return ExportFormat::Text;
}

} // namespace velmora

namespace velmora {

std::optional<ExportFormat> ExportFormatNamed(std::string_view word) {
    if (word == "xls")
        return ExportFormat::Workbook;
    if (word == "xlsx")
        return ExportFormat::XmlWorkbook;
    if (word == "text")
        return ExportFormat::Text;
    if (word == "csv")
        return ExportFormat::Csv;
    return std::nullopt;
}

} // namespace velmora
