#pragma once
// The Record view's table without the screen: the recording's columns, the rows of a time
// range with their values, the Max/Min/Avg statistics and summary rows, the summary text and
// the chart feed. One fill is one pass over the recording; cell texts are printed on demand,
// so a list model over 32512 rows copies no text until a cell is shown.
#include "chart_feed.h"
#include "record_columns.h"
#include "record_range.h"

#include "model/local_zone.h"
#include "model/record_set.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace velmora::report {

// Statistics of one value column over the data rows of a fill. Only finite values count: the
// extremes start at the column's first finite value and the average divides by the number of
// finite values; a column without any finite value has NaN in all three.
struct ColumnStats {
    float maximum = 0;
    float minimum = 0;
    float average = 0;
    int maximumRow = 0; // first data row holding the maximum
    int minimumRow = 0; // first data row holding the minimum
    int finiteCount = 0;
};

// Rows of the list: the data rows, then "Max", "Min", "Avg" when at least one row is shown.
enum class RowKind { Data, Max, Min, Avg };
constexpr size_t kSummaryRows = 3;

class RecordTable {
public:
    // A new load of a recording (the view's LoadRecording): takes its kind, record count and
    // info text, sets the range text to "All" and fills the whole recording. The table keeps
    // a pointer to the set, which must outlive it or the next Load.
    void Load(const RecordSet& set);
    // "Browse": applies the range rules at `now` (calendar seconds), fills the rows of the
    // range and takes its range text. Returns what the date pickers show afterwards.
    BrowseResult Browse(const BrowseRequest& request, int64_t now);
    // Fills the rows whose time lies within the range; keeps the range text.
    void Fill(RecordRange range);

    // State of the last load and fill.
    int kind() const { return kind_; }
    bool hasRecording() const { return set_ != nullptr; }
    int recordCount() const { return recordCount_; }
    int shownCount() const { return static_cast<int>(times_.size()); }
    RecordRange range() const { return range_; }
    const std::string& rangeText() const { return rangeText_; }
    // "SN:%s Test Name:%s " of the recording.
    const std::string& infoText() const { return infoText_; }
    // "%s Total Records:%d Browse:%s Records:%d" with the info text, the record count, the
    // range text and the shown count.
    std::string SummaryText() const;

    // Columns of the kind: "Record", "Time", then the value columns.
    size_t columnCount() const;
    ColumnId columnId(size_t column) const;
    const std::string& HeaderText(size_t column) const;
    int ColumnWidthAt(size_t column) const;
    std::span<const ValueColumn> valueColumns() const { return ValueColumnsOf(kind_); }
    // Header texts of every column id, as the last fill with records left them.
    const ColumnHeaders& headers() const { return headers_; }

    // Rows: shownCount() data rows, then the three summary rows when any row is shown.
    size_t rowCount() const;
    RowKind rowKind(size_t row) const;
    // Text of a cell as the list shows it; empty outside the table.
    std::string CellText(size_t row, size_t column) const;
    // The number behind a cell for the workbook: the record number, or the value (statistic
    // on summary rows) of a value column; none for the time, the labels and empty cells.
    std::optional<double> CellNumber(size_t row, size_t column) const;
    // Calendar seconds of a data row (signed 32-bit arithmetic as the instrument keeps it).
    int64_t RowTime(size_t dataRow) const;
    // Value of value column k at a data row, as printed before rounding.
    float Value(size_t dataRow, size_t valueColumn) const;

    // Statistics: the value-column count after a fill that showed rows, 0 otherwise.
    size_t statisticsColumns() const { return statisticsColumns_; }
    const ColumnStats& Stats(size_t valueColumn) const;
    // "To Row": the row of a value column's maximum or minimum; none for a column position
    // not below statisticsColumns() or a column without any finite value.
    std::optional<int> MaximumRow(size_t valueColumn) const;
    std::optional<int> MinimumRow(size_t valueColumn) const;

    // The chart: every data row's value of each of the eight channels (0 for a channel the
    // kind does not measure) and its time, in list order, and the feed of the last fill.
    std::span<const float> ChannelValues(size_t channel) const;
    std::span<const int32_t> Times() const { return times_; }
    const ChartFeed& chart() const { return chart_; }
    // The view's stored scales; they outlive a fill (channels 4 and 5 keep theirs unless a
    // rule sets them).
    const ChartScales& storedScales() const { return chart_.scales; }

private:
    void Clear();
    void FillChart();

    const RecordSet* set_ = nullptr;
    int kind_ = 8;
    int recordCount_ = 0;
    RecordRange range_;
    std::string rangeText_ = kRangeTextAll;
    std::string infoText_;
    ColumnHeaders headers_;
    bool fahrenheit_ = false;
    int pressureCode_ = 0;
    int pressureDecimals_ = 0;
    std::string pressureUnit_ = "mbar";
    std::vector<int32_t> times_;
    // The local zone as it was at the last fill: the rows' times and their texts. Asking it
    // remembers offsets, which a const look-up of a cell's text may do.
    mutable LocalZone zone_;
    std::array<std::vector<float>, kChartChannels> channels_;
    std::array<ColumnStats, kMaxValueColumns> stats_{};
    size_t statisticsColumns_ = 0;
    ChartFeed chart_;
};

} // namespace velmora::report
