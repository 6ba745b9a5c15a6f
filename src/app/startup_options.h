#pragma once
// The program's command line: velmora [--simulate[=N]] [RECORD_FILE].
#include <optional>
#include <string>
#include <vector>

namespace velmora::app {

constexpr int kMaxSimulatedInstruments = 8;

struct StartupOptions {
    int simulate = 0; // simulated instruments instead of the real ones; 0 for real ones
    std::string file; // a record file to open; empty for none
};

// The options of the arguments after the program name; none with `error` set on wrong usage.
std::optional<StartupOptions> ParseStartupOptions(const std::vector<std::string>& args,
                                                  std::string& error);

} // namespace velmora::app
