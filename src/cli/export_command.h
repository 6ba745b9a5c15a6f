#pragma once
// `velmora-cli export FILE OUT [range options] [--now ...]`: the Record view of a record file,
// for a range, exported to OUT by the rules of the view's "&Export...".
#include "record_view_load.h"

#include <iosfwd>
#include <string>

namespace velmora::cli {

// Prints "File:<OUT>\nSuccessfully Exported." and returns 0. Otherwise writes the failure to
// `err`: 2 for wrong options or a name without a format (no "." after its first character),
// 1 for a record file that cannot be opened ("File:<FILE>\nCan not be opened!") or a failed
// export ("File:<OUT>\nExport Failed!").
int RunExportCommand(const std::string& file, const std::string& outPath, const RangeOptions& range,
                     std::ostream& out, std::ostream& err);

} // namespace velmora::cli
