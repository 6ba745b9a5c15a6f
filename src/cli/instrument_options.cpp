#include "instrument_options.h"

#include <cstdlib>

namespace velmora::cli {

namespace {

bool ParseCount(const std::string& text, int low, int high, int& out) {
    if (text.empty())
        return false;
    char* end = nullptr;
    const long v = std::strtol(text.c_str(), &end, 10);
    if (end == nullptr || *end != '\0' || v < low || v > high)
        return false;
    out = static_cast<int>(v);
    return true;
}

} // namespace

std::optional<InstrumentOptions> ParseInstrumentOptions(const std::string& command,
                                                        const std::vector<std::string>& args,
                                                        std::string& error) {
    InstrumentOptions o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= args.size())
                return false;
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--simulate") {
            o.simulate = 1;
        } else if (a.rfind("--simulate=", 0) == 0) {
            if (!ParseCount(a.substr(11), 1, 16, o.simulate)) {
                error = "--simulate=N takes a number from 1 to 16";
                return std::nullopt;
            }
        } else if (a == "--device") {
            if (!value(v) || !ParseCount(v, 1, 1000, o.device)) {
                error = "--device takes a position from 1 (see the devices command)";
                return std::nullopt;
            }
        } else if (a == "--trace") {
            o.trace = true;
        } else if (a == "--yes" || a == "-y") {
            o.yes = true;
        } else if (a == "--json" && (command == "status" || command == "params")) {
            o.json = true;
        } else if (a == "--form" && command == "params") {
            o.form = true;
        } else if (a == "--defaults" && command == "set-params") {
            o.defaults = true;
        } else if (a == "--start" && command == "set-params") {
            if (!value(o.start) || (o.start != "manual" && o.start != "immediately")) {
                error = "--start takes manual or immediately";
                return std::nullopt;
            }
        } else if (a == "--record" && command == "params") {
            o.record = true;
        } else if ((a == "-o" || a == "--output") && command == "download") {
            if (!value(o.output)) {
                error = "-o takes a file name";
                return std::nullopt;
            }
        } else if (a == "--sim-sampling") {
            o.simSampling = true;
        } else if (a == "--sim-records") {
            if (!value(v) || !ParseCount(v, 0, 65535, o.simRecords)) {
                error = "--sim-records takes a number from 0 to 65535";
                return std::nullopt;
            }
        } else if (command == "set-params" && a.find('=') != std::string::npos && a[0] != '-') {
            const size_t eq = a.find('=');
            o.assignments.emplace_back(a.substr(0, eq), a.substr(eq + 1));
        } else {
            error = "unknown option " + a;
            return std::nullopt;
        }
    }
    if (command == "download" && o.output.empty()) {
        error = "download needs -o FILE";
        return std::nullopt;
    }
    if (command == "set-params" && o.assignments.empty() && !o.defaults && o.start.empty()) {
        error = "set-params needs at least one FIELD=VALUE, --defaults or --start";
        return std::nullopt;
    }
    if (o.form && o.record) {
        error = "--form shows the current parameters; it does not go with --record";
        return std::nullopt;
    }
    if (o.simulate == 0 && (o.simSampling || o.simRecords >= 0)) {
        error = "--sim-sampling and --sim-records need --simulate";
        return std::nullopt;
    }
    return o;
}

} // namespace velmora::cli
