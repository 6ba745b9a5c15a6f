#include "sim_console_watcher.h"

#include "main_frame.h"

#include "link/sim/sim_console.h"
#include "link/sim/simulated_device_api.h"

#include <iostream>

namespace velmora::app {

namespace {
// A line longer than this is not a command; it is dropped.
constexpr size_t kMaxLine = 256;
} // namespace

void SimConsoleWatcher::Feed(std::string_view chunk) {
    pending_.append(chunk);
    for (size_t end; (end = pending_.find('\n')) != std::string::npos;) {
        std::string line = pending_.substr(0, end);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        ApplyLine(line);
        pending_.erase(0, end + 1);
    }
    if (pending_.size() > kMaxLine)
        pending_.clear();
}

void SimConsoleWatcher::ApplyLine(const std::string& line) {
    std::string error;
    if (!sim::ApplyConsoleCommand(api_, line, error)) {
        std::cerr << "velmora: simulation: " << error << "\n";
        lastError_ = error;
    }
    for (const DeviceEvent& event : api_.TakeEvents())
        frame_.link().OnDeviceChange(event);
    frame_.UpdateCommandUi();
}

} // namespace velmora::app
