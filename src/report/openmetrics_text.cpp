#include "openmetrics_text.h"

namespace velmora::report {

std::string MetricLabelValue(const std::string& value) {
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '"')
            out += "\\\"";
        else if (c == '\n')
            out += "\\n";
        else if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E)
            out += '?';
        else
            out += c;
    }
    return out;
}

std::string OpenMetricsText(const RecordingSeries& series) {
    const std::string labels = "{serial=\"" + MetricLabelValue(series.serial) + "\"} ";
    std::string out;
    out.reserve(128 + series.rows.size() * series.quantities.size() * 64);
    for (const MetricQuantity q : series.quantities) {
        const MetricName& metric = MetricNameOf(q);
        const auto slot = static_cast<size_t>(q);
        bool any = false;
        for (const RecordingSample& row : series.rows) {
            const auto& value = row.values[slot];
            if (!value)
                continue;
            if (!any) {
                any = true;
                out.append("# TYPE ").append(metric.name).append(" gauge\n");
                if (!metric.unit.empty())
                    out.append("# UNIT ").append(metric.name).append(" ").append(metric.unit) +=
                        '\n';
                out.append("# HELP ").append(metric.name).append(" ").append(metric.help) += '\n';
            }
            out.append(metric.name).append(labels);
            AppendMetricValue(out, *value);
            out += ' ';
            out += std::to_string(row.time);
            out += '\n';
        }
    }
    out += "# EOF\n";
    return out;
}

} // namespace velmora::report
