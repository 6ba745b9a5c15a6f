#include "simulation_console.h"

#include "link/sim/sim_console.h"

#include <QSocketNotifier>

#include <array>
#include <iostream>
#include <unistd.h>

namespace velmora::app {

SimulationConsole::SimulationConsole(int fd, sim::SimulatedDeviceApi& api,
                                     std::function<void(const DeviceEvent&)> deliver,
                                     QObject* parent)
    : QObject(parent), fd_(fd), api_(api), deliver_(std::move(deliver)) {
    // Instruments attached before the console existed were there at start-up, as a platform
    // monitor would see them: their arrival is no event.
    api_.TakeEvents();
    if (fd_ < 0)
        return;
    notifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, &SimulationConsole::ReadAvailable);
}

void SimulationConsole::ReadAvailable() {
    std::array<char, kConsoleLineCapacity> buffer{};
    const ssize_t n = read(fd_, buffer.data(), buffer.size());
    if (n <= 0) { // end of input or an error: nothing more will come
        notifier_->setEnabled(false);
        return;
    }
    Feed(std::string_view(buffer.data(), static_cast<size_t>(n)));
}

void SimulationConsole::Feed(std::string_view chunk) {
    pending_.append(chunk);
    size_t end;
    while ((end = pending_.find('\n')) != std::string::npos) {
        std::string line = pending_.substr(0, end);
        pending_.erase(0, end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::string error;
        if (!sim::ApplyConsoleCommand(api_, line, error)) {
            lastError_ = error;
            std::cerr << "velmora: " << error << "\n";
        }
        for (const DeviceEvent& event : api_.TakeEvents())
            if (deliver_)
                deliver_(event);
    }
    if (pending_.size() > kConsoleLineCapacity) { // no line end in sight: drop the text
        lastError_ = "a command line is too long";
        std::cerr << "velmora: " << lastError_ << "\n";
        pending_.clear();
    }
}

} // namespace velmora::app
