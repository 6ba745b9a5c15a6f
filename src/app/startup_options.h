#pragma once
// The program's command line: velmora [--help] [--version] [--simulate[=N]] [--] [RECORD_FILE].
#include <optional>
#include <string>
#include <vector>

namespace velmora::app {

constexpr int kMaxSimulatedInstruments = 8;

struct StartupOptions {
    int simulate = 0;     // simulated instruments instead of the real ones; 0 for real ones
    std::string file;     // a record file to open; empty for none
    bool help = false;    // print the usage and end
    bool version = false; // print the version and end
};

// The usage text `velmora --help` prints.
std::string StartupUsage();

// Why the program cannot show a window, or none when it can (or cannot tell). `platform` is the
// Qt platform asked for (QT_QPA_PLATFORM or -platform; empty for the default); `display` and
// `waylandDisplay` are the DISPLAY and WAYLAND_DISPLAY of the environment.
std::optional<std::string> DisplayProblem(const std::string& platform, const std::string& display,
                                          const std::string& waylandDisplay);

// The options of the arguments after the program name; none with `error` set on wrong usage.
// Everything after "--" is a file name, even when it begins with "-".
std::optional<StartupOptions> ParseStartupOptions(const std::vector<std::string>& args,
                                                  std::string& error);

} // namespace velmora::app
