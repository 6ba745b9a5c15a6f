#include "startup_options.h"

#include <charconv>

namespace velmora::app {

std::optional<StartupOptions> ParseStartupOptions(const std::vector<std::string>& args,
                                                  std::string& error) {
    StartupOptions options;
    const std::string simulate = "--simulate";
    bool namesOnly = false; // after "--"
    for (const std::string& arg : args) {
        const bool option = !namesOnly && arg.size() > 1 && arg[0] == '-';
        if (option && arg == "--") {
            namesOnly = true;
        } else if (option && (arg == "--help" || arg == "-h")) {
            options.help = true;
        } else if (option && arg == "--version") {
            options.version = true;
        } else if (option && arg == simulate) {
            options.simulate = 1;
        } else if (option && arg.rfind(simulate + "=", 0) == 0) {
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
        } else if (option) {
            error = "unknown option " + arg;
            return std::nullopt;
        } else if (options.file.empty() && !arg.empty()) {
            options.file = arg;
        } else {
            error = "only one record file can be opened";
            return std::nullopt;
        }
    }
    return options;
}

std::string StartupUsage() {
    return "usage: velmora [--simulate[=N]] [--] [RECORD_FILE]\n"
           "\n"
           "The Velmora Communication Tool: connects to the instruments attached over USB, shows\n"
           "their live reading, reads and writes their settings, downloads their recordings and\n"
           "shows record files (.VRec) as a list and a trend chart.\n"
           "\n"
           "  --simulate[=N]  N simulated instruments (1 to " +
           std::to_string(kMaxSimulatedInstruments) +
           ", 1 when N is left out) instead of the\n"
           "                  real ones; commands for them are read on standard input\n"
           "  --              what follows is a file name, even when it begins with \"-\"\n"
           "  --help          this text\n"
           "  --version       the program's version\n"
           "  RECORD_FILE     a record file to open at start\n"
           "\n"
           "Qt's own options (-platform, -style, ...) are accepted before the program's.\n";
}

std::optional<std::string> DisplayProblem(const std::string& platform, const std::string& display,
                                          const std::string& waylandDisplay) {
    const bool x11 = platform.empty() || platform.rfind("xcb", 0) == 0;
    const bool wayland = platform.empty() || platform.rfind("wayland", 0) == 0;
    if (!x11 && !wayland)
        return std::nullopt; // offscreen, vnc and the like need no display
    if ((x11 && !display.empty()) || (wayland && !waylandDisplay.empty()))
        return std::nullopt;
    if (platform.empty())
        return std::string("no display to show the window on (neither DISPLAY nor "
                           "WAYLAND_DISPLAY is set); velmora-cli works without one");
    return "no display for the platform \"" + platform + "\" (" +
           (x11 ? "DISPLAY" : "WAYLAND_DISPLAY") + " is not set); velmora-cli works without one";
}

} // namespace velmora::app
