#pragma once
// The commands whose libraries are heavy live in programs of their own, so that velmora-cli
// itself starts in a few milliseconds: `chart` draws with Qt (velmora-cli-chart), `export`
// writes workbooks with libgsf and libxlsxwriter (velmora-cli-export), `monitor` serves HTTP
// and publishes MQTT (velmora-cli-monitor). velmora-cli declares
// these commands (for --help, the manual page and the completion), checks their options, then
// replaces itself with the command's program, which gets the same arguments; its output and
// exit status are the command's.
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {

constexpr const char* kChartProgram = "velmora-cli-chart";
constexpr const char* kExportProgram = "velmora-cli-export";
constexpr const char* kMonitorProgram = "velmora-cli-monitor";

// Where a command's program is, for a velmora-cli at `toolPath`: beside it (the build folder),
// else in the installed layout's folder for it, `relativeDir` from the tool's folder. Nothing
// when neither holds an executable file of that name.
std::optional<std::string> FindCommandProgram(const std::string& program,
                                              const std::string& toolPath,
                                              const std::string& relativeDir);

// Runs the command's program found for the running velmora-cli with `arguments` (the tool's
// own, without the program name) in place of this process. Returns only when it cannot: a
// message on `err` and exit status 1.
int RunCommandProgram(const std::string& program, const std::vector<std::string>& arguments,
                      std::ostream& err);

} // namespace velmora::cli
