#pragma once
// The instrument commands of velmora-cli: devices, status, params, set-params, set-time, stop
// and download, against real instruments or simulated ones (--simulate).
#include <string>
#include <vector>

namespace velmora::cli {

bool IsInstrumentCommand(const std::string& command);
// Returns the exit status: 0 success, 1 the command failed, 2 wrong usage.
int RunInstrumentCommand(const std::string& command, const std::vector<std::string>& args);

} // namespace velmora::cli
