#pragma once
// The range options of the commands that show a record file as the Record view does (`rows`,
// `export`, `chart`): the view's "Browse" choices on the command line.
#include <CLI/CLI.hpp>

namespace velmora::cli {

struct RangeOptions;

// --all, --days N, --months N, --from DATE --to DATE and --now "DATE TIME".
void AddRangeOptions(CLI::App& command, RangeOptions& range);

} // namespace velmora::cli
