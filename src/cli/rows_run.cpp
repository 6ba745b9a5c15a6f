#include "rows_run.h"

#include "model/text_util.h"
#include "report/csv_text.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <ostream>
#include <vector>

namespace velmora::cli {

namespace {

using report::RecordTable;

// A single-precision value as the shortest decimal that reads back as it (0.1f is 0.1, not
// 0.10000000149011612).
double JsonNumber(float value) {
    char buf[64];
    const auto result = std::to_chars(buf, buf + sizeof buf, value);
    return std::strtod(std::string(buf, result.ptr).c_str(), nullptr);
}

} // namespace

std::string RowsTableText(const RecordTable& table) {
    const size_t columns = table.columnCount();
    std::vector<size_t> widths(columns, 0);
    for (size_t c = 0; c < columns; ++c)
        widths[c] = CharCount(table.HeaderText(c));
    for (size_t r = 0; r < table.rowCount(); ++r)
        for (size_t c = 0; c < columns; ++c)
            widths[c] = std::max(widths[c], CharCount(table.CellText(r, c)));

    std::string out = table.SummaryText() + "\n";
    const auto line = [&](auto cellOf) {
        std::string text;
        for (size_t c = 0; c < columns; ++c) {
            const std::string cell = cellOf(c);
            const size_t pad = widths[c] - CharCount(cell);
            if (c > 0)
                text += "  ";
            // Numbers stand right-aligned under their headers, the time left-aligned.
            if (c == 1)
                text += cell + std::string(pad, ' ');
            else
                text += std::string(pad, ' ') + cell;
        }
        while (!text.empty() && text.back() == ' ')
            text.pop_back();
        out += text + "\n";
    };
    if (columns > 0)
        line([&](size_t c) { return table.HeaderText(c); });
    for (size_t r = 0; r < table.rowCount(); ++r)
        line([&](size_t c) { return table.CellText(r, c); });
    return out;
}

std::string RowsCsv(const RecordTable& table) {
    std::string out;
    const size_t columns = table.columnCount();
    std::vector<std::string> cells(columns);
    for (size_t c = 0; c < columns; ++c)
        cells[c] = table.HeaderText(c);
    AppendCsvLine(out, cells);
    for (size_t r = 0; r < table.rowCount(); ++r) {
        for (size_t c = 0; c < columns; ++c)
            cells[c] = table.CellText(r, c);
        AppendCsvLine(out, cells);
    }
    return out;
}

nlohmann::ordered_json ChartJson(const RecordTable& table, const report::ChannelSwitches& switches,
                                 bool listShown) {
    using nlohmann::ordered_json;
    const report::ChartFeed& feed = table.chart();
    ordered_json chart;
    chart["samples"] = feed.samples;
    if (feed.samples == 0)
        return chart;
    chart["xRange"] = {JsonNumber(feed.xMin), JsonNumber(feed.xMax)};
    chart["xSpan"] = feed.xSpan;
    chart["xTickStep"] = JsonNumber(feed.xTickStep);
    chart["dualAxis"] = feed.dualAxis;
    chart["axisChannels"] = {feed.axisChannels[0], feed.axisChannels[1]};
    const report::YGrid grid = report::ApplyYGrid(feed.scales, report::YGridDivisions(listShown),
                                                  report::ChannelListOf(table.kind()));
    const auto shown = report::ShownChannels(table.kind(), switches);
    ordered_json channels = ordered_json::array();
    for (size_t c = 0; c < report::kChartChannels; ++c) {
        channels.push_back({{"name", feed.names[c]},
                            {"unit", feed.units[c]},
                            {"min", JsonNumber(grid.range[c].min)},
                            {"max", JsonNumber(grid.range[c].max)},
                            {"tickStep", JsonNumber(grid.tickStep[c])},
                            {"shown", shown[c]}});
    }
    chart["channels"] = channels;
    ordered_json alarms = ordered_json::array();
    for (const report::AlarmLines& a : feed.alarmLines) {
        alarms.push_back({{"channel", a.channel},
                          {"low", JsonNumber(a.low)},
                          {"high", JsonNumber(a.high)},
                          {"lowEnabled", a.lowEnabled},
                          {"highEnabled", a.highEnabled}});
    }
    chart["alarmLines"] = alarms;
    return chart;
}

nlohmann::ordered_json RowsJson(const RecordTable& table) {
    using nlohmann::ordered_json;
    ordered_json doc;
    doc["kind"] = table.kind();
    ordered_json headers = ordered_json::array();
    for (size_t c = 0; c < table.columnCount(); ++c)
        headers.push_back(table.HeaderText(c));
    doc["headers"] = headers;
    ordered_json rows = ordered_json::array();
    for (size_t r = 0; r < table.rowCount(); ++r) {
        ordered_json row = ordered_json::array();
        for (size_t c = 0; c < table.columnCount(); ++c)
            row.push_back(table.CellText(r, c));
        rows.push_back(std::move(row));
    }
    doc["rows"] = std::move(rows);
    doc["shown"] = table.shownCount();
    doc["recordCount"] = table.recordCount();
    doc["rangeText"] = table.rangeText();
    doc["summary"] = table.SummaryText();
    doc["from"] = table.range().from;
    doc["to"] = table.range().to;
    doc["chart"] = ChartJson(table);
    return doc;
}

int RunRows(const std::string& path, const RangeOptions& range, RowsFormat format,
            std::ostream& out, std::ostream& err) {
    auto loaded = std::make_unique<LoadedRecording>();
    const int status = LoadRecordView("rows", path, range, *loaded, err);
    if (status != 0)
        return status;
    switch (format) {
    case RowsFormat::Table:
        out << RowsTableText(loaded->table);
        break;
    case RowsFormat::Csv:
        out << RowsCsv(loaded->table);
        break;
    case RowsFormat::Json:
        // Cell texts are UTF-8 from our own formatting; replace anything else rather than
        // stop in the middle of the output.
        out << RowsJson(loaded->table)
                   .dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace)
            << "\n";
        break;
    }
    out.flush();
    return out.good() ? 0 : 1;
}

} // namespace velmora::cli
