#pragma once
// `velmora-cli export FILE OUT [--format F] [--yes] [range options] [--now ...]`: the Record
// view of a record file, for a range, exported to OUT by the rules of the view's "&Export...".
#include "record_view_load.h"

#include "report/export_path.h"

#include <iosfwd>
#include <optional>
#include <string>

namespace velmora::cli {

// The recording's samples for a time-series database, rather than the Record view's lists.
enum class SampleFormat {
    OpenMetrics, // OpenMetrics text with timestamps in seconds, for a backfill
    Influx,      // InfluxDB line protocol with timestamps in nanoseconds
};

// "openmetrics" or "influx"; none for any other word.
std::optional<SampleFormat> SampleFormatNamed(const std::string& word);

struct ExportOptions {
    std::optional<ExportFormat> format;  // --format; none: the rule of OUT's name
    std::optional<SampleFormat> samples; // --format openmetrics|influx: comes before `format`
    bool yes = false;                    // --yes: an existing OUT is replaced without a question
    std::istream* terminal = nullptr;    // where the question is answered; null: not asked
};

// Prints "File:<OUT>\nSuccessfully Exported." and returns 0. Otherwise writes the failure to
// `err`: 2 for wrong options or a name without a format (no "." after its first character),
// 1 for OUT naming the record file itself, an existing OUT that may not be replaced (both
// before anything is read), a record file that cannot be opened ("File:<FILE>\nCan not be
// opened!" and the reason) or a failed export ("File:<OUT>\nExport Failed!" and the reason: a
// missing or read-only folder, a FIFO or device, a name too long, a full disk). With
// `samples`, OUT holds the samples of the range's rows in base units instead, whatever its
// name; a sample a row does not hold is left out.
int RunExportCommand(const std::string& file, const std::string& outPath, const RangeOptions& range,
                     const ExportOptions& options, std::ostream& out, std::ostream& err);

} // namespace velmora::cli
