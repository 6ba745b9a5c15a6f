#pragma once
// The commands that show a record file as the Record view does: `rows` and `chart`, each a
// CLI11 subcommand declared by one function; the command's exit status goes to
// `context.status`.
#include "commands.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <string>

namespace velmora::cli {

struct RangeOptions;
struct ChartOptions;

// --all, --days N, --months N, --from DATE --to DATE and --now "DATE TIME".
void AddRangeOptions(CLI::App& command, RangeOptions& range);

void AddRowsCommand(CLI::App& app, CliContext& context);
// `export`: the same view written to a workbook or a text file. What it does with its checked
// options (`format`: --format, empty when not given), returning the exit status: velmora-cli
// runs the export program with its own arguments (command_program.h), which writes the file.
using ExportRunner = std::function<int(const std::string& file, const std::string& out,
                                       const std::string& format, const RangeOptions& range)>;
void AddExportCommand(CLI::App& app, CliContext& context, ExportRunner run);
// What `chart` does with its checked options, returning the exit status: velmora-cli runs the
// chart program with its own arguments (command_program.h), which draws the chart.
using ChartRunner = std::function<int(const std::string& path, const RangeOptions& range,
                                      const ChartOptions& chart)>;
// Declared only in builds that have the trend chart (it renders with Qt off-screen).
void AddChartCommand(CLI::App& app, CliContext& context, ChartRunner run);

} // namespace velmora::cli
