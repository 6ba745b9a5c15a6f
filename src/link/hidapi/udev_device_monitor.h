#pragma once
// Arrival and removal of instruments (vendor 0x10C4, product 0x82CD) on Linux, from a libudev
// monitor of the "hidraw" subsystem. The GUI watches fd() (readable when events wait) and calls
// ReadEvents; the paths are the identities that HidapiDeviceApi reports as kHidPathString.
#include "link/device_event.h"

#include <cstddef>
#include <vector>

struct udev;
struct udev_monitor;

namespace velmora {

// Events taken from the socket by one ReadEvents call; the rest keep the descriptor readable.
constexpr size_t kMaxEventsPerRead = 64;

enum class MonitorSource {
    // Events after the udev daemon has applied its rules (permissions included): right on a
    // desktop, silent where no udev daemon runs.
    Udev,
    // The kernel's own events, delivered also without a udev daemon, but possibly before the
    // device node's permissions are set.
    Kernel,
};

class UdevDeviceMonitor {
public:
    explicit UdevDeviceMonitor(MonitorSource source = MonitorSource::Udev);
    ~UdevDeviceMonitor();
    UdevDeviceMonitor(const UdevDeviceMonitor&) = delete;
    UdevDeviceMonitor& operator=(const UdevDeviceMonitor&) = delete;

    // False when libudev could not set up the monitor; fd() is then -1 and no events come.
    bool IsOpen() const { return monitor_ != nullptr; }
    // The non-blocking socket to watch for readability, or -1.
    int fd() const;
    // The instrument events waiting on the socket, oldest first; never blocks.
    std::vector<DeviceEvent> ReadEvents();

private:
    udev* udev_ = nullptr;
    udev_monitor* monitor_ = nullptr;
};

} // namespace velmora
