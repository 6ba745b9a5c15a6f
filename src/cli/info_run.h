#pragma once
// `velmora-cli info [--json] [--rows N] FILE`: describes a record file.
#include <cstddef>
#include <string>

namespace velmora::cli {

// Prints the file's description (`rows` sample rows, 0 for all) or, with `json`, the whole
// recording as one JSON object. Returns the exit status: 0 success, 1 a file that cannot be
// opened.
int RunInfo(const std::string& path, size_t rows, bool json);

} // namespace velmora::cli
