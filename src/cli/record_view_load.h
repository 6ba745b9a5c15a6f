#pragma once
// What `rows`, `export` and `chart` share: a record file loaded as the Record view loads it,
// and the range options applied as its "Browse" applies them.
#include "model/record_buffer.h"
#include "model/record_set.h"
#include "report/record_table.h"

#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>

namespace velmora::cli {

// The range options as given on the command line; at most one range.
struct RangeOptions {
    bool all = false;
    std::optional<int> days;         // --days N, 1..300
    std::optional<int> months;       // --months N, 1..30
    std::optional<std::string> from; // --from YYYY-MM-DD, with --to
    std::optional<std::string> to;   // --to YYYY-MM-DD, with --from
    std::optional<std::string> now;  // --now "YYYY-MM-DD HH:MM:SS", local time
};

// Local calendar seconds of "YYYY-MM-DD" (midnight) and "YYYY-MM-DD HH:MM:SS"; none for a
// text that is not such a date or names a day that does not exist.
std::optional<int64_t> ParseLocalDate(const std::string& text);
std::optional<int64_t> ParseLocalDateTime(const std::string& text);

// A recording loaded into the record table. The table points into `set`, so the whole is
// kept on the heap and not moved.
struct LoadedRecording {
    std::unique_ptr<RecordBuffer> raw = MakeRecordBuffer();
    RecordSet set;
    report::RecordTable table;
};

// "File:<path>\nCan not be opened!" and a line with the reason, as every command that reads a
// record file reports it.
std::string CannotOpenText(const std::string& command, const std::string& path,
                           const std::string& reason);

// Checks the range options (one range, --from with --to, counts in their ranges, dates that
// exist), reads the file, loads it and applies the range at --now or the current time.
// Returns 0, or 2 for wrong options and 1 for a file that cannot be opened, with the message
// written to `err`; `command` names the command in messages. `beforeRead`, when given, runs
// once the options are checked and before the file is read (the checks of the output); a
// status other than 0 from it is returned at once.
int LoadRecordView(const std::string& command, const std::string& path, const RangeOptions& range,
                   LoadedRecording& out, std::ostream& err,
                   const std::function<int()>& beforeRead = {});

} // namespace velmora::cli
