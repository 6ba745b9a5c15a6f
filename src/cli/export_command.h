#pragma once
// `velmora-cli export FILE OUT [range] [--now ...]`: the Record view of a record file, for a
// range, exported to OUT by the rules of the view's "&Export...".
#include "report/record_range.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>

namespace velmora::cli {

struct ExportCommandArgs {
    std::string file;
    std::string out;
    // The range "Browse" applies after the load; none keeps the whole recording.
    std::optional<report::BrowseRequest> range;
    int64_t now = 0; // calendar seconds the range counts from
};

// Prints "File:<OUT>\nSuccessfully Exported." and returns 0, or prints the failure on `err`
// and returns 1 ("File:<FILE>\nCan not be opened!" for a record file that cannot be read,
// "File:<OUT>\nExport Failed!" for a failed export) or 2 for a name without a format.
int RunExportCommand(const ExportCommandArgs& args, std::ostream& out, std::ostream& err);

} // namespace velmora::cli
