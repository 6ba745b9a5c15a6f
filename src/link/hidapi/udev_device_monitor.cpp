/*
 * Listens on a libudev monitor for hidraw events and hands out those that concern the instrument.
 * The constructor either completes the setup or leaves monitor_ null, and the other methods test
 * that pointer before they use it. The caller waits on fd() and then takes a limited batch with
 * ReadEvents.
 */
#include "link/hidapi/udev_device_monitor.h"

#include "link/hid_device_api.h"
#include "link/hidapi/hidraw_uevent.h"

#include <libudev.h>

namespace velmora {

UdevDeviceMonitor::UdevDeviceMonitor(MonitorSource source) {
    udev_ = udev_new();
    if (udev_ == nullptr)
        return;
    monitor_ =
        udev_monitor_new_from_netlink(udev_, source == MonitorSource::Kernel ? "kernel" : "udev");
    if (monitor_ == nullptr)
        return;
    // The filter is in place before receiving starts, so events of other subsystems do not queue
    // up on the socket.
    if (udev_monitor_filter_add_match_subsystem_devtype(monitor_, "hidraw", nullptr) < 0 ||
        udev_monitor_enable_receiving(monitor_) < 0) {
        // Only the monitor is dropped here; udev_ stays until the destructor releases it.
        udev_monitor_unref(monitor_);
        monitor_ = nullptr;
    }
}

UdevDeviceMonitor::~UdevDeviceMonitor() {
    if (monitor_ != nullptr)
        udev_monitor_unref(monitor_);
    if (udev_ != nullptr)
        udev_unref(udev_);
}

int UdevDeviceMonitor::fd() const {
    return monitor_ != nullptr ? udev_monitor_get_fd(monitor_) : -1;
}

std::vector<DeviceEvent> UdevDeviceMonitor::ReadEvents() {
    std::vector<DeviceEvent> events;
    if (monitor_ == nullptr)
        return events;
    // The monitor's socket is non-blocking: receive returns null once it is drained.
    for (size_t i = 0; i < kMaxEventsPerRead; ++i) {
        udev_device* device = udev_monitor_receive_device(monitor_);
        if (device == nullptr)
            break;
        // Both strings belong to the device object, so the event has to be built before the unref
        // below. That unref also runs for events that are skipped, as each received device carries
        // a reference.
        const char* action = udev_device_get_action(device);
        const char* devpath = udev_device_get_devpath(device);
        if (action != nullptr && devpath != nullptr) {
            if (auto event = DeviceEventFromUevent(action, devpath, kInstrumentVendorId,
                                                   kInstrumentProductId))
                events.push_back(std::move(*event));
        }
        udev_device_unref(device);
    }
    return events;
}

} // namespace velmora
