#include "startup_options.h"

#include <charconv>

namespace velmora::app {

std::optional<StartupOptions> ParseStartupOptions(const std::vector<std::string>& args,
                                                  std::string& error) {
    StartupOptions options;
    const std::string simulate = "--simulate";
    for (const std::string& arg : args) {
        if (arg == simulate) {
            options.simulate = 1;
        } else if (arg.rfind(simulate + "=", 0) == 0) {
            const std::string number = arg.substr(simulate.size() + 1);
            int n = 0;
            const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), n);
            if (ec != std::errc() || end != number.data() + number.size() || n < 1 ||
                n > kMaxSimulatedInstruments) {
                error = "--simulate takes a number of instruments from 1 to " +
                        std::to_string(kMaxSimulatedInstruments);
                return std::nullopt;
            }
            options.simulate = n;
        } else if (arg.size() > 1 && arg[0] == '-' && arg != "--") {
            error = "unknown option " + arg;
            return std::nullopt;
        } else if (options.file.empty() && arg != "--") {
            options.file = arg;
        } else if (arg != "--") {
            error = "only one record file can be opened";
            return std::nullopt;
        }
    }
    return options;
}

} // namespace velmora::app
