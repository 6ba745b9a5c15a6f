#include "export_sheet.h"

#include <charconv>
#include <cmath>
#include <utility>

namespace velmora {

ExportCell ExportCell::FromNumberColumn(std::string text) {
    if (text.empty())
        return Empty();
    double value = 0;
    const char* first = text.data();
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value);
    if (ec == std::errc() && end == last && std::isfinite(value))
        return Number(std::move(text), value);
    return Text(std::move(text));
}

} // namespace velmora
