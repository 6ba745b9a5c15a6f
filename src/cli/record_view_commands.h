#pragma once
// The commands that show a record file as the Record view does: `rows` and `chart`, each a
// CLI11 subcommand declared by one function; the command's exit status goes to
// `context.status`.
#include "commands.h"

#include <CLI/CLI.hpp>

namespace velmora::cli {

struct RangeOptions;

// --all, --days N, --months N, --from DATE --to DATE and --now "DATE TIME".
void AddRangeOptions(CLI::App& command, RangeOptions& range);

void AddRowsCommand(CLI::App& app, CliContext& context);
// `export`: the same view written to a workbook or a text file.
void AddExportCommand(CLI::App& app, CliContext& context);
// Declared only in builds that have the trend chart (it renders with Qt off-screen).
void AddChartCommand(CLI::App& app, CliContext& context);

} // namespace velmora::cli
