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

// How much memory a command's program works with.
enum class ProgramHeap {
    Small,
    // Tables of tens of megabytes built and thrown away in one go (export).
    Large,
};

// The GLIBC_TUNABLES value for a program with a large heap: glibc's heap on transparent huge
// pages, grown and mapped in 32 MiB steps, so that touching fresh memory costs one page fault
// per 2 MiB instead of one per 4 KiB (on virtual machines each fault is expensive). Tunables the
// operator set in `current` (the variable's value, or null) stay, and win over ours.
std::string LargeHeapTunables(const char* current);

// Runs the command's program found for the running velmora-cli with `arguments` (the tool's
// own, without the program name) in place of this process. Returns only when it cannot: a
// message on `err` and exit status 1.
int RunCommandProgram(const std::string& program, const std::vector<std::string>& arguments,
                      std::ostream& err, ProgramHeap heap = ProgramHeap::Small);

} // namespace velmora::cli
