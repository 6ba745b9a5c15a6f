#pragma once
// `velmora-cli rows FILE [--json | --csv] [range options] [--now ...]`: the Record view's list
// of a record file, for a person, as comma-separated text or as one JSON object.
#include "record_view_load.h"

#include "report/chart_feed.h"
#include "report/record_table.h"

#include <nlohmann/json.hpp>

#include <iosfwd>
#include <string>

namespace velmora::cli {

enum class RowsFormat { Table, Csv, Json };

// Loads the file, applies the range and prints the list. Returns the exit status: 0, 1 for a
// file that cannot be opened or a failed write, 2 for wrong options.
int RunRows(const std::string& path, const RangeOptions& range, RowsFormat format,
            std::ostream& out, std::ostream& err);

// The list as a person reads it: columns padded to their widest cell.
std::string RowsTableText(const report::RecordTable& table);
// A header line, then every row of the list (summary rows included), comma-separated, a cell
// quoted when it holds a comma, a quote, a line break or a space at either end.
std::string RowsCsv(const report::RecordTable& table);
// kind, headers, rows, shown, recordCount, rangeText, summary, from, to, chart.
nlohmann::ordered_json RowsJson(const report::RecordTable& table);

// What the view hands the chart at the end of a fill with the list and the trend shown and
// the switches at their first-display states: {"samples": 0} for a fill without rows.
nlohmann::ordered_json ChartJson(const report::RecordTable& table,
                                 const report::ChannelSwitches& switches = {},
                                 bool listShown = true);

} // namespace velmora::cli
