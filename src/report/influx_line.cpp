#include "influx_line.h"

namespace velmora::report {

namespace {

// A tag value: comma, equals sign and space escaped with a backslash; a line break cannot be
// escaped and becomes a space (escaped).
void AppendTagValue(std::string& out, const std::string& value) {
    for (const char c : value) {
        if (c == ',' || c == '=' || c == ' ' || c == '\\') {
            out += '\\';
            out += c;
        } else if (c == '\n' || c == '\r') {
            out += "\\ ";
        } else {
            out += c;
        }
    }
}

} // namespace

void AppendInfluxLine(std::string& out, const std::string& serial, const InfluxFields& fields,
                      int64_t seconds) {
    bool any = false;
    for (const auto& f : fields)
        any = any || f.has_value();
    if (!any)
        return;
    out += kInfluxMeasurement;
    if (!serial.empty()) {
        out += ",serial=";
        AppendTagValue(out, serial);
    }
    char separator = ' ';
    for (const MetricQuantity q : kAllMetricQuantities) {
        const auto& value = fields[static_cast<size_t>(q)];
        if (!value)
            continue;
        out += separator;
        separator = ',';
        out += MetricNameOf(q).field;
        out += '=';
        AppendMetricValue(out, *value);
    }
    out += ' ';
    out += std::to_string(seconds);
    if (seconds != 0)
        out += "000000000";
    out += '\n';
}

std::string InfluxLines(const RecordingSeries& series) {
    std::string out;
    out.reserve(series.rows.size() * (48 + series.quantities.size() * 32));
    for (const RecordingSample& row : series.rows)
        AppendInfluxLine(out, series.serial, row.values, row.time);
    return out;
}

} // namespace velmora::report
