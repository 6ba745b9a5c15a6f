#pragma once
// `velmora-cli info [--json] [--rows N] FILE`: describes a record file.
#include <string>
#include <vector>

namespace velmora::cli {

// Returns the exit status: 0 success, 1 a file that cannot be opened, 2 wrong usage.
int RunInfo(const std::vector<std::string>& args);

} // namespace velmora::cli
