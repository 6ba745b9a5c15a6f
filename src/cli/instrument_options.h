#pragma once
// Options of the instrument commands of velmora-cli.
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velmora::cli {

struct InstrumentOptions {
    int simulate = 0;         // simulated instruments; 0 = real ones
    int device = 0;           // 1-based position among the instruments; 0 = the last one
    bool trace = false;       // every report to standard error
    bool yes = false;         // answer every question with OK
    bool json = false;        // status and params as JSON
    bool record = false;      // params: the recording's block
    std::string output;       // download: the record file
    bool simSampling = false; // the simulated instruments are recording
    int simRecords = -1;      // samples stored in each simulated instrument; -1 = default
    std::vector<std::pair<std::string, std::string>> assignments; // set-params FIELD=VALUE
    bool form = false;     // params: the Set Parameters dialog's rows
    bool defaults = false; // set-params: the dialog's "Default" first
    std::string start;     // set-params: "manual" or "immediately"; empty to keep
};

// Parses the options of a command; on wrong usage returns none and sets `error`.
std::optional<InstrumentOptions> ParseInstrumentOptions(const std::string& command,
                                                        const std::vector<std::string>& args,
                                                        std::string& error);

} // namespace velmora::cli
