#pragma once
// Commands to the simulated instruments while the program runs (unplug, plug, limits, status
// code; one per line, from standard input), so that a person or a script can watch the
// program follow an instrument that leaves and comes back. The device events that plug and
// unplug produce are handed on as the platform monitor's would be.
#include "link/device_event.h"
#include "link/sim/simulated_device_api.h"

#include <QObject>

#include <functional>
#include <string>
#include <string_view>

class QSocketNotifier;

namespace velmora::app {

constexpr size_t kConsoleLineCapacity = 1024;

class SimulationConsole final : public QObject {
    Q_OBJECT
public:
    // Reads commands from `fd` (-1 for none) as they arrive.
    SimulationConsole(int fd, sim::SimulatedDeviceApi& api,
                      std::function<void(const DeviceEvent&)> deliver, QObject* parent = nullptr);

    // Applies the complete lines of `chunk` (a partial last line waits for its end); a wrong
    // command is reported on standard error and changes nothing.
    void Feed(std::string_view chunk);
    const std::string& lastError() const { return lastError_; }

private:
    void ReadAvailable();

    int fd_;
    sim::SimulatedDeviceApi& api_;
    std::function<void(const DeviceEvent&)> deliver_;
    QSocketNotifier* notifier_ = nullptr;
    std::string pending_;
    std::string lastError_;
};

} // namespace velmora::app
