#include "sim_console_watcher.h"

#include "main_frame.h"

#include "link/sim/sim_console.h"
#include "link/sim/simulated_device_api.h"

#include <QSocketNotifier>

#include <array>
#include <iostream>
#include <unistd.h>

namespace velmora::app {

namespace {
constexpr size_t kReadChunk = 512;
// A line longer than this is not a command; it is dropped.
constexpr size_t kMaxLine = 256;
} // namespace

SimConsoleWatcher::SimConsoleWatcher(sim::SimulatedDeviceApi& api, CMainFrame& frame, int fd)
    : api_(api), frame_(frame), fd_(fd) {
    // Instruments attached before the program started watching arrived unseen, as they would
    // on the platform's monitor.
    api_.TakeEvents();
    if (fd_ >= 0) {
        notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
        connect(notifier_, &QSocketNotifier::activated, this, &SimConsoleWatcher::ReadAvailable);
    }
}

void SimConsoleWatcher::ReadAvailable() {
    std::array<char, kReadChunk> buffer{};
    const ssize_t n = ::read(fd_, buffer.data(), buffer.size());
    if (n <= 0) {
        // End of input (or no input at all): nothing more to watch.
        notifier_->setEnabled(false);
        return;
    }
    Feed(std::string_view(buffer.data(), static_cast<size_t>(n)));
}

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
