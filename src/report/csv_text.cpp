#include "csv_text.h"
namespace velmora {

void AppendCsvLine(std::string& out, const std::vector<std::string>& cells) {
    for (size_t c = 0; c < cells.size(); ++c) {
        if (c > 0)
            out += ',';
        out += CsvField(cells[c]);
    }
    out += '\n';
}

} // namespace velmora
